// Lines with a barcode reader and a scale, end to end: the reader and the scales are the
// device simulators on pseudo-terminals and TCP; the box string lands in the station's record.

#include "station/leitor/LeitorBalanca.h"
#include "LinhaLeitor.h"
#include "db/Query.h"
#include "peripherals/Rotinas.h"
#include "station/ThreadLeitura.h"
#include "station/caixa/TextosErro.h"
#include "station/leitor/FilaLeitor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>

using namespace zenta;
using test::executa;

namespace {

constexpr int kLinhaLeitor = test::LinhaLeitorTest::kLinhaLeitor;
// 25 characters: nine digits, then the pre-label in ten ("0000004712" is 4712), then six more. The
// weight is appended to this text in the station's record.
const QString kCodigo = QStringLiteral("0000001230000004712R1 03%");

// The rows of the station's query `nome`.
QList<QVariantMap> linhas(const QString& nome, const QVariantMap& parametros) {
    // Runs the station's own statement, looked up by name, so the tests exercise the SQL the
    // station uses and not a copy of it.
    return test::linhas(EstacaoProducao::consulta(nome), parametros);
}

} // namespace

// The plant of EstacaoTest plus a reader line with its pre-label, and the station ESTACAO01
// with its reader and scales.
class LeitorBalanca : public test::LinhaLeitorTest {
protected:
    // A skip in the base SetUp returns from that function alone; without the check the plant would
    // be created for a test that is not going to run.
    void SetUp() override {
        LinhaLeitorTest::SetUp();
        if (IsSkipped())
            return;
        criaPlanta();
    }
    // Opens the station on the reader line and presses Iniciar, whatever comes of it.
    void tentaIniciar() {
        // Asserts nothing, so callers check rodando() and the warnings themselves. The line is
        // picked by its description because its position in the list is not fixed here. The
        // station must be stopped when this is called: the same button stops a running one.
        estacao->FormShow();
        estacao->setNomeEstacao(QStringLiteral("ESTACAO01"));
        for (int i = 0; i < estacao->linhas().size(); ++i)
            if (estacao->linhas()[i].value(QStringLiteral("DESCRICAO")) ==
                QLatin1String("Linha Leitor"))
                estacao->setIndiceLinha(i);
        estacao->btnInicioClick();
    }
};

// Takes one box through a serial scale, then stops and restarts the station to show that the
// devices are released and taken again.
TEST_P(LeitorBalanca, SerialScaleWeightCompletesTheBoxString) {
    const QString linkLeitor = dispositivo(QStringLiteral("leitor"));
    const QString linkBalanca = dispositivo(QStringLiteral("balanca"));
    QProcess* simLeitor = leitor(linkLeitor);
    balancaSerial(linkBalanca);
    // Two serial items, the default on the second port of the list; the Windows names stored
    // for them are mapped to this machine's devices.
    ajuste(QStringLiteral("serial_portas/COM3"), linkBalanca);
    // COM1 leads to a path with no device behind it, so opening the first port of the list instead
    // of the default one could not produce a weight.
    ajuste(QStringLiteral("serial_portas/COM1"), dispositivo(QStringLiteral("ausente")));
    // 400 is the line's weighing time in milliseconds, the lower limit checked on the clock below.
    criaLinhaLeitor(400, linkLeitor);
    criaItem(1, 0, QStringLiteral("S"), QStringLiteral("COM1"));
    criaItem(2, 1, QStringLiteral("S"), QStringLiteral("COM3"));
    iniciaLeitor();

    const DispositivosLeitorBalanca* d = estacao->ThreadLeituraAtual()->dispositivos();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->FListaDeBalanca.size(), 2);
    // The list holds COM1 at 0 and COM3 at 1; item 2 is the default and sits on COM3, so the
    // active scale has to be the very object at index 1.
    EXPECT_EQ(d->ComPortBalanca, d->FListaDeBalanca.at(1));
    EXPECT_TRUE(d->ComPortBalanca->isOpen());
    EXPECT_TRUE(d->ComPortLeitor->isOpen());

    QElapsedTimer relogio;
    // Started before the code is sent, so the measured time covers the whole weighing. Only a
    // lower limit is checked, which a slow machine cannot break.
    relogio.start();
    le(*simLeitor, kCodigo);
    ASSERT_TRUE(espera([&] { return registros().size() == 1; }));
    EXPECT_GE(relogio.elapsed(), 400); // a stable weight does not end the weighing
    const auto regs = registros();
    // The scale's 12.345 kg are recorded in grams, with the unit, right after the code.
    EXPECT_EQ(regs[0].value("STRING_PLC").toString(), kCodigo + QStringLiteral("12345g"));
    EXPECT_EQ(regs[0].value("ID_LINHA_PRODUCAO").toInt(), kLinhaLeitor);
    // Without box steps the cycle records the box as unregistered.
    EXPECT_EQ(regs[0].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E9999));

    // Stopping closes the devices (the port settings are kept); starting again at once gives
    // a new thread its own devices, which the ending thread leaves alone.
    EXPECT_FALSE(peripherals::PortaSerialDisponivel(linkLeitor));
    // The button toggles, so this click stops the station. The ports are checked with no wait in
    // between: they must already be closed when the click returns. `d` belongs to the thread being
    // stopped and is not used from here on.
    estacao->btnInicioClick();
    EXPECT_FALSE(estacao->rodando());
    EXPECT_TRUE(peripherals::PortaSerialDisponivel(linkLeitor));
    EXPECT_TRUE(peripherals::PortaSerialDisponivel(linkBalanca));
    EXPECT_TRUE(QFile::exists(naPasta(QStringLiteral("tmp/TARVESSO/PORT.INI"))));
    // Starts again without waiting for the old thread to end. The second box then proves that the
    // new thread's reader and scale both work.
    estacao->btnInicioClick();
    ASSERT_TRUE(estacao->rodando());
    le(*simLeitor, kCodigo);
    ASSERT_TRUE(espera([&] { return registros().size() == 2; }));
    EXPECT_EQ(registros()[1].value("STRING_PLC").toString(), kCodigo + QStringLiteral("12345g"));
}

