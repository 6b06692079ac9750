// Raw printer output through the printer simulator over loopback and a private CUPS whose
// raw queue forwards to it: the bytes that arrive are compared exactly.

#include "labels/Impressora.h"
#include "CupsPrivado.h"
#include "ImpressoraSimulada.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zenta::labels;
using zenta::test::CupsPrivado;
using zenta::test::ImpressoraSimulada;

namespace {

const QString kSim = QStringLiteral(ZENTA_SIM_DIR);

QString arquivoDeTresLinhas(const QTemporaryDir& dir) {
    const QString nome = dir.filePath(QStringLiteral("etiqueta_1"));
    QFile f(nome);
    f.open(QIODevice::WriteOnly);
    f.write("^XA\n^FDCaixa 1^FS\n^XZ\n");
    return nome;
}

TEST(ImpressoraRede, TextArrivesAsUtf8FollowedByCrLfAndBlanksAreNotSent) {
    ImpressoraSimulada impressora(kSim);
    EnviarDadosImpressora(QStringLiteral("   "), impressora.alvo());
    EnviarDadosImpressora(QString::fromUtf8("^XA^FDCoração 1,250 kg^FS^XZ"), impressora.alvo());
    ASSERT_TRUE(impressora.esperaTrabalhos(1));
    EXPECT_EQ(impressora.trabalhos(),
              QList<QByteArray>{QString::fromUtf8("^XA^FDCoração 1,250 kg^FS^XZ\r\n").toUtf8()});
}

TEST(ImpressoraRede, APrinterThatRefusesFailsWithTheOpeningMessage) {
    ImpressoraSimulada impressora(kSim, {QStringLiteral("--refuse")});
    try {
        EnviarDadosImpressora(QStringLiteral("^XA^XZ"), impressora.alvo());
        FAIL() << "a refused label counted as printed";
    } catch (const ErroImpressora& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Problemas ao abrir a porta ") + impressora.alvo() +
                                    QStringLiteral(" da impressora !"));
    }
}

TEST(ImpressoraRede, ASlowPrinterStillGetsTheWholeLabel) {
    ImpressoraSimulada impressora(kSim, {QStringLiteral("--slow"), QStringLiteral("300")});
    const QByteArray grande(256 * 1024, 'Z');
    EnviarDadosImpressora(QString::fromLatin1(grande), impressora.alvo());
    ASSERT_TRUE(impressora.esperaTrabalhos(1));
    EXPECT_EQ(impressora.trabalhos().value(0), grande + "\r\n");
}

TEST(ImpressoraArquivo, APortNameMapsToItsDeviceAndTheFileArrivesAsOneLine) {
    ImpressoraSimulada impressora(kSim);
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("zenta.ini"));
    {
        QFile f(config);
        f.open(QIODevice::WriteOnly);
        f.write("[impressoras]\nLPT1=" + impressora.alvo().toUtf8() + "\n");
    }
    qputenv("ZENTA_SETTINGS", config.toLocal8Bit());
    const ResultadoArquivo r = ImprimirArquivo(arquivoDeTresLinhas(dir), QStringLiteral("LPT1"));
    qunsetenv("ZENTA_SETTINGS");
    EXPECT_FALSE(r.falhou) << r.mensagem.toStdString();
    ASSERT_TRUE(impressora.esperaTrabalhos(1));
    EXPECT_EQ(impressora.trabalhos(), QList<QByteArray>{"^XA^FDCaixa 1^FS^XZ\r\n"});
}

TEST(ImpressoraArquivo, MissingFileFailsSilentlyAndUnwritablePathSaysWhichPort) {
    QTemporaryDir dir;
    EXPECT_EQ(
        ImprimirArquivo(dir.filePath(QStringLiteral("nao_existe")), QStringLiteral("x")).falhou,
        true);
    const QString porta = dir.filePath(QStringLiteral("sem/pasta/lpt"));
    const ResultadoArquivo r = ImprimirArquivo(arquivoDeTresLinhas(dir), porta);
    EXPECT_TRUE(r.falhou);
    EXPECT_EQ(r.mensagem, QStringLiteral("Problemas ao abrir a porta ") + porta +
                              QStringLiteral(" da impressora !"));
}

