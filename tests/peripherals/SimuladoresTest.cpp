// The scale and reader simulators reached the way the station reaches real devices: a serial
// port on a pseudo-terminal with the record's settings, and a TCP connection.

#include "Simulador.h"
#include "peripherals/Balanca.h"
#include "peripherals/ConfiguracaoSerial.h"
#include "peripherals/PacketFramer.h"
#include "sim/ScaleFrames.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace zenta::peripherals;
using zenta::sim::ScaleFrameFormat;
using zenta::sim::ScaleLayout;
using zenta::test::Simulador;

namespace {

// Upper limit for connecting and for each reading loop. The loops wait in steps of 200 ms, so they
// notice the deadline even when no data comes.
constexpr int kPrazoMs = 10000;

// The window's packet handler keeps the text without surrounding blanks and control
// characters.
QString aparado(const QString& s) {
    // Code 32 and below covers the blank and control characters such as STX (2) and CR (13). If
    // nothing else is in the text, i reaches f, the second loop stops at once and the result is
    // empty.
    qsizetype i = 0;
    qsizetype f = s.size();
    while (i < f && s.at(i).unicode() <= 32)
        ++i;
    while (f > i && s.at(f - 1).unicode() <= 32)
        --f;
    return s.mid(i, f - i);
}

// One decoded reading, kept so that the path to the stable weight can be checked afterwards.
struct Leitura {
    double peso;
    bool estavel;
};

// argumentos and formato describe the same frame twice, once for the simulator's command line and
// once for the decoder. They must agree: "--width 7 --decimal-point" goes with a format of width 7
// and a decimal point.
struct LayoutSerial {
    std::string nome;
    QStringList argumentos;
    ScaleFrameFormat formato;
    double esperado;
};

// Fields not set here keep the defaults of ScaleFrameFormat.
ScaleFrameFormat formato(ScaleLayout layout, int largura, bool ponto) {
    ScaleFrameFormat f;
    f.layout = layout;
    f.width = largura;
    f.decimalPoint = ponto;
    return f;
}

void PrintTo(const LayoutSerial& l, std::ostream* os) {
    *os << l.nome;
}

class SimuladorSerialBalanca : public ::testing::TestWithParam<LayoutSerial> {};

// Follows a weight along the whole serial path: simulator, pseudo-terminal, QSerialPort,
// PacketFramer, trimming and TBalanca. It stops at the first reading that is both stable and equal
// to the expected weight.
TEST_P(SimuladorSerialBalanca, PesoEstavelPelaPortaSerial) {
    const LayoutSerial& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("ttyBalanca"));
    // The options common to all layouts come first and those of the case are appended.
    Simulador sim(QStringLiteral(ZENTA_SIM_SERIAL),
                  QStringList{QStringLiteral("--link"), link, QStringLiteral("--rate"),
                              QStringLiteral("100"), QStringLiteral("--unstable"),
                              QStringLiteral("3"), QStringLiteral("--stable"),
                              QStringLiteral("1000")} +
                      c.argumentos);
    const QString escravo = sim.primeiraLinha();
    // If the simulator fails to start or stays silent, the line is empty and the test ends here
    // instead of in a confusing open error.
    ASSERT_TRUE(escravo.startsWith(QStringLiteral("/dev/"))) << escravo.toStdString();
    ASSERT_TRUE(QFile::exists(link));

    // The station's settings for this scale item: STX ... CR frames at 9600 8N1.
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.PortaComunicacao = link;
    p.BitsSegundos = 9600;
    p.BitsDados = 8;
    p.BitsParada = 1;
    p.Paridade = ppNenhum;
    p.CaracterInicio = 2;
    p.CaracterFim = 13;

    QSerialPort porta;
    // The settings may be applied while the port is closed; QSerialPort keeps them and uses them
    // when it opens.
    ASSERT_TRUE(AplicarConfiguracaoSerial(porta, ConfiguracaoSerialBalanca(p)));
    ASSERT_TRUE(porta.open(QIODevice::ReadWrite)) << porta.errorString().toStdString();
    // Discards what arrived before the loop starts, so the first bytes read may come from the
    // middle of a frame.
    porta.clear();