TEST_P(LeitorBalanca, TcpScaleWeightCompletesTheBoxString) {
    const QString linkLeitor = dispositivo(QStringLiteral("leitor"));
    QProcess* simLeitor = leitor(linkLeitor);
    // Port 0 lets the system choose a free port, and the simulator prints the address it got.
    // Chunks of 4 bytes are shorter than a weight frame, so the station has to join them again.
    QProcess* simBalanca =
        sim(QStringLiteral("zenta-sim-scale-tcp"),
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--rate"),
             QStringLiteral("50"), QStringLiteral("--chunk"), QStringLiteral("4"),
             QStringLiteral("--unstable"), QStringLiteral("0"), QStringLiteral("--weights"),
             QStringLiteral("12.345")});
    ASSERT_TRUE(espera([&] { return simBalanca->canReadLine(); }));
    const QString endereco = QString::fromLatin1(simBalanca->readLine()).trimmed();
    // Split at the last colon: what precedes it is the host, what follows it is the port number.
    const qsizetype doisPontos = endereco.lastIndexOf(QLatin1Char(':'));
    criaLinhaLeitor(400, linkLeitor);
    criaItem(1, 1, QStringLiteral("I"), QVariant(), endereco.left(doisPontos),
             endereco.mid(doisPontos + 1).toInt());
    // Each frame waits 30 ms before it is decoded: chunks pile up meanwhile.
    executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETRO_BALANCA SET SLEEP = 30"));
    iniciaLeitor();
    const DispositivosLeitorBalanca* d = estacao->ThreadLeituraAtual()->dispositivos();
    ASSERT_EQ(d->FListaDeBalanca.size(), 1);
    EXPECT_EQ(d->ssClientBalanca->state(), QAbstractSocket::ConnectedState);
    // The serial port object exists for a TCP scale too, but it must stay closed.
    EXPECT_FALSE(d->ComPortBalanca->isOpen());

    // The second box shows that chunks left over from the first weighing do not spoil the next
    // weight.
    for (int i = 1; i <= 2; ++i) {
        le(*simLeitor, kCodigo);
        ASSERT_TRUE(espera([&] { return registros().size() == i; }));
        EXPECT_EQ(registros().last().value("STRING_PLC").toString(),
                  kCodigo + QStringLiteral("12345g"));
    }
}

// A code of the wrong length is still recorded, so the operator sees what was read, but the box
// string itself is replaced by a fixed one made of zeros.
TEST_P(LeitorBalanca, ReaderTextOfAnotherSizeGivesTheZeroString) {
    const QString linkLeitor = dispositivo(QStringLiteral("leitor"));
    const QString linkBalanca = dispositivo(QStringLiteral("balanca"));
    QProcess* simLeitor = leitor(linkLeitor);
    balancaSerial(linkBalanca);
    criaLinhaLeitor(300, linkLeitor);
    criaItem(1, 1, QStringLiteral("S"), linkBalanca);
    iniciaLeitor();

    // One character too few and one too many: 24 and 26 against the 25 of a good code.
    const QStringList codigos{kCodigo.left(24), kCodigo + QLatin1Char('9')};
    for (int i = 0; i < codigos.size(); ++i) {
        le(*simLeitor, codigos[i]);
        ASSERT_TRUE(espera([&] { return registros().size() == i + 1; }));
        const QVariantMap r = registros().at(i);
        // The refused text follows the error message, as it is no longer found in STRING_PLC.
        EXPECT_EQ(r.value("MENSAGEM_ERRO").toString(),
                  textoErro(Erro::E0019) + QStringLiteral(": ") + codigos[i]);
        EXPECT_EQ(r.value("STRING_PLC").toString(),
                  QStringLiteral("00000000000000000000000000000g"));
        EXPECT_EQ(r.value("ID_LINHA_PRODUCAO").toInt(), kLinhaLeitor);
    }
}

TEST_P(LeitorBalanca, SilentScaleGivesNoWeightAfterTheWholeWeighingTime) {
    const QString linkLeitor = dispositivo(QStringLiteral("leitor"));
    const QString linkBalanca = dispositivo(QStringLiteral("calada"));
    QProcess* simLeitor = leitor(linkLeitor);
    // The reader simulator sends just what a test writes to it. Used as a scale it gives a port
    // that opens normally and stays silent, which is a different case from a missing device.
    leitor(linkBalanca); // a device that never sends
    criaLinhaLeitor(300, linkLeitor);
    criaItem(1, 1, QStringLiteral("S"), linkBalanca);
    iniciaLeitor();

    QElapsedTimer relogio;
    relogio.start();
    le(*simLeitor, kCodigo);
    ASSERT_TRUE(espera([&] { return registros().size() == 1; }));
    // Without a weight the station has to wait out the whole 300 ms before it gives up.
    EXPECT_GE(relogio.elapsed(), 300);
    const QVariantMap r = registros().at(0);
    EXPECT_EQ(r.value("MENSAGEM_ERRO").toString(), textoErro(Erro::E0002));
    // With no weight found, the string is the bare code, with nothing appended.
    EXPECT_EQ(r.value("STRING_PLC").toString(), kCodigo);
}

