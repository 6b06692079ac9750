// Raw printer output through the printer simulator over loopback and a private CUPS whose
// raw queue forwards to it: the bytes that arrive are compared exactly.

#include "labels/Impressora.h"
#include "ConfigImpressorasTeste.h"
#include "CupsPrivado.h"
#include "ImpressoraSimulada.h"
#include "PortaFechada.h"
#include "labels/EstadoHost.h"
#include "labels/ImpressoraRede.h"

#include <QDir>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zenta::labels;
using zenta::test::ConfigTeste;
using zenta::test::CupsPrivado;
using zenta::test::ImpressoraSimulada;
using zenta::test::PortaFechada;

namespace {

// QStringLiteral works at compile time, so the build must define ZENTA_SIM_DIR as a string
// literal.
const QString kSim = QStringLiteral(ZENTA_SIM_DIR);

// The three lines end in a bare LF, which tells the two file paths apart: ImprimirArquivo joins
// them into one line, ImprimirArquivoSpooler sends them unchanged. QFile closes when the function
// returns, so the text is on disk before the caller uses the name. The file lives only as long as
// dir.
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
    // The whole list is compared, so a job made from the blank text would show up as an extra
    // entry. Each accented letter takes two bytes in UTF-8, and the CR LF is added by the send.
    EXPECT_EQ(impressora.trabalhosAteOSentinela(),
              QList<QByteArray>{QString::fromUtf8("^XA^FDCoração 1,250 kg^FS^XZ\r\n").toUtf8()});
}

TEST(ImpressoraRede, APrinterThatRefusesFailsWithTheOpeningMessage) {
    const PortaFechada desligada;
    // Port 0 is no usable port, so a refusal there would say nothing about a printer that is
    // switched off.
    ASSERT_NE(desligada.porta(), 0);
    const QString alvo = QStringLiteral("socket://127.0.0.1:%1").arg(desligada.porta());
    try {
        EnviarDadosImpressora(QStringLiteral("^XA^XZ"), alvo);
        // Without this line a send that returns normally would skip the catch block and the test
        // would pass.
        FAIL() << "a refused label counted as printed";
    } catch (const ErroImpressora& e) {
        // The message quotes the target exactly as the caller gave it, scheme and port included.
        EXPECT_EQ(e.mensagem(), QStringLiteral("Problemas ao abrir a porta ") + alvo +
                                    QStringLiteral(" da impressora !"));
    }
}

TEST(ImpressoraRede, ASlowPrinterStillGetsTheWholeLabel) {
    ImpressoraSimulada impressora(kSim, {QStringLiteral("--slow"), QStringLiteral("300")});
    // 256 * 1024 is 262144 bytes, so the one expected job has 262146 with its CR LF. A send that
    // gave up early or split the label would not match.
    const QByteArray grande(256 * 1024, 'Z');
    EnviarDadosImpressora(QString::fromLatin1(grande), impressora.alvo());
    EXPECT_EQ(impressora.trabalhosAteOSentinela(), QList<QByteArray>{grande + "\r\n"});
}

TEST(ImpressoraArquivo, APortNameMapsToItsDeviceAndTheFileArrivesAsOneLine) {
    ImpressoraSimulada impressora(kSim);
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("zenta.ini"));
    {
        // The inner block ends the life of f, which flushes and closes the ini before
        // ZENTA_SETTINGS points to it.
        QFile f(config);
        f.open(QIODevice::WriteOnly);
        f.write("[impressoras]\nLPT1=" + impressora.alvo().toUtf8() + "\n");
    }
    // The environment belongs to the whole process, so the variable is removed right after the
    // call; otherwise later tests would look for an ini in a directory that is gone.
    qputenv("ZENTA_SETTINGS", config.toLocal8Bit());
    const ResultadoArquivo r = ImprimirArquivo(arquivoDeTresLinhas(dir), QStringLiteral("LPT1"));
    qunsetenv("ZENTA_SETTINGS");
    EXPECT_FALSE(r.falhou) << r.mensagem.toStdString();
    // The line breaks inside the file are dropped and one CR LF is added: "^XA\n^FDCaixa
    // 1^FS\n^XZ\n" arrives as "^XA^FDCaixa 1^FS^XZ\r\n".
    EXPECT_EQ(impressora.trabalhosAteOSentinela(), QList<QByteArray>{"^XA^FDCaixa 1^FS^XZ\r\n"});
}