    PacketFramer framer;
    // The record stores the frame characters as codes, while the framer wants strings, so 2 and 13
    // each become a string of one character.
    framer.setStartString(QString(QChar(p.CaracterInicio)));
    framer.setStopString(QString(QChar(p.CaracterFim)));
    TBalanca balanca;
    zenta::sim::configureDecoder(c.formato, balanca);

    std::vector<Leitura> leituras;
    const QDeadlineTimer prazo(kPrazoMs);
    bool achou = false;
    // There is no event loop here; waitForReadyRead does the reading itself. One read may bring
    // part of a frame or several frames, and for that reason the framer object lives outside the
    // loop and keeps its state between reads.
    while (!achou && !prazo.hasExpired()) {
        if (!porta.waitForReadyRead(200))
            continue;
        for (const QString& pacote : framer.feed(porta.readAll())) {
            balanca.processarString(aparado(pacote));
            // A packet that yields no reading is skipped, so a leftover weight is not recorded a
            // second time.
            if (!balanca.StringProcessada())
                continue;
            leituras.push_back({balanca.Peso(), balanca.PesoEstavel()});
            // The comparison is exact, so decoding has to give the very double written in the
            // case, for example 12.345.
            achou = balanca.Peso() == c.esperado && balanca.PesoEstavel();
            // Leaves the remaining packets unread, which makes the match the last entry in
            // leituras. The check after the loop relies on that when it skips the last entry.
            if (achou)
                break;
        }
    }
    ASSERT_TRUE(achou) << leituras.size() << " readings, none stable at the weight";
    // The settling readings before it are lighter than the box.
    for (std::size_t i = 0; i + 1 < leituras.size(); ++i)
        EXPECT_LT(leituras[i].peso, c.esperado) << "reading " << i;
}

// Covers each layout at least once. FixoEmPedacos sends its frames in pieces of 2, so they have to
// be put together again from many small reads.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SimuladorSerialBalanca,
    ::testing::Values(
        LayoutSerial{"Fixo",
                     {QStringLiteral("--weights"), QStringLiteral("12.345")},
                     formato(ScaleLayout::Fixed, 6, false),
                     12.345},
        LayoutSerial{"FixoEmPedacos",
                     {QStringLiteral("--weights"), QStringLiteral("8.5"), QStringLiteral("--chunk"),
                      QStringLiteral("2"), QStringLiteral("--width"), QStringLiteral("7"),
                      QStringLiteral("--decimal-point")},
                     formato(ScaleLayout::Fixed, 7, true),
                     8.5},
        LayoutSerial{"Sequencia",
                     {QStringLiteral("--layout"), QStringLiteral("sequence"),
                      QStringLiteral("--weights"), QStringLiteral("5"), QStringLiteral("--width"),
                      QStringLiteral("5"), QStringLiteral("--decimal-point")},
                     formato(ScaleLayout::Sequence, 5, true),
                     5.0},
        LayoutSerial{"Protocolo2",
                     {QStringLiteral("--layout"), QStringLiteral("protocol2"),
                      QStringLiteral("--weights"), QStringLiteral("12.5")},
                     formato(ScaleLayout::Protocol2, 6, false),
                     12.5}),
    [](const auto& caso) { return caso.param.nome; });