TEST_P(LeitorBalanca, StoppingDuringTheWeighingRecordsNothing) {
    const QString linkLeitor = dispositivo(QStringLiteral("leitor"));
    const QString linkBalanca = dispositivo(QStringLiteral("balanca"));
    QProcess* simLeitor = leitor(linkLeitor);
    balancaSerial(linkBalanca);
    // A minute of weighing, so the thread can only end in time if the stop interrupts it.
    criaLinhaLeitor(60000, linkLeitor);
    criaItem(1, 1, QStringLiteral("S"), linkBalanca);
    iniciaLeitor();
    TThreadLeitura* thread = estacao->ThreadLeituraAtual();

    le(*simLeitor, kCodigo);
    // The flag is set by the reading thread. Waiting for it makes sure that the stop falls inside
    // the weighing and not before it.
    ASSERT_TRUE(espera([&] { return thread->pesagemAtiva.load(); }));
    estacao->btnInicioClick();
    // The thread must be gone before the records are counted; otherwise one written late would go
    // unnoticed. `thread` may not be used after this point.
    ASSERT_TRUE(espera([&] { return estacao->ThreadLeituraAtual() == nullptr; }));
    EXPECT_TRUE(registros().isEmpty());
}

// The pre-label checks before any weighing.
TEST_P(LeitorBalanca, PreLabelChecks) {
    const QString linkLeitor = dispositivo(QStringLiteral("leitor"));
    const QString linkBalanca = dispositivo(QStringLiteral("balanca"));
    QProcess* simLeitor = leitor(linkLeitor);
    balancaSerial(linkBalanca);
    criaLinhaLeitor(300, linkLeitor);
    criaItem(1, 1, QStringLiteral("S"), linkBalanca);
    iniciaLeitor();

    // The ten characters after the first nine are the pre-label. All zeros or all blanks give
    // E0001, a number not in the plant or text that is no number gives E0004, and 4713 gives
    // E0014.
    const std::pair<QString, Erro> casos[] = {
        {QStringLiteral("0000001230000000000R1 03%"), Erro::E0001},
        {QStringLiteral("000000123          R1 03%"), Erro::E0001},
        {QStringLiteral("0000001230000009999R1 03%"), Erro::E0004},
        {QStringLiteral("00000012300000ABCDER1 03%"), Erro::E0004},
        {QStringLiteral("0000001230000004713R1 03%"), Erro::E0014},
    };
    int n = 0;
    for (const auto& [codigo, esperado] : casos) {
        // With the control character the text has 26 characters, so it must be removed before the
        // length is checked, or these codes would end as E0019.
        le(*simLeitor, QString(QChar(2)) + codigo); // a control character before it
        ASSERT_TRUE(espera([&] { return registros().size() == n + 1; })) << codigo.toStdString();
        const QVariantMap r = registros().at(n++);
        EXPECT_EQ(r.value("MENSAGEM_ERRO").toString(), textoErro(esperado)) << codigo.toStdString();
        // Neither the control character nor a weight is in the string: the check ended the cycle
        // before the scale was asked.
        EXPECT_EQ(r.value("STRING_PLC").toString(), codigo);
    }
}

// Removes one obstacle at a time and tries again, so the test also fixes the order of the checks:
// scales configured, serial ports allowed, reader opens, scale opens.
TEST_P(LeitorBalanca, StationWithoutScalesOrWithoutSerialPortsStaysStopped) {
    criaLinhaLeitor(300, dispositivo(QStringLiteral("sem-leitor")));
    QStringList avisos;
    QObject::connect(estacao.get(), &EstacaoProducao::advertencia,
                     [&](const QString& m) { avisos << m; });
    tentaIniciar();
    EXPECT_FALSE(estacao->rodando());
    EXPECT_EQ(estacao->ThreadLeituraAtual(), nullptr);
    EXPECT_EQ(avisos.last(),
              QStringLiteral("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique."));

    // There is now a scale, which gets past the first check; its device does not exist, which
    // matters in the last step.
    criaItem(1, 1, QStringLiteral("S"), dispositivo(QStringLiteral("sem-balanca")));
    executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETRO_BALANCA SET TERMINAL_SEM_PORTA_SERIAL = 1"));
    tentaIniciar();
    EXPECT_FALSE(estacao->rodando());
    EXPECT_EQ(avisos.last(), QStringLiteral("ATENÇÃO! Terminal sem porta serial configurada. Por "
                                            "favor verifique."));
    executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETRO_BALANCA SET TERMINAL_SEM_PORTA_SERIAL = 0"));

    // A reader or a scale that does not open: the warning names it, the station stays stopped.
    const auto aviso = [](const QString& porta) {
        return QStringLiteral("Porta de Comunicação parametrizada \"%1\" não existe ou está "
                              "indisponível.")
            .arg(porta);
    };
    // Both devices are missing here, yet the warning names the reader: it is opened before the
    // scale.
    tentaIniciar();
    EXPECT_FALSE(estacao->rodando());
    EXPECT_EQ(avisos.last(), aviso(dispositivo(QStringLiteral("sem-leitor"))));

    // With a live reader the start gets as far as the scale, and the warning changes to the
    // scale's port.
    const QString linkLeitor = dispositivo(QStringLiteral("leitor"));
    leitor(linkLeitor);
    executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETRO_BALANCA SET PORTA_LEITOR = :p"),
            {{QStringLiteral("p"), linkLeitor}});
    tentaIniciar();
    EXPECT_FALSE(estacao->rodando());
    // The reader did open this time; even so, no reading thread may be left behind.
    EXPECT_EQ(estacao->ThreadLeituraAtual(), nullptr);
    EXPECT_EQ(avisos.last(), aviso(dispositivo(QStringLiteral("sem-balanca"))));
}