TEST(ImpressoraArquivo, MissingFileFailsSilentlyAndUnwritablePathSaysWhichPort) {
    QTemporaryDir dir;
    EXPECT_EQ(
        ImprimirArquivo(dir.filePath(QStringLiteral("nao_existe")), QStringLiteral("x")).falhou,
        true);
    // The path is absolute, so it is not refused as an unmapped name; it fails because the folders
    // sem/pasta do not exist. ImprimirArquivo hands back the failure in its result, with the same
    // text that EnviarDadosImpressora throws for a port it cannot open.
    const QString porta = dir.filePath(QStringLiteral("sem/pasta/lpt"));
    const ResultadoArquivo r = ImprimirArquivo(arquivoDeTresLinhas(dir), porta);
    EXPECT_TRUE(r.falhou);
    EXPECT_EQ(r.mensagem, QStringLiteral("Problemas ao abrir a porta ") + porta +
                              QStringLiteral(" da impressora !"));
}

// A name that is neither mapped, nor an absolute path, nor a file: name would be a file in
// the working folder that counts as a printed label: it is refused like an unmapped port.
class NomeSemMapeamento : public ::testing::TestWithParam<const char*> {};

TEST_P(NomeSemMapeamento, IsRefusedAndNeverBecomesAFile) {
    QTemporaryDir dir;
    const QString antes = QDir::currentPath();
    // A relative name would be created in the working folder, so the test moves into an empty one
    // where a stray file is sure to be noticed.
    QDir::setCurrent(dir.path());
    const QString porta = QString::fromLatin1(GetParam());
    try {
        EnviarDadosImpressora(QStringLiteral("^XA^XZ"), porta);
        // ADD_FAILURE lets the test go on, where FAIL would return at once and leave the process
        // in the temporary folder for the tests that follow.
        ADD_FAILURE() << "a label to an unmapped name counted as sent";
    } catch (const ErroImpressora& e) {
        EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("A porta ") + porta +
                                            QStringLiteral(" da impressora não está configurada")))
            << e.mensagem().toStdString();
    }
    // The working folder is shared by the whole process and must be put back before dir is
    // removed.
    QDir::setCurrent(antes);
    // Without NoDotAndDotDot the entries "." and ".." would count and the folder would never be
    // empty.
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
}

// "tsprn" in lower case is refused like the others, while ImpressoraCups sends to "TSPRN" in
// capitals. "etiqueta.prn" is refused because a relative file name needs the "file:" prefix.
INSTANTIATE_TEST_SUITE_P(, NomeSemMapeamento,
                         ::testing::Values("NUL", "USB001", "C:\\x.txt", "tsprn", "etiqueta.prn"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             std::string nome(i.param);
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "C:\x.txt" becomes "C__x_txt". The cast matters because
                             // isalnum is undefined for a negative char.
                             for (char& c : nome)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return nome;
                         });

TEST(ImpressoraArquivo, AnAbsolutePathOrAFileNameIsWrittenAndABlankTextIsNoLabel) {
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("etiqueta.prn"));
    EXPECT_EQ(EnviarDadosImpressora(QStringLiteral("^XA^FD1^FS^XZ"), caminho),
              EstadoEtiqueta::Impressa);
    // The "file:" prefix is not part of the name: this label goes to the same file as the one
    // before.
    EXPECT_EQ(
        EnviarDadosImpressora(QStringLiteral("^XA^FD2^FS^XZ"), QStringLiteral("file:") + caminho),
        EstadoEtiqueta::Impressa);
    // A blank text is reported through the return value, not by an exception, and leaves the file
    // as it was.
    EXPECT_EQ(EnviarDadosImpressora(QStringLiteral("   "), caminho), EstadoEtiqueta::Falhou);
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only the second label is left, so each send replaces the file's contents instead of
    // appending to them.
    EXPECT_EQ(f.readAll(), QByteArray("^XA^FD2^FS^XZ\r\n"));
    EXPECT_THROW(EnviarDadosImpressora(QStringLiteral("^XA^XZ"), QString()), ErroImpressora);
}

