// Opening, closing and naming the serial ports and sockets of scales and readers, against the
// device simulators on pseudo-terminals and TCP.

#include "peripherals/Rotinas.h"
#include "AmbienteTeste.h"
#include "Simulador.h"
#include "peripherals/DataPacket.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <memory>

using namespace zenta::peripherals;
using zenta::test::PastaDeTeste;
using zenta::test::Simulador;

namespace {

// The argument is the port name as configured, or address:port for a socket. Tests compare the
// whole text, so a change of wording has to be made here as well.
const QString kAvisoPorta =
    QStringLiteral("Porta de Comunicação parametrizada \"%1\" não existe ou está indisponível.");

// Shared set-up: a test folder for links and settings, and the list of warnings the routines
// raise. GoogleTest builds a new fixture for each test, but within one test avisos keeps growing,
// so tests either take entries out as they check them or compare the complete list at the end.
class Rotinas : public ::testing::Test {
protected:
    // A device that stays silent: the reader simulator with nothing to read.
    std::unique_ptr<Simulador> silencioso(const QString& link) {
        // The caller must keep the returned pointer for as long as it uses the port: destroying
        // the Simulador ends the process behind the pseudo-terminal.
        auto s = std::make_unique<Simulador>(
            QStringLiteral(ZENTA_SIM_SERIAL),
            QStringList{QStringLiteral("--mode"), QStringLiteral("reader"),
                        QStringLiteral("--link"), link, QStringLiteral("--interval-ms"),
                        QStringLiteral("10")});
        // Waits until the simulator prints its device path, so the port can be opened as soon as
        // this function returns. Each call overwrites m_escravo, which therefore belongs to the
        // simulator started last. The check is an EXPECT because ASSERT only works in functions
        // returning void.
        m_escravo = s->primeiraLinha();
        EXPECT_TRUE(m_escravo.startsWith(QLatin1String("/dev/"))) << m_escravo.toStdString();
        return s;
    }

    // The closure holds a pointer to the fixture, so it must not be called after the test has
    // ended.
    Advertencia anota() {
        return [this](const QString& m) {
            avisos.append(m);
        };
    }