// Settings as plant IT writes them: a lower-case kind of link and parity without its accent
// are read; a text no one meant and a weighing time of 0 are refused at start, naming the
// column.
TEST_P(LeitorBalanca, SettingsAreReadAsTypedOrRefusedAtStart) {
    const QString linkLeitor = dispositivo(QStringLiteral("leitor"));
    const QString linkBalanca = dispositivo(QStringLiteral("balanca"));
    QProcess* simLeitor = leitor(linkLeitor);
    balancaSerial(linkBalanca);
    // The weighing time of 0 is the first setting to be refused. The lower-case kind of link in
    // the item below stays as it is up to the successful start.
    criaLinhaLeitor(0, linkLeitor);
    criaItem(1, 1, QStringLiteral("s"), linkBalanca);
    QStringList avisos;
    // Being the context of the connection, it cuts the connection when destroyed; declared after
    // `avisos`, it is destroyed before it.
    QObject receptor; // the list outlives what the station says to it
    QObject::connect(estacao.get(), &EstacaoProducao::advertencia, &receptor,
                     [&](const QString& m) { avisos << m; });
    tentaIniciar();
    EXPECT_FALSE(estacao->rodando());
    ASSERT_FALSE(avisos.isEmpty());
    EXPECT_TRUE(avisos.last().contains(QStringLiteral("TIMEOUT_PESAGEM")))
        << avisos.last().toStdString();

    executa(QStringLiteral("UPDATE ZENTA_PCP.LINHA_PRODUCAO SET TIMEOUT_PESAGEM = 300"));
    // A near miss of a parity name: it must be refused with the list of accepted values, not
    // replaced by a default.
    executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETRO_BALANCA SET PARIDADE = 'IMPARES'"));
    tentaIniciar();
    EXPECT_FALSE(estacao->rodando());
    EXPECT_TRUE(avisos.last().contains(QStringLiteral("PARIDADE = \"IMPARES\" (aceitos: ")))
        << avisos.last().toStdString();

    executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETRO_BALANCA SET PARIDADE = 'none'"));
    // The list keeps the warnings of the refused starts, so a clean start is one that leaves its
    // size unchanged.
    const qsizetype n = avisos.size();
    tentaIniciar();
    ASSERT_TRUE(estacao->rodando());
    EXPECT_EQ(avisos.size(), n);
    // tentaIniciar() returns without waiting for the reader, so the wait is needed before a code
    // is sent.
    ASSERT_TRUE(esperaLeitor());
    le(*simLeitor, kCodigo);
    ASSERT_TRUE(espera([&] { return registros().size() == 1; }));
    EXPECT_EQ(registros()[0].value("STRING_PLC").toString(), kCodigo + QStringLiteral("12345g"));
}