TEST(ImpressoraArquivo, LowerCaseTsprnIsAFilePath) {
    QTemporaryDir dir;
    const QString antes = QDir::currentPath();
    QDir::setCurrent(dir.path());
    EnviarDadosImpressora(QStringLiteral("^XA^XZ"), QStringLiteral("tsprn"));
    QDir::setCurrent(antes);
    QFile f(dir.filePath(QStringLiteral("tsprn")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("^XA^XZ\r\n"));
}

// Spooler paths: a private CUPS with a raw queue named "Generic_Raw" forwarding to the
// simulator.
class ImpressoraCups : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_impressora = new ImpressoraSimulada(kSim);
        s_cups = new CupsPrivado;
        if (!s_cups->inicia(s_impressora->alvo(), &s_motivo)) {
            delete s_cups;
            s_cups = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete s_cups;
        delete s_impressora;
    }
    void SetUp() override {
        if (!s_cups)
            GTEST_SKIP() << s_motivo.toStdString();
        m_antes = static_cast<int>(s_impressora->trabalhos().size());
    }
    QList<QByteArray> novos(int n) {
        EXPECT_TRUE(s_impressora->esperaTrabalhos(m_antes + n));
        return s_impressora->trabalhos().mid(m_antes);
    }

    static inline ImpressoraSimulada* s_impressora = nullptr;
    static inline CupsPrivado* s_cups = nullptr;
    static inline QString s_motivo;
    int m_antes = 0;
};

TEST_F(ImpressoraCups, GenericInAnyCaseIsARawJobOnTheQueueNamedLikeIt) {
    EnviarDadosImpressora(QStringLiteral("^XA^FDgeneric^FS^XZ"), QStringLiteral("generic"));
    EXPECT_EQ(novos(1), QList<QByteArray>{"^XA^FDgeneric^FS^XZ"});
    EXPECT_EQ(impressoraAtual(), QStringLiteral("Generic_Raw"));
}

TEST_F(ImpressoraCups, TsprnIsARawJobOnTheCurrentPrinter) {
    EnviarDadosImpressora(QStringLiteral("^XA^XZ"), QStringLiteral("TSPRN"));
    EXPECT_EQ(novos(1), QList<QByteArray>{"^XA^XZ\r\n"});
}

TEST_F(ImpressoraCups, AFileSubmittedAsAJobKeepsItsLines) {
    QTemporaryDir dir;
    QString mensagem;
    EXPECT_EQ(ImprimirArquivoSpooler(arquivoDeTresLinhas(dir), QString(), &mensagem), 0)
        << mensagem.toStdString();
    EXPECT_EQ(novos(1), QList<QByteArray>{"^XA\n^FDCaixa 1^FS\n^XZ\n"});
}

TEST_F(ImpressoraCups, AQueueThatRejectsJobsIsAFailureNotAPrintedLabel) {
    ASSERT_TRUE(s_cups->lp(QStringLiteral("cupsreject"), {QStringLiteral("Generic_Raw")}));
    EXPECT_THROW(ImprimirRawSpooler(QStringLiteral("Generic"), "^XA^XZ"), ErroImpressora);
    QTemporaryDir dir;
    QString mensagem;
    EXPECT_NE(ImprimirArquivoSpooler(arquivoDeTresLinhas(dir), QString(), &mensagem), 0);
    EXPECT_TRUE(mensagem.startsWith(
        QStringLiteral("Problemas ao adicionar a impressão na fila de Impressão!")));
    ASSERT_TRUE(s_cups->lp(QStringLiteral("cupsaccept"), {QStringLiteral("Generic_Raw")}));
}

} // namespace