// ---- the host status answer, parsed on its own

QByteArray resposta(const char* a, const char* b) {
    // Builds three frames, each between the bytes 0x02 and 0x03 and followed by CR LF; the third
    // is the same in every case. The literals are split after \x02 because a hex escape takes all
    // the hex digits that follow: "\x021234" would be read as one oversized character.
    return QByteArray("\x02") + a + "\x03\r\n\x02" + b +
           "\x03\r\n\x02"
           "1234,0\x03\r\n";
}

struct CasoStatus {
    const char* nome;
    QByteArray resposta;
    // False when LerEstadoHost must return no value; motivo and ocupada are then not compared.
    bool valido;
    const char* motivo; // empty: the printer can print
    bool ocupada;
};

// GoogleTest finds this overload by the type's namespace and prints the case name in failures
// instead of a dump of the bytes.
void PrintTo(const CasoStatus& c, std::ostream* os) {
    *os << c.nome;
}

class StatusHost : public ::testing::TestWithParam<CasoStatus> {};

TEST_P(StatusHost, TheAnswerGivesTheFaultTheOperatorMustClear) {
    const CasoStatus& c = GetParam();
    const auto e = LerEstadoHost(c.resposta);
    ASSERT_EQ(e.has_value(), c.valido);
    // An answer that could not be parsed has no state to look at, and dereferencing the empty
    // optional would be undefined.
    if (!e)
        return;
    EXPECT_EQ(e->motivoFalha(), QString::fromUtf8(c.motivo));
    EXPECT_EQ(e->ocupada(), c.ocupada);
}

// The cases differ from Ready in a few comma-separated fields. In the first frame the second field
// gives paper out, the third pause and the sixth a full buffer; in the second frame the third
// gives head open and the fourth ribbon out. StillPrinting has 001 in the fifth field of the first
// frame and 00000002 in the ninth of the second: busy, but no fault. With head and paper flagged
// together, the head is reported. An answer with only two frames is rejected.
INSTANTIATE_TEST_SUITE_P(
    , StatusHost,
    ::testing::Values(
        CasoStatus{"Ready",
                   resposta("030,0,0,1234,000,0,0,0,000,0,0,0", "001,0,0,0,1,2,6,0,00000000,1,000"),
                   true, "", false},
        CasoStatus{"PaperOut",
                   resposta("030,1,0,1234,000,0,0,0,000,0,0,0", "001,0,0,0,1,2,6,0,00000000,1,000"),
                   true, "Impressora sem papel", false},
        CasoStatus{"Paused",
                   resposta("030,0,1,1234,000,0,0,0,000,0,0,0", "001,0,0,0,1,2,6,0,00000000,1,000"),
                   true, "Impressora em pausa", false},
        CasoStatus{"HeadOpenWinsOverPaperOut",
                   resposta("030,1,0,1234,000,0,0,0,000,0,0,0", "001,0,1,0,1,2,6,0,00000000,1,000"),
                   true, "Cabeça de impressão aberta", false},
        CasoStatus{"RibbonOut",
                   resposta("030,0,0,1234,000,0,0,0,000,0,0,0", "001,0,0,1,1,2,6,0,00000000,1,000"),
                   true, "Impressora sem fita", false},
        CasoStatus{"BufferFull",
                   resposta("030,0,0,1234,000,1,0,0,000,0,0,0", "001,0,0,0,1,2,6,0,00000000,1,000"),
                   true, "Memória da impressora cheia", false},
        CasoStatus{"StillPrinting",
                   resposta("030,0,0,1234,001,0,0,0,000,0,0,0", "001,0,0,0,1,2,6,0,00000002,1,000"),
                   true, "", true},
        CasoStatus{"TwoFramesOnly",
                   QByteArray("\x02"
                              "030,0,0,1234,000,0,0,0,000,0,0,0\x03\r\n\x02"
                              "001\x03"),
                   false, "", false},
        CasoStatus{"NotAStatus", resposta("hello", "world"), false, "", false},
        CasoStatus{"Nothing", QByteArray(), false, "", false}),
    [](const ::testing::TestParamInfo<CasoStatus>& i) { return std::string(i.param.nome); });