// The station's default scale and its index among the distinct ports; the list of serial
// ports. Items without a serial port sort last and TCP items count by IP:port.
TEST_P(LeitorBalanca, ScaleQueriesNumberTheDistinctPorts) {
    // Nothing is opened in this test: the port names are plain data for the two queries, and the
    // station is not started.
    criaLinhaLeitor(300, QStringLiteral("ttyUSB0"));
    criaItem(1, 1, QStringLiteral("S"), QStringLiteral("COM3"));
    criaItem(2, 0, QStringLiteral("S"), QStringLiteral("COM1"));
    criaItem(3, 0, QStringLiteral("I"), QVariant(), QStringLiteral("10.0.0.1"), 4001);
    criaItem(4, 0, QStringLiteral("I"), QVariant(), QStringLiteral("10.0.0.2"));
    // Shares COM1 with item 2, so five items make four distinct ports: COM1, COM3 and the two TCP
    // addresses.
    criaItem(5, 0, QStringLiteral("S"), QStringLiteral("COM1"));
    const QVariantMap p{{QStringLiteral("CODIGO_EMPRESA"), 1},
                        {QStringLiteral("NOME_ESTACAO"), QStringLiteral("ESTACAO01")}};

    const auto lista = linhas(QStringLiteral("Q_ListaBalanca"), p);
    ASSERT_EQ(lista.size(), 3);
    // COM1 appears once, with item 2, the lower of its two items. The TCP items have no serial
    // port and share the last row, with item 3, again the lower one.
    const std::tuple<int, QVariant, int> esperada[] = {
        {0, QStringLiteral("COM1"), 2}, {1, QStringLiteral("COM3"), 1}, {2, QVariant(), 3}};
    for (int i = 0; i < 3; ++i) {
        const auto& [indice, porta, item] = esperada[i];
        EXPECT_EQ(lista[i].value("INDICE").toInt(), indice);
        // A null port turns into an empty string in the next check, so whether it is null is
        // compared separately.
        EXPECT_EQ(lista[i].value("PORTA").isNull(), porta.isNull());
        EXPECT_EQ(lista[i].value("PORTA").toString(), porta.toString());
        EXPECT_EQ(lista[i].value("ID_PARAMETRO_BALANCA_ITEM").toInt(), item);
    }

    // Item to index: COM1 is 0, COM3 is 1, and the TCP items 3 and 4 get 2 and 3. Here the two
    // addresses count separately, unlike in the list of serial ports. Item 2 comes last because
    // the step after the loop relies on it.
    const std::pair<int, int> padroes[] = {{1, 1}, {3, 2}, {4, 3}, {2, 0}};
    for (const auto& [item, indice] : padroes) {
        // The CASE rewrites the whole table, leaving exactly one default on each pass.
        executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETRO_BALANCA_ITEM SET PADRAO = CASE WHEN "
                               "ID_PARAMETRO_BALANCA_ITEM = :i THEN 1 ELSE 0 END"),
                {{QStringLiteral("i"), item}});
        const auto balanca = linhas(QStringLiteral("Q_Balanca"), p);
        ASSERT_EQ(balanca.size(), 1) << item;
        EXPECT_EQ(balanca[0].value("ID_PARAMETRO_BALANCA_ITEM").toInt(), item);
        EXPECT_EQ(balanca[0].value("INDICE").toInt(), indice) << item;
        EXPECT_EQ(balanca[0].value("NOME_MODELO_BALANCA").toString(), QStringLiteral("Toledo"));
    }
    // Item 2 is still the default from the last pass, so there are now two on the same port. The
    // query returns both rows and does not choose between them.
    executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETRO_BALANCA_ITEM SET PADRAO = 1 WHERE "
                           "ID_PARAMETRO_BALANCA_ITEM = 5"));
    EXPECT_EQ(linhas(QStringLiteral("Q_Balanca"), p).size(), 2); // both defaults on COM1
    // The same station name under another company finds nothing: the query filters by both.
    EXPECT_TRUE(linhas(QStringLiteral("Q_Balanca"),
                       {{QStringLiteral("CODIGO_EMPRESA"), 2},
                        {QStringLiteral("NOME_ESTACAO"), QStringLiteral("ESTACAO01")}})
                    .isEmpty());
}

// googletest combines instantiations and tests when the program starts, so the test of this suite
// defined further down runs as well.
ZENTA_ON_BOTH_ENGINES(LeitorBalanca);

// A code read while a box is still being weighed is the next box: the cycle that starts after
// it finds the code waiting, in the order read.
TEST_P(LeitorBalanca, ACodeReadDuringAWeighingIsTheNextBox) {
    const QString linkLeitor = dispositivo(QStringLiteral("leitor"));
    const QString linkBalanca = dispositivo(QStringLiteral("balanca"));
    QProcess* simLeitor = leitor(linkLeitor);
    balancaSerial(linkBalanca);
    criaLinhaLeitor(600, linkLeitor);
    criaItem(1, 1, QStringLiteral("S"), linkBalanca);
    iniciaLeitor();
    TThreadLeitura* thread = estacao->ThreadLeituraAtual();

    // Pre-label 4713 is refused before weighing, so the second record is recognised by its error
    // and by a string without weight.
    const QString seguinte = QStringLiteral("0000001230000004713R1 03%");
    le(*simLeitor, kCodigo);
    // Sent any earlier, the second code might arrive before the weighing and the test would no
    // longer cover the overlap.
    ASSERT_TRUE(espera([&] { return thread->pesagemAtiva.load(); }));
    // Written straight to the simulator, which passes on each line as one code.
    simLeitor->write(seguinte.toLatin1() + '\n');
    simLeitor->waitForBytesWritten(3000);
    ASSERT_TRUE(espera([&] { return registros().size() == 2; }));
    const auto regs = registros();
    // The first box keeps its own code and weight: the code that arrived meanwhile neither
    // replaced it nor cut the weighing short.
    EXPECT_EQ(regs[0].value("STRING_PLC").toString(), kCodigo + QStringLiteral("12345g"));
    EXPECT_EQ(regs[1].value("STRING_PLC").toString(), seguinte);
    EXPECT_EQ(regs[1].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E0014));
}

// A scale that went away between two boxes weighs nothing for the second one: the frames it
// sent before the weighing opened are not this box's weight.
class BalancaQueSai : public test::LinhaLeitorTest {
protected:
    // As in the suite above, a skip in the base does not stop this function, hence the check.
    void SetUp() override {
        LinhaLeitorTest::SetUp();
        if (IsSkipped())
            return;
        criaPlanta();
    }

    // A box weighed, the scale gone, a box that finds no weight.
    void pesaTiraEPesa(QProcess* simLeitor, QProcess* simBalanca) {
        // The first box proves that the scale was delivering weights, so a missing weight on the
        // second can only come from its departure. The devices and the line must be set up before
        // this is called.
        iniciaLeitor();
        le(*simLeitor, kCodigo);
        ASSERT_TRUE(espera([&] { return registros().size() == 1; }));
        EXPECT_EQ(registros()[0].value("STRING_PLC").toString(),
                  kCodigo + QStringLiteral("12345g"));

        simBalanca->terminate();
        // The process has to be finished before the next code is read; a scale still sending could
        // give the second box a valid weight.
        ASSERT_TRUE(simBalanca->waitForFinished(5000));
        le(*simLeitor, kCodigo);
        ASSERT_TRUE(espera([&] { return registros().size() == 2; }));
        // If a frame kept from the first weighing were used, the string would end in 12345g again.
        EXPECT_EQ(registros()[1].value("STRING_PLC").toString(), kCodigo);
        EXPECT_EQ(registros()[1].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E0002));
    }
};