TEST(SimuladorSerialLeitor, CodigosChegamComoPacotes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList codigos{QStringLiteral("0000123450000000042R1 03%"),
                              QStringLiteral("0000123450000000043R1 12%")};
    QFile arquivo(dir.filePath(QStringLiteral("codigos.txt")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(codigos.join(QLatin1Char('\n')).toLatin1() + '\n');
    // Closed before the simulator starts, so that the buffered codes are on disk when it reads
    // them.
    arquivo.close();
    const QString link = dir.filePath(QStringLiteral("ttyLeitor"));
    Simulador sim(QStringLiteral(ZENTA_SIM_SERIAL),
                  {QStringLiteral("--mode"), QStringLiteral("reader"), QStringLiteral("--link"),
                   link, QStringLiteral("--file"), arquivo.fileName(),
                   QStringLiteral("--stop-text"), QStringLiteral("\\r\\n"),
                   QStringLiteral("--interval-ms"), QStringLiteral("50")});
    ASSERT_FALSE(sim.primeiraLinha().isEmpty());

    TParametrizacaoPeriferico p;
    p.PortaComunicacaoLeitor = link;
    p.BitsSegundosLeitor = 1200; // a reader takes every rate the scale does
    p.BitsDadosLeitor = 8;
    p.BitsParadaLeitor = 1;
    p.ParidadeLeitor = ppNenhum;
    p.StringFimLeitor = QStringLiteral("\r\n");
    QSerialPort porta;
    AplicarConfiguracaoSerial(porta, ConfiguracaoSerialLeitor(p));
    ASSERT_TRUE(porta.open(QIODevice::ReadWrite)) << porta.errorString().toStdString();
    EXPECT_EQ(porta.baudRate(), 1200);

    PacketFramer framer;
    // StringInicioLeitor is not set above, so the framer works with the record's initial value and
    // the CR LF stop string.
    framer.setStartString(p.StringInicioLeitor);
    framer.setStopString(p.StringFimLeitor);
    QStringList recebidos;
    const QDeadlineTimer prazo(kPrazoMs);
    // Stops as soon as as many packets as codes have arrived. A lost packet makes the loop run to
    // the deadline, and the comparison below then shows which one is missing.
    while (recebidos.size() < codigos.size() && !prazo.hasExpired()) {
        if (porta.waitForReadyRead(200))
            recebidos += framer.feed(porta.readAll());
    }
    EXPECT_EQ(recebidos, codigos);
}

TEST(SimuladorBalancaTcp, QuadrosRemontadosDoFluxo) {
    // Two weights, each with one unstable and three stable frames, sent in pieces of 3 so that
    // frames are split across reads.
    Simulador sim(QStringLiteral(ZENTA_SIM_SCALE_TCP),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--weights"),
                   QStringLiteral("7.5,3.25"), QStringLiteral("--unstable"), QStringLiteral("1"),
                   QStringLiteral("--stable"), QStringLiteral("3"), QStringLiteral("--chunk"),
                   QStringLiteral("3"), QStringLiteral("--rate"), QStringLiteral("200")});
    const QString endereco = sim.primeiraLinha();
    const qsizetype doisPontos = endereco.lastIndexOf(QLatin1Char(':'));
    ASSERT_GT(doisPontos, 0) << endereco.toStdString();

    QTcpSocket socket;
    socket.connectToHost(endereco.left(doisPontos), endereco.mid(doisPontos + 1).toUShort());
    ASSERT_TRUE(socket.waitForConnected(kPrazoMs)) << socket.errorString().toStdString();

    TBalanca balanca;
    // The default format matches a simulator started without layout options. No PacketFramer is
    // involved here: geraStringLeitura cuts the frames out of the stream.
    zenta::sim::configureDecoder(ScaleFrameFormat{}, balanca, true);
    std::vector<double> estaveis;
    const QDeadlineTimer prazo(kPrazoMs);
    while (estaveis.size() < 2 && !prazo.hasExpired()) {
        if (!socket.waitForReadyRead(200))
            continue;
        // Latin-1 turns every byte into exactly one character, so control characters survive and a
        // frame can be cut at any byte. The text is handed over once; the later calls pass an
        // empty string just to fetch the frames still buffered.
        QString recebido = QString::fromLatin1(socket.readAll());
        // Every frame buffered so far, one per call.
        for (QString quadro = balanca.geraStringLeitura(recebido); !quadro.isEmpty();
             quadro = balanca.geraStringLeitura(QString())) {
            balanca.processarString(quadro);
            // Repeated frames of one weight count once: stable readings of 7.5, 7.5, 7.5 and 3.25
            // leave 7.5 and 3.25. The empty check has to come first, because back() on an empty
            // vector is undefined.
            if (balanca.PesoEstavel() && (estaveis.empty() || estaveis.back() != balanca.Peso()))
                estaveis.push_back(balanca.Peso());
        }
    }
    EXPECT_EQ(estaveis, (std::vector<double>{7.5, 3.25}));
}

} // namespace
