#pragma once

#include "DbFixture.h"
#include "PortaFechada.h"
#include "PortaReservada.h"
#include "station/EstacaoProducao.h"

#include <QProcess>
#include <functional>
#include <memory>
#include <vector>

namespace zenta::test {

// A small plant for the station: one company the test user may work for, a Torfresma line and
// an Aplipack line on loopback ports, a pre-label of the Aplipack line. Ports are never found
// by binding and releasing: under ctest -j another process can take such a port before the
// test uses it.
class EstacaoTest : public DbTest {
public:
    static constexpr int kLinhaTorfresma = 10;
    static constexpr int kLinhaAplipack = 20;
    static constexpr qint64 kPreEtiqueta = 4711;

protected:
    void SetUp() override;
    void TearDown() override;

    // Inserts the plant, with the conveyors on these ports. Torfresma 0: no port, the station
    // listens on any free one (portaDaEsteira()); Aplipack 0: a port where nobody answers.
    void criaPlanta(quint16 portaTorfresma = 0, quint16 portaAplipack = 0);
    // Opens the station on the line of that description and starts it.
    void iniciaNaLinha(const QString& descricao);
    // A loopback port kept for this test (PortaReservada): nobody answers there until a
    // simulator is started on it, and a simulator restarted on it finds it free again.
    quint16 portaLivre();
    // A loopback port kept for this test where nobody ever answers.
    quint16 portaFechada();
    // The port the station's Torfresma server listens on; 0 when it does not listen.
    quint16 portaDaEsteira() const;
    static quint16 portaDaEsteira(const EstacaoProducao& estacao);
    // Sets the conveyor port of line `linha`.
    static void mudaPorta(int linha, quint16 porta);

    // Runs the event loop until `condicao` holds or `ms` pass.
    static bool espera(const std::function<bool()>& condicao, int ms = 10000);
    // The station's records, oldest first: message, string_plc, id_pre_etiqueta.
    QList<QVariantMap> registros();
    // Starts a simulator of sim/ with these arguments.
    std::unique_ptr<QProcess> simulador(const QString& nome, const QStringList& argumentos);
    // Starts a simulator that listens (with "--port 0" added) and returns it once it has said
    // "listening on <address>:<port>"; `porta` is that port, 0 if it never said so.
    std::unique_ptr<QProcess> simuladorOuvindo(const QString& nome, const QStringList& argumentos,
                                               quint16& porta);

    std::unique_ptr<EstacaoProducao> estacao;

private:
    std::vector<std::unique_ptr<PortaReservada>> m_reservadas;
    std::vector<std::unique_ptr<PortaFechada>> m_fechadas;
};

} // namespace zenta::test