TEST_P(BalancaQueSai, SerialScaleGoneBeforeTheWeighingGivesNoWeight) {
    const QString linkLeitor = dispositivo(QStringLiteral("leitor"));
    const QString link = dispositivo(QStringLiteral("balanca"));
    QProcess* simLeitor = leitor(linkLeitor);
    QProcess* simBalanca = balancaSerial(link);
    criaLinhaLeitor(400, linkLeitor);
    criaItem(1, 1, QStringLiteral("S"), link);
    pesaTiraEPesa(simLeitor, simBalanca);
}

TEST_P(BalancaQueSai, TcpScaleGoneBeforeTheWeighingGivesNoWeight) {
    const QString linkLeitor = dispositivo(QStringLiteral("leitor"));
    QProcess* simLeitor = leitor(linkLeitor);
    // The system chooses the port, and the first line the simulator prints tells which one; the
    // station's item is created from it.
    QProcess* simBalanca =
        sim(QStringLiteral("zenta-sim-scale-tcp"),
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--rate"),
             QStringLiteral("50"), QStringLiteral("--unstable"), QStringLiteral("0"),
             QStringLiteral("--weights"), QStringLiteral("12.345")});
    ASSERT_TRUE(espera([&] { return simBalanca->canReadLine(); }));
    const QString endereco = QString::fromLatin1(simBalanca->readLine()).trimmed();
    const qsizetype doisPontos = endereco.lastIndexOf(QLatin1Char(':'));
    criaLinhaLeitor(400, linkLeitor);
    criaItem(1, 1, QStringLiteral("I"), QVariant(), endereco.left(doisPontos),
             endereco.mid(doisPontos + 1).toInt());
    pesaTiraEPesa(simLeitor, simBalanca);
}

// The scale's last frame arrived while the station waited for the code: it is the previous
// moment's weight, not this box's.
TEST_P(BalancaQueSai, AFrameFromBeforeTheWeighingIsNotTheBoxsWeight) {
    const QString linkLeitor = dispositivo(QStringLiteral("leitor"));
    const QString link = dispositivo(QStringLiteral("balanca"));
    QProcess* simLeitor = leitor(linkLeitor);
    QProcess* simBalanca = leitor(link); // sends only the frames the test writes
    criaLinhaLeitor(300, linkLeitor);
    criaItem(1, 1, QStringLiteral("S"), link);
    iniciaLeitor();
    // A complete and valid frame. If it were taken for the box, the record would show 12345g and
    // not the bare code.
    simBalanca->write("\x02S012345\n");
    simBalanca->waitForBytesWritten(3000);
    // The field is filled once the station has received the frame. This fixes the order the test
    // is about: weight first, code afterwards.
    ASSERT_TRUE(espera([&] { return !estacao->vRetornoComPortBalanca.get().isEmpty(); }));
    le(*simLeitor, kCodigo);
    ASSERT_TRUE(espera([&] { return registros().size() == 1; }));
    EXPECT_EQ(registros()[0].value("STRING_PLC").toString(), kCodigo);
    EXPECT_EQ(registros()[0].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E0002));
}

ZENTA_ON_BOTH_ENGINES(BalancaQueSai);

// Devices come back while the station runs: no Parar/Iniciar, and the boxes after it weigh.
class DispositivoQueVolta : public test::LinhaLeitorTest {
protected:
    void SetUp() override {
        LinhaLeitorTest::SetUp();
        if (IsSkipped())
            return;
        criaPlanta();
        // Monitoring is switched on because these tests follow the loss and return of a device
        // through the station's log lines.
        estacao->setMonitorar(true);
        QObject::connect(estacao.get(), &EstacaoProducao::linhaLog,
                         [this](const QString& l) { log << l; });
    }
    bool logTem(const QString& texto) {
        // Searches all lines since the start of the test and removes none, so a text already
        // logged is found at once. To wait for a second occurrence of the same text, the log would
        // have to be cleared first.
        return espera([&] { return !log.filter(texto).isEmpty(); });
    }
    // A TCP scale weighing `kg` on `porta`.
    QProcess* balancaTcp(quint16 porta, const QString& kg) {
        // Takes a fixed port, unlike the simulators above, so that a second one can be started
        // where the first was. The line it prints is awaited, since until then a connection could
        // be refused. EXPECT is used because ASSERT does not compile in a function that returns a
        // value.
        QProcess* p =
            sim(QStringLiteral("zenta-sim-scale-tcp"),
                {QStringLiteral("--port"), QString::number(porta), QStringLiteral("--rate"),
                 QStringLiteral("50"), QStringLiteral("--unstable"), QStringLiteral("0"),
                 QStringLiteral("--weights"), kg});
        EXPECT_TRUE(espera([&] { return p->canReadLine(); }));
        return p;
    }
    void pesa(QProcess& simLeitor, const QString& gramas) {
        // Counts from the records already there, so it can be called several times in one test.
        // `gramas` includes the unit, as in "7500g".
        const int n = static_cast<int>(registros().size());
        le(simLeitor, kCodigo);
        ASSERT_TRUE(espera([&] { return registros().size() == n + 1; }));
        EXPECT_EQ(registros().last().value("STRING_PLC").toString(), kCodigo + gramas);
    }
    QStringList log;
};