// ---- Windows port names

TEST(PortaWindows, AnUnmappedWindowsPortIsRefusedNamingTheSettingAndNeverBecomesAFile) {
    QTemporaryDir dir;
    // The ini does have an [impressoras] section, but it maps only LPT2, so none of the names
    // tried below is found in it.
    ConfigTeste config("[impressoras]\nLPT2=/dev/null\n");
    const QString antes = QDir::currentPath();
    QDir::setCurrent(dir.path());
    for (const char* porta : {"LPT1", "lpt1", "PRN", "COM3", "\\\\servidor\\zebra"}) {
        SCOPED_TRACE(porta);
        try {
            EnviarDadosImpressora(QStringLiteral("^XA^XZ"), QString::fromLatin1(porta));
            // The loop goes on to the remaining ports after a failure, and the working folder is
            // still restored at the end.
            ADD_FAILURE() << "an unmapped port counted as printed";
        } catch (const ErroImpressora& e) {
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("[impressoras]")));
            EXPECT_TRUE(e.mensagem().contains(QString::fromLatin1(porta)));
            // The operator needs three things to solve this, and the message must carry all of
            // them: the section, the port asked for and the path of the ini in use.
            EXPECT_TRUE(e.mensagem().contains(config.arquivo()));
        }
    }
    QDir::setCurrent(antes);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

TEST(PortaWindows, AMappingMatchesThePortNameInAnyCase) {
    ImpressoraSimulada impressora(kSim);
    // Each pair is the name written in the ini and the name the caller asks for. They differ only
    // in case, in both directions, and the last is a network share with backslashes in its key.
    const struct {
        const char* mapeada;
        const char* pedida;
    } casos[] = {
        {"LPT1", "lpt1"}, {"lpt3", "LPT3"}, {"\\\\servidor\\zebra", "\\\\SERVIDOR\\Zebra"}};
    int n = 0;
    QList<QByteArray> esperados;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pedida);
        // A new ini for each pair holds just that one mapping, so a match cannot come from an
        // earlier pair.
        ConfigTeste config("[impressoras]\n" + QByteArray(c.mapeada) + "=" +
                           impressora.alvo().toUtf8() + "\n");
        // The number makes each label different (^FD1, ^FD2, ^FD3), so the final comparison shows
        // a label that was lost, sent twice or out of order.
        const QString zpl = QStringLiteral("^XA^FD%1^FS^XZ").arg(++n);
        EXPECT_EQ(EnviarDadosImpressora(zpl, QString::fromLatin1(c.pedida)),
                  EstadoEtiqueta::Impressa);
        esperados.append(zpl.toUtf8() + "\r\n");
    }
    EXPECT_EQ(impressora.trabalhosAteOSentinela(), esperados);
}

// ---- a network printer, asked its status before and after the label

struct CasoRede {
    const char* nome;
    QStringList opcoes;
    const char* motivo; // empty: no failure
    // Compared only when the send returns. In the cases with a motivo the exception comes first,
    // so their Falhou is not checked.
    EstadoEtiqueta estado;
    int trabalhos; // labels the printer stored
};

void PrintTo(const CasoRede& c, std::ostream* os) {
    *os << c.nome;
}

class ImpressoraStatus : public ::testing::TestWithParam<CasoRede> {};

