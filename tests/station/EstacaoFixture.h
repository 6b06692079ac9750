#pragma once

#include "DbFixture.h"
#include "station/EstacaoProducao.h"

#include <QProcess>
#include <functional>
#include <memory>

namespace zenta::test {

// A small plant for the station: one company the test user may work for, a Torfresma line and
// an Aplipack line on loopback ports, a pre-label of the Aplipack line.
class EstacaoTest : public DbTest {
public:
    static constexpr int kLinhaTorfresma = 10;
    static constexpr int kLinhaAplipack = 20;
    static constexpr qint64 kPreEtiqueta = 4711;

protected:
    void SetUp() override;
    void TearDown() override;

    // Inserts the plant, with the conveyors on these ports.
    void criaPlanta(quint16 portaTorfresma, quint16 portaAplipack);
    // Opens the station on the line of that description and starts it.
    void iniciaNaLinha(const QString& descricao);
    static quint16 portaLivre();

    // Runs the event loop until `condicao` holds or `ms` pass.
    static bool espera(const std::function<bool()>& condicao, int ms = 10000);
    // The station's records, oldest first: message, string_plc, id_pre_etiqueta.
    QList<QVariantMap> registros();
    // Starts a simulator of sim/ with these arguments.
    std::unique_ptr<QProcess> simulador(const QString& nome, const QStringList& argumentos);

    std::unique_ptr<EstacaoProducao> estacao;
};

// The rows of a statement on this thread's "Data_Base", parameters bound by name.
QList<QVariantMap> linhas(const QString& sql, const QVariantMap& parametros = {});

} // namespace zenta::test