// A USB adapter unplugged and plugged back: the port is closed at once (the device is not
// held, the UI thread does not spin on it), shown, and opened again by its path.
TEST_P(DispositivoQueVolta, ASerialScaleRemovedAndRecreatedUnderItsPathIsReopened) {
    const QString linkLeitor = dispositivo(QStringLiteral("leitor"));
    const QString link = dispositivo(QStringLiteral("balanca"));
    QProcess* simLeitor = leitor(linkLeitor);
    QProcess* simBalanca = balancaSerial(link);
    criaLinhaLeitor(300, linkLeitor);
    criaItem(1, 1, QStringLiteral("S"), link);
    iniciaLeitor();
    DispositivosLeitorBalanca* d = estacao->ThreadLeituraAtual()->dispositivos();
    // Shortens the pause between attempts to 100 ms, so the test does not depend on the station's
    // normal interval. It applies to this thread's devices, so it can be set only once the station
    // has started.
    d->setIntervaloReconexao(100);
    pesa(*simLeitor, QStringLiteral("12345g"));

    simBalanca->terminate();
    ASSERT_TRUE(simBalanca->waitForFinished(5000));
    // The loss must be noticed before the device is created again; otherwise the station might
    // miss the gap and nothing would be reopened.
    ASSERT_TRUE(logTem(QStringLiteral("Balança desconectada - nova tentativa...")));
    EXPECT_FALSE(d->ComPortBalanca->isOpen());
    EXPECT_TRUE(d->reconectando());

    // A different weight, 7.5 kg against 12.345, shows that the next box is weighed by the new
    // device and not from old data.
    balancaSerial(link, QStringLiteral("7.5"));
    ASSERT_TRUE(logTem(QStringLiteral("Balança reconectada.")));
    EXPECT_TRUE(d->ComPortBalanca->isOpen());
    pesa(*simLeitor, QStringLiteral("7500g"));
    EXPECT_TRUE(estacao->rodando());
}

TEST_P(DispositivoQueVolta, AReaderRemovedAndRecreatedUnderItsPathIsReopened) {
    const QString linkLeitor = dispositivo(QStringLiteral("leitor"));
    const QString link = dispositivo(QStringLiteral("balanca"));
    QProcess* simLeitor = leitor(linkLeitor);
    balancaSerial(link);
    criaLinhaLeitor(300, linkLeitor);
    criaItem(1, 1, QStringLiteral("S"), link);
    iniciaLeitor();
    DispositivosLeitorBalanca* d = estacao->ThreadLeituraAtual()->dispositivos();
    d->setIntervaloReconexao(100);

    simLeitor->terminate();
    ASSERT_TRUE(simLeitor->waitForFinished(5000));
    ASSERT_TRUE(logTem(QStringLiteral("Leitor desconectado - nova tentativa...")));
    // The old process has ended, so the pointer must move to the new one, through which the next
    // code is sent.
    simLeitor = leitor(linkLeitor);
    // A code sent before the port is open again could be lost, so the return is awaited first.
    ASSERT_TRUE(logTem(QStringLiteral("Leitor reconectado.")));
    pesa(*simLeitor, QStringLiteral("12345g"));
}

// A TCP scale that drops is connected again, as the conveyor link is.
TEST_P(DispositivoQueVolta, ATcpScaleThatDropsIsConnectedAgain) {
    const QString linkLeitor = dispositivo(QStringLiteral("leitor"));
    QProcess* simLeitor = leitor(linkLeitor);
    // The port is chosen beforehand because the second simulator has to listen on the same one:
    // the station reconnects to the address of its item.
    const quint16 porta = portaLivre();
    QProcess* simBalanca = balancaTcp(porta, QStringLiteral("12.345"));
    criaLinhaLeitor(300, linkLeitor);
    criaItem(1, 1, QStringLiteral("I"), QVariant(), QStringLiteral("127.0.0.1"), porta);
    iniciaLeitor();
    DispositivosLeitorBalanca* d = estacao->ThreadLeituraAtual()->dispositivos();
    d->setIntervaloReconexao(100);
    pesa(*simLeitor, QStringLiteral("12345g"));

    simBalanca->terminate();
    ASSERT_TRUE(simBalanca->waitForFinished(5000));
    ASSERT_TRUE(logTem(QStringLiteral("Balança desconectada - nova tentativa...")));
    // Same port, other weight: 7500g in the next record can only come from this second simulator.
    balancaTcp(porta, QStringLiteral("7.5"));
    ASSERT_TRUE(logTem(QStringLiteral("Balança reconectada.")));
    pesa(*simLeitor, QStringLiteral("7500g"));
}