TEST_P(ImpressoraStatus, OnlyAConfirmedLabelIsPrinted) {
    const CasoRede& c = GetParam();
    ConfigTeste config("[impressoras]\ntimeout_ms=1500\nstatus_ms=400\n");
    ImpressoraSimulada impressora(kSim, c.opcoes);
    const QString zpl = QStringLiteral("^XA^FDCaixa 7^FS^XZ");
    try {
        EXPECT_EQ(EnviarDadosImpressora(zpl, impressora.alvo()), c.estado);
        // Reached only when nothing was thrown, which is right only for the cases with an empty
        // motivo.
        EXPECT_STREQ(c.motivo, "") << "the label did not fail";
    } catch (const ErroImpressora& e) {
        // This check is needed because startsWith accepts an empty prefix: an unexpected exception
        // in a case with no motivo would otherwise pass the next line.
        EXPECT_NE(QString::fromUtf8(c.motivo), QString()) << e.mensagem().toStdString();
        EXPECT_TRUE(e.mensagem().startsWith(QString::fromUtf8(c.motivo)))
            << e.mensagem().toStdString();
    }
    // A printer that never reads stores nothing, the sentinel included.
    if (!c.opcoes.contains(QStringLiteral("--hold"))) {
        // The list holds c.trabalhos copies of the label. For a printer with a fault it is empty,
        // so the label was held back and not merely reported as failed.
        EXPECT_EQ(impressora.trabalhosAteOSentinela(),
                  QList<QByteArray>(c.trabalhos, zpl.toUtf8() + "\r\n"));
    }
}

// A fault reported by the printer throws and nothing is stored. When the printer gives no answer,
// never reads or drops the connection, the outcome is NaoConfirmada instead. That holds whether
// the label was stored, as in NoStatusAnswer (1 job), or not, as in ResetMidJob (0 jobs), because
// the sender cannot tell the two apart.
INSTANTIATE_TEST_SUITE_P(
    , ImpressoraStatus,
    ::testing::Values(
        CasoRede{"Ready", {}, "", EstadoEtiqueta::Impressa, 1},
        CasoRede{"PaperOut",
                 {"--status", "paper-out"},
                 "Impressora sem papel",
                 EstadoEtiqueta::Falhou,
                 0},
        CasoRede{"HeadOpen",
                 {"--status", "head-open"},
                 "Cabeça de impressão aberta",
                 EstadoEtiqueta::Falhou,
                 0},
        CasoRede{
            "Paused", {"--status", "paused"}, "Impressora em pausa", EstadoEtiqueta::Falhou, 0},
        CasoRede{"NoStatusAnswer", {"--no-status"}, "", EstadoEtiqueta::NaoConfirmada, 1},
        // The printer took the bytes: they may still print, so the label is not "failed".
        CasoRede{"NeverReads", {"--hold"}, "", EstadoEtiqueta::NaoConfirmada, 0},
        CasoRede{"ResetMidJob", {"--drop", "5"}, "", EstadoEtiqueta::NaoConfirmada, 0}),
    [](const ::testing::TestParamInfo<CasoRede>& i) { return std::string(i.param.nome); });

// A simulator started with no options confirms a ZPL label, as the Ready case above shows, so here
// it is the text and not the printer that leaves the result unconfirmed.
TEST(ImpressoraRede, TextThatIsNotZplIsSentWithoutStatusQueriesAndIsNotConfirmed) {
    ImpressoraSimulada impressora(kSim);
    EXPECT_EQ(EnviarDadosImpressora(QStringLiteral("CAIXA 1"), impressora.alvo()),
              EstadoEtiqueta::NaoConfirmada);
    EXPECT_EQ(impressora.trabalhosAteOSentinela(), QList<QByteArray>{"CAIXA 1\r\n"});
}

// ---- devices and files: bounded writes

TEST(ImpressoraDispositivo, ADeviceThatStopsTakingDataFailsWithinTheTimeLimit) {
    ConfigTeste config("[impressoras]\ntimeout_ms=300\n");
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("lp0"));
    // A FIFO stands in for a printer device: with no reader, opening it for writing blocks, or
    // fails at once in non-blocking mode.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Nobody reads: the device cannot even be opened for the label.
    EXPECT_THROW(EnviarDadosImpressora(QStringLiteral("^XA^XZ"), fifo), ErroImpressora);
    // A reader that never reads: the device's buffer fills and the write must give up.
    const int leitor = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    // With O_NONBLOCK the read end opens without waiting for a writer. A blocking open would hang
    // here, since the same thread does the writing later.
    ASSERT_GE(leitor, 0);
    try {
        // 512 KiB is far more than the 64 KiB a Linux pipe holds by default, so the write stalls
        // part of the way through. The message expected below is the one for sending, not the one
        // for opening the port.
        EnviarDadosImpressora(QString(512 * 1024, QLatin1Char('Z')), fifo);
        ADD_FAILURE() << "a label the device never took counted as printed";
    } catch (const ErroImpressora& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Problemas ao enviar dados para a impressora !"));
    }
    // A device that takes the label has not printed it yet: sent, not confirmed.
    char lixo[65536];
    // Empties the pipe so that the next label fits. The loop ends at 0, when no writer has the
    // FIFO open, or at -1, when there is nothing to read for now.
    while (::read(leitor, lixo, sizeof lixo) > 0) {
    }
    EXPECT_EQ(EnviarDadosImpressora(QStringLiteral("^XA^XZ"), fifo), EstadoEtiqueta::NaoConfirmada);
    ::close(leitor);
    // A regular file holds the whole label once it is written, so unlike the FIFO it counts as
    // printed.
    EXPECT_EQ(EnviarDadosImpressora(QStringLiteral("^XA^XZ"), dir.filePath(QStringLiteral("f"))),
              EstadoEtiqueta::Impressa);
}

