#pragma once

#include "EstacaoFixture.h"
#include "ImpressoraSimulada.h"
#include "LinhaLeitor.h"
#include "station/ThreadLeitura.h"
#include "station/caixa/StringCaixa.h"

#include <QStringList>
#include <memory>

namespace zenta::test {

// The smallest plant in which a box reaches every step: company 1 (SIF 1234) with a
// Torfresma line (10, packing, origin "P") and an inactive line (30); order 500 programmed
// for today on line 10 with one item per product; products (codes):
//   100101  box tare 0.34 kg, gross 10 kg, pieces 0 to 10
//   100102  standard weight 10 kg +/- 0.5
//   100103  plastic bag (outer 0.5, bag 0.05), item tares 0.3 + 0.5
//   100104  carcass (CCO) with hook: trolley 0.2 (company), hook 0.1 (product)
//   100105  no order
// and pre-labels 4711 to 4720 of line 10, 4730 of line 30.
class CaixaTest : public EstacaoTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static constexpr int kOrdem = 500;
    static constexpr int kItem = 5001; // of 100101; 5002.. for the next products

    // A reader thread of line 10, built but not started: the tests run its steps here.
    TThreadLeitura& thread();
    // Runs the box steps on `caixa` and returns vERRO.
    QString processa(const QString& caixa);
    static QVariant valor(const QString& sql, const QVariantMap& parametros = {});

private:
    std::unique_ptr<TThreadLeitura> m_thread;
};

// The same plant with every step of the cycle, registration included: the station ESTACAO01
// prints the box layout on the printer simulator.
class CaixaRegistradaTest : public CaixaTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the station on the Torfresma line, sends `caixas` from the conveyor simulator,
    // one message each, and returns the conveyor's replies.
    QStringList envia(const QStringList& caixas);

    std::unique_ptr<ImpressoraSimulada> impressora;

private:
    std::unique_ptr<Ambiente> m_cliente;
};

} // namespace zenta::test