// A TCP scale not up when the station starts: the station starts, shows it, and weighs once
// the scale is there.
TEST_P(DispositivoQueVolta, ATcpScaleDownAtStartIsRetriedAndTheStationStarts) {
    const QString linkLeitor = dispositivo(QStringLiteral("leitor"));
    QProcess* simLeitor = leitor(linkLeitor);
    // The port is reserved for the item, but nothing listens on it yet, so the first connection
    // must fail.
    const quint16 porta = portaLivre();
    criaLinhaLeitor(300, linkLeitor);
    criaItem(1, 1, QStringLiteral("I"), QVariant(), QStringLiteral("127.0.0.1"), porta);
    QStringList avisos;
    QObject receptor; // the list outlives what the station says to it
    QObject::connect(estacao.get(), &EstacaoProducao::advertencia, &receptor,
                     [&](const QString& m) { avisos << m; });
    // Here a missing scale does not prevent the start, whereas a serial port that does not open
    // does. The operator gets a log line and no warning.
    iniciaLeitor();
    EXPECT_TRUE(estacao->rodando());
    EXPECT_TRUE(avisos.isEmpty());
    ASSERT_TRUE(logTem(QStringLiteral("Balança desconectada - nova tentativa...")));
    // Set after the first failure was logged; the later attempts then follow at the short
    // interval.
    estacao->ThreadLeituraAtual()->dispositivos()->setIntervaloReconexao(100);

    balancaTcp(porta, QStringLiteral("12.345"));
    ASSERT_TRUE(logTem(QStringLiteral("Balança reconectada.")));
    pesa(*simLeitor, QStringLiteral("12345g"));
}

ZENTA_ON_BOTH_ENGINES(DispositivoQueVolta);

// A TCP scale's stream reaches the reader thread whole and in order, however many chunks
// arrive between two takes; the station's field holds the latest chunk.
TEST(DispositivosLeitorBalanca, EveryScaleSocketChunkIsHandedOverOnce) {
    // No plant, thread or database is needed: the device object is used directly on a station that
    // was not started. It keeps to the station it was given, so the station is declared first and
    // destroyed last.
    EstacaoProducao estacao;
    DispositivosLeitorBalanca d(&estacao);
    d.criaBalanca();
    QTcpServer servidor;
    // Without a port argument the system picks one; the socket is then connected to whatever port
    // the server reports.
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
    d.ssClientBalanca->connectToHost(QHostAddress::LocalHost, servidor.serverPort());
    ASSERT_TRUE(servidor.waitForNewConnection(5000));
    QTcpSocket* balanca = servidor.nextPendingConnection();

    // Sends one chunk and runs the event loop until the station's field changes, so TCP cannot
    // merge it with the next. A chunk equal to the previous one would not be noticed and would use
    // up the 5 seconds, so neighbouring chunks must differ.
    const auto envia = [&](const QByteArray& pedaco) {
        const QString antes = estacao.vRetornossClientBalanca.get();
        balanca->write(pedaco);
        balanca->flush();
        const QDeadlineTimer prazo(5000);
        while (estacao.vRetornossClientBalanca.get() == antes && !prazo.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    envia("\x02S01");
    envia("2345\r");
    envia("\x02S0\xe9"); // bytes are Windows-1252 text
    EXPECT_EQ(estacao.vRetornossClientBalanca.get(), QStringLiteral("\x02S0\u00e9"));
    // The field shows just the third chunk, while the take returns all three joined: "\x02S01" and
    // "2345\r" become one frame again. Taking also empties the buffer, so the second take gives
    // nothing.
    EXPECT_EQ(d.tomaRecebidoBalanca(), QStringLiteral("\x02S012345\r\x02S0\u00e9"));
    EXPECT_EQ(d.tomaRecebidoBalanca(), QString());

    // Three characters more than the limit. The buffer stays at its limit and gives up the oldest
    // text: the ending survives, as the newest weight is the one that counts.
    envia(QByteArray(DispositivosLeitorBalanca::kLimiteRecebido, 'x') + "fim");
    const QString recebido = d.tomaRecebidoBalanca();
    EXPECT_EQ(recebido.size(), DispositivosLeitorBalanca::kLimiteRecebido);
    EXPECT_TRUE(recebido.endsWith(QLatin1String("fim")));
}

// The reader's codes wait in order; past the queue's capacity a code is refused and said so in
// the station's log, never dropped without a word.
TEST(DispositivosLeitorBalanca, ReaderCodesQueueInOrderAndAnOverflowIsLogged) {
    EstacaoProducao estacao;
    estacao.setMonitorar(true);
    QStringList log;
    QObject::connect(&estacao, &EstacaoProducao::linhaLog, [&](const QString& l) { log << l; });
    DispositivosLeitorBalanca d(&estacao);
    // The queue belongs to the station: the device object puts codes in, and the consumer takes
    // them out through the same object.
    FilaLeitor& fila = estacao.vRetornoComPortLeitor;
    fila.setCapacidade(2);
    // Of the four texts, the first loses its control characters, the blank one takes no place, the
    // third fills the queue of two, and the fourth is refused.
    for (const char* c : {"\x02primeiro\r", " ", "segundo", "terceiro"})
        d.DataPacketLeitorPacket(QString::fromLatin1(c));
    const QDeadlineTimer prazo(5000);
    // The log line is delivered through the event loop, so events are processed until it arrives
    // or 5 seconds pass.
    while (log.isEmpty() && !prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().endsWith(
        QStringLiteral("Código do leitor recusado: fila de códigos cheia (2): terceiro")));
    QString codigo;
    const auto nunca = [] {
        return false;
    };
    ASSERT_TRUE(fila.proximo(codigo, nunca));
    EXPECT_EQ(codigo, QStringLiteral("primeiro"));
    ASSERT_TRUE(fila.proximo(codigo, nunca));
    EXPECT_EQ(codigo, QStringLiteral("segundo"));
    // Two takes empty the queue, so the refused code was not kept for later and the blank one left
    // no entry.
    EXPECT_EQ(fila.tamanho(), 0);
}