// Spooler paths: a private CUPS with a raw queue named "Generic_Raw" forwarding to the
// simulator.
class ImpressoraCups : public ::testing::Test {
protected:
    // Runs once for the whole suite. The simulator comes first because the queue forwards to its
    // address. If CUPS does not start, s_cups stays null and s_motivo keeps the reason, which
    // SetUp uses to skip each test.
    static void SetUpTestSuite() {
        s_impressora = new ImpressoraSimulada(kSim);
        s_cups = new CupsPrivado;
        if (!s_cups->inicia(s_impressora->alvo(), &s_motivo)) {
            delete s_cups;
            s_cups = nullptr;
        }
    }
    // CUPS goes before the simulator it forwards to. Deleting a null s_cups is harmless when the
    // start failed.
    static void TearDownTestSuite() {
        delete s_cups;
        delete s_impressora;
    }
    void SetUp() override {
        if (!s_cups)
            GTEST_SKIP() << s_motivo.toStdString();
        // The simulator keeps the jobs of earlier tests, so each test notes how many there were
        // and looks only at those after them.
        m_antes = s_impressora->trabalhos().size();
    }
    // The jobs printed since the test began, up to a sentinel job queued now: CUPS prints a
    // queue's jobs in order, so a job the test queued, late or twice, comes before it.
    QList<QByteArray> novos() {
        EXPECT_TRUE(s_cups->enviaBruto(ImpressoraSimulada::kSentinela));
        const QList<QByteArray> r = s_impressora->trabalhosAntesDoSentinela(m_antes, 30000);
        // The extra 1 is the sentinel. With 3 jobs before and 1 new label, the next call starts
        // after 3 + 1 + 1 = 5.
        m_antes += r.size() + 1;
        return r;
    }

    // The pointers are static because the suite shares one printer and one CUPS, while GoogleTest
    // builds a new fixture object for each test.
    static inline ImpressoraSimulada* s_impressora = nullptr;
    static inline CupsPrivado* s_cups = nullptr;
    static inline QString s_motivo;
    qsizetype m_antes = 0;
};

// The bytes arrive without an added CR LF, unlike the TSPRN path, and the queue used is the
// current printer afterwards.
TEST_F(ImpressoraCups, GenericInAnyCaseIsARawJobOnTheQueueNamedLikeIt) {
    EnviarDadosImpressora(QStringLiteral("^XA^FDgeneric^FS^XZ"), QStringLiteral("generic"));
    EXPECT_EQ(novos(), QList<QByteArray>{"^XA^FDgeneric^FS^XZ"});
    EXPECT_EQ(impressoraAtual(), QStringLiteral("Generic_Raw"));
}

TEST_F(ImpressoraCups, TsprnIsARawJobOnTheCurrentPrinter) {
    EnviarDadosImpressora(QStringLiteral("^XA^XZ"), QStringLiteral("TSPRN"));
    EXPECT_EQ(novos(), QList<QByteArray>{"^XA^XZ\r\n"});
}