    // Runs the event loop while waiting, since the port delivers its data through signals on this
    // same thread and a plain sleep would hold them back. The condition is tested before the
    // deadline, so one that is already true succeeds even with ms at 0.
    static bool espera(const std::function<bool()>& condicao, int ms = 10000) {
        const QDeadlineTimer prazo(ms);
        while (!condicao()) {
            if (prazo.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    PastaDeTeste pasta;
    QStringList avisos;
    QString m_escravo;
};

TEST_F(Rotinas, ScaleAndReaderTakeTheirRatesAndSettings) {
    const QString linkBalanca = pasta.dispositivo(QStringLiteral("balanca"));
    const QString linkLeitor = pasta.dispositivo(QStringLiteral("leitor"));
    auto simBalanca = silencioso(linkBalanca);
    auto simLeitor = silencioso(linkLeitor);

    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.PortaComunicacao = linkBalanca;
    p.BitsSegundos = 1200;
    p.BitsDados = 7;
    p.Paridade = ParidadeDeTexto(QVariant());                          // a null column: no parity
    p.ControleFluxo = ControleFluxoDeTexto(QStringLiteral("DTR/DSR")); // unknown: none
    p.PortaComunicacaoLeitor = linkLeitor;
    p.BitsSegundosLeitor = 1200;
    p.StringInicioLeitor = QStringLiteral("#");
    p.StringFimLeitor = QStringLiteral("\r");

    // 0 and 3 must both open with two stop bits and 1 with one. Each pass uses new port objects,
    // so nothing carries over from the pass before.
    for (const double bitsParada : {0.0, 3.0, 1.0}) {
        p.BitsParada = bitsParada;
        p.BitsParadaLeitor = bitsParada;
        const QSerialPort::StopBits esperado =
            bitsParada == 1.0 ? QSerialPort::OneStop : QSerialPort::TwoStop;

        QSerialPort balanca;
        ASSERT_TRUE(ConectarBalanca(&balanca, p, anota()));
        EXPECT_TRUE(balanca.isOpen());
        EXPECT_EQ(balanca.baudRate(), 1200);
        EXPECT_EQ(balanca.dataBits(), QSerialPort::Data7);
        EXPECT_EQ(balanca.stopBits(), esperado) << bitsParada;
        EXPECT_EQ(balanca.flowControl(), QSerialPort::NoFlowControl);
        // RTS is cleared on open without flow control; a pseudo-terminal has no RTS, and the
        // port shows no error for it.
        EXPECT_EQ(balanca.error(), QSerialPort::NoError);

        QSerialPort leitor;
        // Declared after the port it will point to, so it is destroyed first and never holds a
        // dangling pointer.
        DataPacket pacote;
        ASSERT_TRUE(AbrirPortaLeitor(&leitor, &pacote, p, anota()));
        EXPECT_EQ(leitor.baudRate(), 1200);
        EXPECT_EQ(leitor.stopBits(), esperado) << bitsParada;
        EXPECT_EQ(pacote.comPort(), &leitor);
        EXPECT_EQ(pacote.startString(), QStringLiteral("#"));
        EXPECT_EQ(pacote.stopString(), QStringLiteral("\r"));
        // Both devices must be released before the next pass opens the same links, because a port
        // held open counts as unavailable.
        FecharPeriferico(&balanca);
        FecharPeriferico(&leitor);
    }
    // Neither the unknown flow control text nor the unusual stop bits may raise a warning.
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join('|').toStdString();
}

TEST_F(Rotinas, ReaderPacketsArriveThroughTheOpenedPort) {
    const QString link = pasta.dispositivo(QStringLiteral("leitor"));
    // Without --file the simulator takes its codes from standard input, which escreve feeds. The
    // stop text is passed as backslash escapes, whereas the record below holds the real CR and LF
    // characters.
    Simulador sim(QStringLiteral(ZENTA_SIM_SERIAL),
                  {QStringLiteral("--mode"), QStringLiteral("reader"), QStringLiteral("--link"),
                   link, QStringLiteral("--interval-ms"), QStringLiteral("10"),
                   QStringLiteral("--stop-text"), QStringLiteral("\\r\\n")});
    // Also serves as synchronisation: the link can only be opened once the simulator has announced
    // itself.
    ASSERT_FALSE(sim.primeiraLinha().isEmpty());

    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.PortaComunicacaoLeitor = link;
    p.BitsSegundosLeitor = 9600;
    p.StringFimLeitor = QStringLiteral("\r\n");
    QSerialPort porta;
    DataPacket pacote;
    QStringList recebidos;
    // Connected before the port is opened, so that no packet can be missed. The slot runs while
    // espera processes events.
    QObject::connect(&pacote, &DataPacket::packet, [&](const QString& t) { recebidos << t; });
    ASSERT_TRUE(AbrirPortaLeitor(&porta, &pacote, p, anota()));

    sim.escreve(QStringLiteral("0000001230000004711R1 03%"));
    sim.escreve(QStringLiteral("0000001230000004712R1 04%"));
    ASSERT_TRUE(espera([&] { return recebidos.size() >= 2; }));
    // Comparing the whole list checks the order, the split between the two codes and that CR LF
    // has been removed from each.
    EXPECT_EQ(recebidos, (QStringList{QStringLiteral("0000001230000004711R1 03%"),
                                      QStringLiteral("0000001230000004712R1 04%")}));
}

TEST_F(Rotinas, WarningsForMissingBusyAndUnknownDevices) {
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;

    QSerialPort porta;
    p.PortaComunicacao = QString();
    EXPECT_FALSE(ConectarBalanca(&porta, p, anota()));
    EXPECT_TRUE(avisos.isEmpty()); // no port configured: no message

    // A configured port that does not exist gives exactly one warning. takeFirst then empties the
    // list, so the next size check starts from zero again.
    p.PortaComunicacao = pasta.caminho(QStringLiteral("nao-existe"));
    EXPECT_FALSE(ConectarBalanca(&porta, p, anota()));
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_EQ(avisos.takeFirst(), kAvisoPorta.arg(p.PortaComunicacao));

    const QString link = pasta.dispositivo(QStringLiteral("ocupada"));
    auto sim = silencioso(link);
    // Another QSerialPort in this process plays the program that already holds the device. While
    // it is open the port must count as unavailable, and opening it for the reader must give the
    // same warning as a missing one.
    QSerialPort dona;
    dona.setPortName(link);
    ASSERT_TRUE(dona.open(QIODevice::ReadWrite));
    EXPECT_FALSE(PortaSerialDisponivel(link));
    p.PortaComunicacaoLeitor = link;
    // The packet object may be null when only the port is wanted.
    EXPECT_FALSE(AbrirPortaLeitor(&porta, nullptr, p, anota()));
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_EQ(avisos.takeFirst(), kAvisoPorta.arg(link));
    dona.close();
    EXPECT_TRUE(PortaSerialDisponivel(link));

    const QString desconhecido =
        QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!");
    // Neither object is of a kind these functions can open. Each call must fail and add the
    // unknown-device message once, whatever the record says about ports.
    QObject outro;
    QTcpServer servidor;
    EXPECT_FALSE(ConectarBalanca(&outro, p, anota()));
    EXPECT_FALSE(AbrirPortaLeitor(&servidor, nullptr, p, anota()));
    EXPECT_EQ(avisos, (QStringList{desconhecido, desconhecido}));
}

TEST_F(Rotinas, ClosingStoresTheSettingsOnlyOfAnOpenPortAndTheyReopenIt) {
    const QString link = pasta.dispositivo(QStringLiteral("balanca"));
    auto sim = silencioso(link);

    // Has a name but was never opened; closing it must not create the settings file.
    QSerialPort fechada;
    fechada.setPortName(link);
    FecharPeriferico(&fechada);
    EXPECT_FALSE(QFile::exists(pasta.portIni()));

    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.PortaComunicacao = link;
    // 4800 baud, 7 data bits and even parity all differ from the 9600 8N1 of a new QSerialPort, so
    // finding them on the reopened ports proves they came from the file.
    p.BitsSegundos = 4800;
    p.BitsDados = 7;
    p.BitsParada = 1;
    p.Paridade = ppPar;
    QSerialPort porta;
    ASSERT_TRUE(ConectarBalanca(&porta, p, anota()));
    FecharPeriferico(&porta);
    EXPECT_FALSE(porta.isOpen());
    ASSERT_TRUE(QFile::exists(pasta.portIni()));

    QFile ini(pasta.portIni());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray conteudo = ini.readAll();
    ini.close();
    // The time stamp is compared as well, since a rewrite with identical contents would pass a
    // check of the bytes alone.
    const QDateTime gravado = QFileInfo(pasta.portIni()).lastModified();
    FecharPeriferico(&porta); // closed already: the file stays as it was
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), conteudo);
    EXPECT_EQ(QFileInfo(pasta.portIni()).lastModified(), gravado);

    // Without a configuration both devices open as the last port closed was.
    QSerialPort balanca;
    // The default record has Parametrizado false and names no port, so even the port name has to
    // come from the stored settings.
    ASSERT_TRUE(ConectarBalanca(&balanca, TParametrizacaoPeriferico{}, anota()));
    EXPECT_EQ(balanca.baudRate(), 4800);
    EXPECT_EQ(balanca.dataBits(), QSerialPort::Data7);
    EXPECT_EQ(balanca.stopBits(), QSerialPort::OneStop);
    EXPECT_EQ(balanca.parity(), QSerialPort::EvenParity);
    // Closed directly and not through FecharPeriferico, so the stored settings are left alone. The
    // reader opens the same device next, so it has to be free by then.
    balanca.close();
    QSerialPort leitor;
    ASSERT_TRUE(AbrirPortaLeitor(&leitor, nullptr, TParametrizacaoPeriferico{}, anota()));
    EXPECT_EQ(leitor.baudRate(), 4800);
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join('|').toStdString();
}

TEST_F(Rotinas, PortNamesOfThisMachine) {
    const QString link = pasta.dispositivo(QStringLiteral("balanca"));
    auto sim = silencioso(link);
    // A plain name that does not open as given is found under /dev/.
    const QString simples = m_escravo.mid(5); // "pts/N"
    EXPECT_TRUE(PortaSerialDisponivel(simples));
    EXPECT_EQ(LocalizarPortaSerial(simples), m_escravo);
    EXPECT_FALSE(PortaSerialDisponivel(QStringLiteral("ttyNaoExiste9")));

    // COM names count from 1 and ttyS devices from 0, so COM3 maps to ttyS2. This has to be
    // checked before the setting below redirects COM3.
    EXPECT_EQ(DispositivoSerial(QStringLiteral("COM3")), QStringLiteral("/dev/ttyS2"));
    EXPECT_EQ(DispositivoSerial(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(DispositivoSerial(QStringLiteral("ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(DispositivoSerial(link), link);
    // A configured entry takes precedence over the numbering rule, and the name is found in any
    // case ("com3").
    pasta.ajuste(QStringLiteral("serial_portas/COM3"), link);
    EXPECT_EQ(DispositivoSerial(QStringLiteral("com3")), link);
    EXPECT_EQ(LocalizarPortaSerial(QStringLiteral("COM3")), link);

    const QStringList padrao = CandidatosDeteccaoSerial();
    ASSERT_EQ(padrao.size(), 20);
    EXPECT_EQ(padrao.first(), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(padrao.at(8), QStringLiteral("/dev/ttyACM0"));
    EXPECT_EQ(padrao.last(), QStringLiteral("/dev/ttyS7"));
    // The configured list replaces the default candidates entirely, and its names come back as
    // typed: COM2 is not translated to a device path here.
    pasta.ajuste(QStringLiteral("serial/deteccao"), QStringList{link, QStringLiteral("COM2")});
    EXPECT_EQ(CandidatosDeteccaoSerial(), (QStringList{link, QStringLiteral("COM2")}));
}

TEST_F(Rotinas, ScaleSocketConnectsAndIsChecked) {
    // Port 0 lets the system pick a free port, so parallel runs do not collide. The simulator's
    // first line then tells which address and port it got.
    Simulador sim(QStringLiteral(ZENTA_SIM_SCALE_TCP),
                  {QStringLiteral("--port"), QStringLiteral("0")});
    const QString endereco = sim.primeiraLinha();
    // Splits at the last colon, so an address that itself contains colons stays whole. The result
    // must be above 0: -1 means no colon and 0 an empty address.
    const qsizetype doisPontos = endereco.lastIndexOf(QLatin1Char(':'));
    ASSERT_GT(doisPontos, 0) << endereco.toStdString();

    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.balancaIP = endereco.left(doisPontos);
    p.balancaIpPorta = endereco.mid(doisPontos + 1).toUShort();
    QTcpSocket socket;
    // For a socket the return value is false even when the connection succeeds, so a caller has to
    // go by VerificarConexaoSocket.
    EXPECT_FALSE(ConectarBalanca(&socket, p, anota())); // judged by the check
    EXPECT_TRUE(VerificarConexaoSocket(&socket, anota()));
    FecharPeriferico(&socket);
    EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState);

    // Listening for a moment and closing again yields a port number on which a connection will be
    // refused.
    QTcpServer livre;
    ASSERT_TRUE(livre.listen(QHostAddress::LocalHost));
    p.balancaIpPorta = livre.serverPort();
    livre.close(); // nobody listens there now
    // Reuses the same socket, which FecharPeriferico has left unconnected.
    ConectarBalanca(&socket, p, anota());
    EXPECT_FALSE(VerificarConexaoSocket(&socket, anota()));
    // A single entry in the list also shows that the successful connection above raised no
    // warning.
    EXPECT_EQ(avisos, QStringList{kAvisoPorta.arg(p.balancaIP + QLatin1Char(':') +
                                                  QString::number(p.balancaIpPorta))});
}

} // namespace