// This path returns 0 on success and fills mensagem on failure. The LF after each line survives,
// where ImprimirArquivo would have joined the lines.
TEST_F(ImpressoraCups, AFileSubmittedAsAJobKeepsItsLines) {
    QTemporaryDir dir;
    QString mensagem;
    EXPECT_EQ(ImprimirArquivoSpooler(arquivoDeTresLinhas(dir), QString(), &mensagem), 0)
        << mensagem.toStdString();
    EXPECT_EQ(novos(), QList<QByteArray>{"^XA\n^FDCaixa 1^FS\n^XZ\n"});
}

TEST_F(ImpressoraCups, AStoppedQueueFailsBeforeTheJobAndACompletedJobIsPrinted) {
    EXPECT_EQ(ImprimirRawSpooler(QStringLiteral("Generic"), "^XA^FDok^FS^XZ"),
              EstadoEtiqueta::Impressa);
    EXPECT_EQ(novos(), QList<QByteArray>{"^XA^FDok^FS^XZ"});
    // If the queue were still running, the label below would simply print and the rest of the test
    // would mean nothing.
    ASSERT_TRUE(s_cups->lp(QStringLiteral("cupsdisable"), {QStringLiteral("Generic_Raw")}));
    try {
        ImprimirRawSpooler(QStringLiteral("Generic"), "^XA^FDparada^FS^XZ");
        // The test must go on to cupsenable even after this failure, because the other tests use
        // the same queue.
        ADD_FAILURE() << "a stopped queue took the label";
    } catch (const ErroImpressora& e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("parada"))) << e.mensagem().toStdString();
    }
    // The queue has to run again before novos(), whose sentinel goes through it too. A label left
    // waiting in the queue would print now, ahead of the sentinel, and be seen.
    ASSERT_TRUE(s_cups->lp(QStringLiteral("cupsenable"), {QStringLiteral("Generic_Raw")}));
    EXPECT_EQ(novos(), QList<QByteArray>{}); // the stopped queue kept nothing
}

TEST_F(ImpressoraCups, ACupsThatWasDownServesTheNextLabelOnceItIsBack) {
    ConfigTeste config("[impressoras]\ntimeout_ms=2000\n");
    // Both ways of printing must report the failure while CUPS is down: the label by an exception,
    // the file by a non-zero result.
    s_cups->para();
    EXPECT_THROW(EnviarDadosImpressora(QStringLiteral("^XA^FDdown^FS^XZ"), QStringLiteral("TSPRN")),
                 ErroImpressora);
    QString mensagem;
    QTemporaryDir dir;
    EXPECT_NE(ImprimirArquivoSpooler(arquivoDeTresLinhas(dir), QString(), &mensagem), 0);
    ASSERT_TRUE(s_cups->reinicia());
    // The same process prints again with no reset in between, so a connection lost earlier must
    // not spoil later labels.
    EXPECT_EQ(EnviarDadosImpressora(QStringLiteral("^XA^FDback^FS^XZ"), QStringLiteral("TSPRN")),
              EstadoEtiqueta::Impressa);
    // Only the second label arrives: the one sent during the stop was not kept for later.
    EXPECT_EQ(novos(), QList<QByteArray>{"^XA^FDback^FS^XZ\r\n"});
}

TEST_F(ImpressoraCups, AQueueThatRejectsJobsIsAFailureNotAPrintedLabel) {
    // cupsreject makes the queue turn new jobs away, whereas cupsdisable in the test above stops
    // its printing.
    ASSERT_TRUE(s_cups->lp(QStringLiteral("cupsreject"), {QStringLiteral("Generic_Raw")}));
    EXPECT_THROW(ImprimirRawSpooler(QStringLiteral("Generic"), "^XA^XZ"), ErroImpressora);
    QTemporaryDir dir;
    QString mensagem;
    EXPECT_NE(ImprimirArquivoSpooler(arquivoDeTresLinhas(dir), QString(), &mensagem), 0);
    EXPECT_TRUE(mensagem.startsWith(
        QStringLiteral("Problemas ao adicionar a impressão na fila de Impressão!")));
    // The queue must accept jobs again before novos(), or the sentinel itself would be turned
    // away.
    ASSERT_TRUE(s_cups->lp(QStringLiteral("cupsaccept"), {QStringLiteral("Generic_Raw")}));
    EXPECT_EQ(novos(), QList<QByteArray>{}); // the refused jobs stay refused
}

} // namespace
