// zenta-host as plant IT and black-box tests run it: options, exit codes, the ready line,
// stopping by signal, the log file and databases it must refuse.

#include "DbFixture.h"
#include "PlantaDemo.h"
#include "PortaFechada.h"
#include "ServidorPostgres.h"
#include "db/Database.h"
#include "db/Query.h"
#include "schema/Schema.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <csignal>
#include <functional>

using zenta::test::DbTest;

namespace {

// What a finished program left: its exit code, or -1 when it did not end normally, and its
// standard output and error merged into one text.
struct Saida {
    int codigo = -1;
    QString texto;
};

// Handed to the programs through ambiente(). The failure test searches all the host's messages for
// this text, so it must stay distinctive enough not to turn up in them by chance.
const QString kSenha = QStringLiteral("s3nha-Secreta");

// The environment the tests give to the programs they start; semTela asks for one without a
// display.
QProcessEnvironment ambiente(bool semTela = false) {
    return zenta::test::ambienteHost(kSenha, semTela);
}

// Runs one of the built programs, named without its folder, to its end. One that is still running
// after 60 seconds is killed, so a hanging host fails its test instead of blocking the whole run.
Saida roda(const QString& programa, const QStringList& argumentos, bool semTela = false) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(ambiente(semTela));
    p.start(QStringLiteral(ZENTA_BIN_DIR "/") + programa, argumentos);
    if (!p.waitForFinished(60000))
        p.kill();
    // After a kill this waits until the process is really gone, so that its exit status and last
    // output can be read. It returns at once when the process had already finished.
    p.waitForFinished();
    // The exit code means nothing after a crash or a kill, so -1 stands in for it and cannot match
    // any code the tests expect.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAll())};
}

Saida host(const QStringList& argumentos, bool semTela = false) {
    return roda(QStringLiteral("zenta-host"), argumentos, semTela);
}

// A host left running, as plant IT runs it: it is waited on until it printed what a test
// awaits (or something else is true), then stopped with SIGTERM.
class HostRodando {
public:
    // Starts the program and returns without waiting; espera() or esperaQue() must follow before a
    // test relies on the host being ready. The channels are merged before the start so that
    // m_saida holds errors as well. The last parameter lets a test run an installed host instead
    // of the built one.
    explicit HostRodando(const QStringList& argumentos, const QProcessEnvironment& env = ambiente(),
                         const QString& programa = QStringLiteral(ZENTA_BIN_DIR "/zenta-host")) {
        m_processo.setProcessChannelMode(QProcess::MergedChannels);
        m_processo.setProcessEnvironment(env);
        m_processo.start(programa, argumentos);
    }
    // An ASSERT that fails leaves the test early, before termina(). Killing here keeps such a host
    // from living on with its port and database open.
    ~HostRodando() {
        if (m_processo.state() != QProcess::NotRunning) {
            m_processo.kill();
            m_processo.waitForFinished();
        }
    }
    // The object owns a running process, which cannot have two owners.
    HostRodando(const HostRodando&) = delete;
    HostRodando& operator=(const HostRodando&) = delete;

    // Until it printed `texto`; false when it ended or a minute passed first.
    bool espera(QLatin1StringView texto) {
        // Searches everything printed since the start, so a text that came out before this call
        // counts too.
        return esperaQue([&] { return m_saida.contains(texto); });
    }
    // Until `condicao` holds, reading what it prints meanwhile; false when it ended or a
    // minute passed first.
    bool esperaQue(const std::function<bool()>& condicao) {
        // Each round reads first, then tests the condition, and only then looks at the deadline
        // and the process state. What a host printed just before it ended is therefore still seen
        // by the condition before the wait gives up.
        const QDeadlineTimer prazo(60000);
        for (;;) {
            m_saida += QString::fromUtf8(m_processo.readAll());
            if (condicao())
                return true;
            if (prazo.hasExpired() || m_processo.state() == QProcess::NotRunning)
                return false;
            // Waits for output at most 50 ms at a time, because the condition may depend on
            // something the host does not print, such as a row in the database, and has to be
            // tried again even when the host is silent.
            m_processo.waitForReadyRead(50);
        }
    }
    // SIGTERM: its exit code (-1 for a crash or no end) and all it printed.
    Saida termina() {
        // The state check matters: processId() is 0 once the process has ended, and kill() with
        // pid 0 would send SIGTERM to the test program's own process group.
        if (m_processo.state() != QProcess::NotRunning)
            ::kill(static_cast<pid_t>(m_processo.processId()), SIGTERM);
        // Returns false for a process already known to have ended, so termina() then reports -1. A
        // test that expects 0 thereby also checks that the host was still running when it was told
        // to stop.
        const bool terminou = m_processo.waitForFinished(60000);
        m_saida += QString::fromUtf8(m_processo.readAll());
        return {terminou && m_processo.exitStatus() == QProcess::NormalExit ? m_processo.exitCode()
                                                                            : -1,
                m_saida};
    }
    const QString& saida() const { return m_saida; }
    // The port of the Torfresma line's server, from the ready line.
    quint16 porta() const { return zenta::test::portaDaEstacao(m_saida); }

private:
    QProcess m_processo;
    QString m_saida;
};

// For argument lists made of literals only; they are read as UTF-8.
QStringList lista(std::initializer_list<const char*> itens) {
    QStringList l;
    for (const char* i : itens)
        l << QString::fromUtf8(i);
    return l;
}

} // namespace

TEST(ZentaHost, FailuresEndWithAClearMessageAndNonZeroExit) {
    // Stays empty through all the cases; the last check of the test relies on that.
    QTemporaryDir dir;
    const QString sqlite = QStringLiteral("sqlite:") + dir.path();
    // Code 2 goes with arguments the host rejects as given: a bad URL, a bad --run-for, a
    // screenshot or log path it cannot use. Code 1 goes with arguments that are well formed but
    // fail when used: a server that does not answer, a plug-in that does not load, a database
    // never set up. The SQLite library serves as a shared library that does load but has no
    // plug-in entry point.
    const struct {
        QStringList argumentos;
        int codigo;
        const char* diz;
    } casos[] = {
        {lista({"--db", "mysql://x/y"}), 2, "database/url"},
        {lista({"--db", "postgresql://ninguem@127.0.0.1:1/zenta"}), 1, "127.0.0.1"},
        {{"--db", sqlite, "--plugin", dir.filePath("nao-existe.so")}, 1, "cannot load the plug-in"},
        {{"--db", sqlite, "--plugin", "/usr/lib/x86_64-linux-gnu/libsqlite3.so.0"},
         1,
         "lacks an entry point"},
        {{"--db", sqlite, "--line", "X"}, 2, "--modeless"},
        {{"--db", sqlite, "--no-such-option"}, 2, "no-such-option"},
        {{"--db", sqlite, "--modeless", "--run-for", "0"}, 2, "--run-for takes whole seconds"},
        {{"--db", sqlite, "--modeless", "--run-for", "-3"}, 2, "--run-for takes whole seconds"},
        {{"--db", sqlite, "--modeless", "--run-for", "abc"}, 2, "--run-for takes whole seconds"},
        {{"--db", sqlite, "--modeless", "--run-for", "1.5"}, 2, "--run-for takes whole seconds"},
        {{"--db", sqlite, "--modeless", "--run-for", "99999999"}, 2, "--run-for takes whole"},
        {{"--db", sqlite, "--modeless", "--run-for", "1", "--screenshot",
          dir.filePath("nao/existe.png")},
         2,
         "does not exist"},
        {{"--db", sqlite, "--modeless", "--run-for", "1", "--screenshot", dir.filePath("x.qqq")},
         2,
         "unknown picture format"},
        {{"--db", sqlite, "--log", dir.filePath("nao/existe.log")}, 2, "cannot write the log"},
        // A folder zenta-db never set up: named, and left as it was.
        {{"--db", sqlite}, 1, "never initialised: run zenta-db init sqlite:"},
    };
    for (const auto& caso : casos) {
        const Saida s = host(caso.argumentos);
        EXPECT_EQ(s.codigo, caso.codigo) << caso.argumentos.join(u' ').toStdString() << "\n"
                                         << s.texto.toStdString();
        EXPECT_TRUE(s.texto.contains(QLatin1String(caso.diz))) << s.texto.toStdString();
        // The host gets the password from its environment, and no message may repeat it, not even
        // the one about a failed connection.
        EXPECT_FALSE(s.texto.contains(kSenha));
    }
    // Checked after all the cases: no refused run may have created a database file, a log or a
    // picture in the folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty())
        << QDir(dir.path()).entryList(QDir::Files).join(u' ').toStdString();
}

TEST(ZentaHost, HelpNeedsNoDisplayAndNamesEveryOption) {
    // The true takes the display away; the help must come out before anything needs a screen.
    const Saida ajuda = host({QStringLiteral("--help")}, true);
    EXPECT_EQ(ajuda.codigo, 0) << ajuda.texto.toStdString();
    for (const char* opcao :
         {"--db", "--user", "--company", "--language", "--modal", "--modeless", "--plugin",
          "--line", "--start", "--run-for", "--screenshot", "--report", "--log"})
        EXPECT_TRUE(ajuda.texto.contains(QLatin1String(opcao))) << opcao;

    // Anything else without a display is a clear refusal, not Qt aborting.
    QTemporaryDir dir;
    const Saida semTela =
        host({QStringLiteral("--db"), QStringLiteral("sqlite:") + dir.path()}, true);
    EXPECT_EQ(semTela.codigo, 1) << semTela.texto.toStdString();
    // The folder holds no database either, which also ends with code 1, so it is the text that
    // shows the display was the reason.
    EXPECT_TRUE(semTela.texto.contains(QLatin1String("no display"))) << semTela.texto.toStdString();
}

TEST(ZentaHost, DemoScriptChecksItsOptionsBeforeBuilding) {
    // An unknown line, a duration of zero, an option without its value and an unknown option.
    for (const QStringList& argumentos : {lista({"--line", "nenhuma"}), lista({"--seconds", "0"}),
                                          lista({"--seconds"}), lista({"--what"})}) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"),
                QStringList{QStringLiteral(ZENTA_SOURCE_DIR "/scripts/demo")} + argumentos);
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString texto = QString::fromUtf8(p.readAll());
        // Code 2 with the script's own "demo: " prefix at the very start of the output shows that
        // nothing else, such as build messages, was printed before the check.
        EXPECT_EQ(p.exitCode(), 2) << texto.toStdString();
        EXPECT_TRUE(texto.startsWith(QLatin1String("demo: "))) << texto.toStdString();
    }
}

// The host on a database of either engine.
class ZentaHostOnEngine : public DbTest {
protected:
    QString url() const { return settings().toUrl(); }

    // The demo plant, its Torfresma line listening on a port the system picks.
    bool plantaDemo() { return zenta::test::plantaDemo(url(), settings().password); }

    // Puts --db and --modeless before the given options. --modeless has to be there because the
    // host refuses --line without it, as the failure cases above show.
    QStringList demo(std::initializer_list<QString> mais) const {
        QStringList a{QStringLiteral("--db"), url(), QStringLiteral("--modeless")};
        a += QStringList(mais);
        return a;
    }
};

TEST_P(ZentaHostOnEngine, ADatabaseNotMadeForThisProgramIsRefused) {
    // First refusal: a database that exists but was never set up. The message must give the
    // complete command to run, with the URL of this database.
    const QString vazio = createEmptyDatabase().toUrl();
    const Saida nunca = host({QStringLiteral("--db"), vazio});
    EXPECT_EQ(nunca.codigo, 1) << nunca.texto.toStdString();
    EXPECT_TRUE(nunca.texto.contains(QStringLiteral("run zenta-db init ") + vazio))
        << nunca.texto.toStdString();

    // Second refusal: a database set up by a later program. One more row in the version table, a
    // single step above the version this program knows, is enough to make it too new.
    zenta::db::Query q(database());
    q.add(QStringLiteral("INSERT INTO ZENTA.SCHEMA_VERSION (VERSION, NAME, APPLIED_AT) "
                         "VALUES (:v, 'futura', SYSDATE)"));
    q.bind(QStringLiteral("v"), zenta::schema::currentVersion() + 1);
    q.exec();
    const Saida nova = host({QStringLiteral("--db"), url()});
    // A code of its own, so that a script can tell a database that is too new from one that was
    // never set up, which gives 1.
    EXPECT_EQ(nova.codigo, 3) << nova.texto.toStdString();
    EXPECT_TRUE(nova.texto.contains(QLatin1String("newer than version")))
        << nova.texto.toStdString();
}

TEST_P(ZentaHostOnEngine, AnUnknownLineEndsWithTheListOfLines) {
    ASSERT_TRUE(plantaDemo());
    // --run-for is a safety net: should the host accept the name, it would end by itself after 30
    // seconds and the checks below would fail.
    const Saida s =
        host(demo({QStringLiteral("--line"), QStringLiteral("Linha Nenhuma"),
                   QStringLiteral("--start"), QStringLiteral("--run-for"), QStringLiteral("30")}));
    EXPECT_EQ(s.codigo, 2) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains(QLatin1String("no line \"Linha Nenhuma\"")));
    EXPECT_TRUE(s.texto.contains(QLatin1String("\"Linha Torfresma\""))) << s.texto.toStdString();
    // The run must end before any station starts, although --start was given.
    EXPECT_FALSE(s.texto.contains(QLatin1String("station ready"))) << s.texto.toStdString();
}

TEST_P(ZentaHostOnEngine, AScreenshotThatCannotBeSavedIsAnError) {
    ASSERT_TRUE(plantaDemo());
    QTemporaryDir dir;
    // A folder named like a picture passes both checks the host makes at the start, since its
    // parent exists and .png is a known format. The failure therefore comes only when the picture
    // is saved, which ends with 1 and not with the 2 of a rejected argument.
    const QString pasta = dir.filePath(QStringLiteral("uma-pasta.png"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const Saida s = host(demo(
        {QStringLiteral("--run-for"), QStringLiteral("1"), QStringLiteral("--screenshot"), pasta}));
    EXPECT_EQ(s.codigo, 1) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains(QLatin1String("could not save the screenshot")))
        << s.texto.toStdString();
}

// Plant IT stops the host with a signal: the station stops as "Parar" does, the report is
// written, the exit code is 0, and the log file kept what the station said.
TEST_P(ZentaHostOnEngine, ReadyLineThenASignalStopsTheStationCleanly) {
    ASSERT_TRUE(plantaDemo());
    // Each signal gets a fresh host and a log file of its own, so the second round cannot pass on
    // what the first one wrote.
    for (const int sinal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sinal);
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("estacao.log"));
        // The channels stay separate here, unlike in roda(): the ready line and the report are
        // looked for on standard output alone, and standard error only explains a failure.
        QProcess p;
        p.setProcessEnvironment(ambiente());
        p.start(QStringLiteral(ZENTA_BIN_DIR "/zenta-host"),
                demo({QStringLiteral("--line"), QStringLiteral("Linha Torfresma"),
                      QStringLiteral("--start"), QStringLiteral("--report"),
                      QStringLiteral("--log"), log}));
        QString saida;
        const QDeadlineTimer prazo(60000);
        // Ends on the ready line, on the deadline or when the host ends; the ASSERT after the loop
        // tells the first from the other two.
        while (!saida.contains(QLatin1String("station ready")) && !prazo.hasExpired() &&
               p.state() != QProcess::NotRunning) {
            p.waitForReadyRead(200);
            saida += QString::fromUtf8(p.readAllStandardOutput());
        }
        ASSERT_TRUE(saida.contains(QStringLiteral("station ready: listening on ")))
            << saida.toStdString() << p.readAllStandardError().toStdString();
        // The line listens on a port the system picked, so the ready line is the only place to
        // learn it.
        const quint16 porta = zenta::test::portaDaEstacao(saida);
        ASSERT_GT(porta, 0) << saida.toStdString();
        // A real connection shows that the port in the ready line is open. The socket is still in
        // scope when the signal is sent, so the host has to stop with a conveyor connected.
        QTcpSocket esteira;
        esteira.connectToHost(QHostAddress::LocalHost, porta);
        EXPECT_TRUE(esteira.waitForConnected(10000)) << esteira.errorString().toStdString();

        ::kill(static_cast<pid_t>(p.processId()), sinal);
        ASSERT_TRUE(p.waitForFinished(60000));
        // The report is written while the host stops, so this output has to be read after the
        // process has ended.
        saida += QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_TRUE(saida.contains(QLatin1String("station record(s) since")))
            << saida.toStdString();

        QFile arquivo(log);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        const QString linhas = QString::fromUtf8(arquivo.readAll());
        // Matches one whole line, such as "2024-03-14 09:41:05.123 info zenta.station: Finalizando
        // Processo". MultilineOption lets ^ and $ match at each line of the log and not just at
        // its two ends.
        static const QRegularExpression carimbo(
            QStringLiteral(
                "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} info zenta\\.station: "
                "Finalizando Processo$"),
            QRegularExpression::MultilineOption);
        EXPECT_TRUE(carimbo.match(linhas).hasMatch()) << linhas.toStdString();
        EXPECT_TRUE(linhas.contains(QLatin1String("station ready: listening on")));
    }
}

// An Aplipack line is ready once the station reached the conveyor.
TEST_P(ZentaHostOnEngine, TheReadyLineNamesTheConveyorTheStationReached) {
    ASSERT_TRUE(plantaDemo());
    QTemporaryDir dir;
    QFile caixas(dir.filePath(QStringLiteral("caixas.txt")));
    ASSERT_TRUE(caixas.open(QIODevice::WriteOnly));
    caixas.write("NO LEIDO\n");
    caixas.close();
    QProcess esteira;
    // Port 0 lets the system choose a free port, so test runs side by side do not collide; the
    // simulator prints the one it got.
    esteira.start(QStringLiteral(ZENTA_BIN_DIR "/zenta-sim-aplipack"),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--interval"),
                   QStringLiteral("60000"), QStringLiteral("--file"), caixas.fileName()});
    ASSERT_TRUE(esteira.waitForReadyRead(30000));
    const QString escuta = QString::fromUtf8(esteira.readLine()).trimmed(); // listening on h:p
    const quint16 porta = escuta.section(QLatin1Char(':'), -1).toUShort();
    ASSERT_GT(porta, 0) << escuta.toStdString();
    // The station takes the conveyor's port from its line's row, so the row must be changed before
    // the host is started.
    zenta::test::executa(QStringLiteral("UPDATE zenta_pcp.linha_producao SET "
                                        "port_automatizacao = :porta WHERE descricao = "
                                        "'Linha Aplipack'"),
                         {{QStringLiteral("porta"), porta}});

    HostRodando estacao(demo(
        {QStringLiteral("--line"), QStringLiteral("Linha Aplipack"), QStringLiteral("--start")}));
    // The result is not checked here on purpose: whatever happens, the host and the simulator
    // still have to be stopped. A ready line that never came shows in the text check at the end.
    estacao.espera(QLatin1StringView("station ready"));
    // The station stops first, while its conveyor is still there, so that losing the connection
    // cannot affect the exit code.
    const Saida s = estacao.termina();
    esteira.kill();
    esteira.waitForFinished();
    EXPECT_EQ(s.codigo, 0) << s.texto.toStdString();
    EXPECT_TRUE(
        s.texto.contains(QStringLiteral("station ready: connected to 127.0.0.1:%1").arg(porta)))
        << s.texto.toStdString();
}

// cmake --install, then the installed programs alone run the demo's Asuan line: the station
// finds its tag library in the installed plug-in folder, takes the box the installed PLC
// simulator hands over, registers it and prints its label.
TEST_P(ZentaHostOnEngine, AnInstalledStationRunsTheDemoAsuanLine) {
    QTemporaryDir prefixo;
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    // Copies the existing build tree into a temporary prefix, which disappears with the test.
    // Nothing is installed in the system.
    cmake.start(QStringLiteral("cmake"),
                {QStringLiteral("--install"), QStringLiteral(ZENTA_BUILD_DIR),
                 QStringLiteral("--prefix"), prefixo.path()});
    ASSERT_TRUE(cmake.waitForFinished(120000));
    ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAll().toStdString();
    const QDir raiz(prefixo.path());
    ASSERT_TRUE(QFileInfo::exists(
        raiz.filePath(QStringLiteral(ZENTA_INSTALL_LIBDIR "/producao-automatica/WTClient.so"))));

    ASSERT_TRUE(plantaDemo());
    QTemporaryDir dir;
    QFile caixas(dir.filePath(QStringLiteral("caixas.txt")));
    ASSERT_TRUE(caixas.open(QIODevice::WriteOnly));
    // The only box the simulator has to hand over. The station's report must later show this same
    // text.
    caixas.write("0001001011000000101R1003%12500g\n");
    caixas.close();
    QProcess plc;
    // The simulator, like the host further down, is started from the installed folder and not from
    // the build tree.
    plc.start(raiz.filePath(QStringLiteral("bin/zenta-sim-plc")),
              {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--file"),
               caixas.fileName()});
    ASSERT_TRUE(plc.waitForReadyRead(30000));
    const QString escuta = QString::fromUtf8(plc.readLine()).trimmed(); // listening on h:p
    const quint16 porta = escuta.section(QLatin1Char(':'), -1).toUShort();
    ASSERT_GT(porta, 0) << escuta.toStdString();
    // A plain file path used as the printer port, so the label can be read back afterwards.
    const QString etiqueta = dir.filePath(QStringLiteral("etiqueta.prn"));
    // Points the demo station at the simulator's port and at the label file. Both must be in the
    // database before the host starts.
    zenta::test::executa(
        QStringLiteral("UPDATE zenta_pcp.parametro_balanca SET plc_tag_server = :s, "
                       "porta_impressora_1 = :i WHERE estacao = 'ESTACAO-DEMO'"),
        {{QStringLiteral("s"), QStringLiteral("modbus-tcp://127.0.0.1:%1/1").arg(porta)},
         {QStringLiteral("i"), etiqueta}});

    // Registered and its label out: the record marked, or a label fault recorded.
    const auto terminada = [] {
        zenta::db::Query q;
        q.add(QStringLiteral("select count(*) from zenta_pcp.producao_automatica where "
                             "(mensagem_erro = 'Gerado Lote Entrada' and etiqueta_impressa <> 0) "
                             "or mensagem_erro like 'ERROR_99%'"));
        q.open();
        return q.value(0).toInt() > 0;
    };
    // The environment is the default one; it is spelled out only because the program comes after
    // it.
    HostRodando estacao(demo({QStringLiteral("--line"), QStringLiteral("Linha Asuan"),
                              QStringLiteral("--start"), QStringLiteral("--report")}),
                        ambiente(), raiz.filePath(QStringLiteral("bin/zenta-host")));
    // EXPECT and not ASSERT: after a failure the station and the simulator still have to be
    // stopped and their output collected.
    EXPECT_TRUE(estacao.esperaQue(terminada)) << estacao.saida().toStdString();
    const Saida s = estacao.termina();
    plc.kill();
    plc.waitForFinished();
    // The first line was taken by readLine() above; this is what the simulator printed after it.
    const QString simulador = QString::fromUtf8(plc.readAllStandardOutput());
    EXPECT_EQ(s.codigo, 0) << s.texto.toStdString();
    EXPECT_FALSE(s.texto.contains(QLatin1String("ERROR_99"))) << s.texto.toStdString();
    // The report shows the message and then the text received from the PLC in brackets, which ties
    // the registered lot to the box in the file.
    EXPECT_TRUE(
        s.texto.contains(QLatin1String("Gerado Lote Entrada  [0001001011000000101R1003%12500g]")))
        << s.texto.toStdString();
    EXPECT_TRUE(simulador.contains(QLatin1String("hand-over 1:"))) << simulador.toStdString();

    // The label written to the file printer is that of the box registered, and a file that
    // was written is a printed label (1).
    zenta::db::Query caixa;
    // The box number is given at registration, so the test cannot know it in advance; it is found
    // through the lot that the station's record points to.
    caixa.add(QStringLiteral(
        "select le.numero_caixa, pa.etiqueta_impressa from zenta_pcp.producao_automatica pa "
        "join zenta_pcp.lote_entrada le on le.id_lote_entrada = pa.id_lote_entrada where "
        "pa.mensagem_erro = 'Gerado Lote Entrada'"));
    caixa.open();
    ASSERT_FALSE(caixa.eof());
    const QString numero = caixa.value(0).toString().trimmed();
    // With an empty number the search below would look for "^FD^FS" and could match an empty field
    // of the label.
    ASSERT_FALSE(numero.isEmpty());
    EXPECT_EQ(caixa.value(1).toInt(), 1) << "box " << numero.toStdString();
    QFile arquivo(etiqueta);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // Latin-1 turns each byte into one character, so no content of the label file can fail to
    // decode.
    const QString impressa = QString::fromLatin1(arquivo.readAll());
    // ^FD opens a field's data and ^FS closes the field in ZPL. Searching with both around it
    // means the number has to be a whole field and not part of a longer one.
    EXPECT_TRUE(impressa.contains(QStringLiteral("^FD") + numero + QStringLiteral("^FS")))
        << numero.toStdString() << "\n"
        << impressa.toStdString();
}

// A reader-and-scale line is ready once both devices are open.
TEST_P(ZentaHostOnEngine, TheReadyLineOfAReaderLineSaysTheDevicesOpened) {
    ASSERT_TRUE(plantaDemo());
    QTemporaryDir dir;
    // Only paths so far. Each simulator makes its pseudo-terminal available under the link it is
    // given, and the station opens that link like a serial device.
    const QString leitor = dir.filePath(QStringLiteral("leitor"));
    const QString balanca = dir.filePath(QStringLiteral("balanca"));
    QProcess simLeitor;
    QProcess simBalanca;
    simLeitor.start(
        QStringLiteral(ZENTA_BIN_DIR "/zenta-sim-serial"),
        {QStringLiteral("--mode"), QStringLiteral("reader"), QStringLiteral("--link"), leitor});
    // The scale repeats a single weight, 12.5.
    simBalanca.start(QStringLiteral(ZENTA_BIN_DIR "/zenta-sim-serial"),
                     {QStringLiteral("--link"), balanca, QStringLiteral("--weights"),
                      QStringLiteral("12.5"), QStringLiteral("--rate"), QStringLiteral("10")});
    ASSERT_TRUE(simLeitor.waitForReadyRead(30000)); // the pseudo-terminals are there
    ASSERT_TRUE(simBalanca.waitForReadyRead(30000));
    // These two updates have no WHERE, so the reader and scale ports are the simulated ones
    // whichever row the line uses.
    zenta::test::executa(QStringLiteral("UPDATE zenta_pcp.parametro_balanca SET porta_leitor = :p"),
                         {{QStringLiteral("p"), leitor}});
    zenta::test::executa(QStringLiteral("UPDATE zenta_pcp.parametro_balanca_item SET porta = :p"),
                         {{QStringLiteral("p"), balanca}});

    HostRodando estacao(demo({QStringLiteral("--line"), QStringLiteral("Linha Leitor e Balança"),
                              QStringLiteral("--start")}));
    // As with the conveyor line, a ready line that never came is left to the text check, so that
    // the simulators are always stopped.
    estacao.espera(QLatin1StringView("station ready"));
    const Saida s = estacao.termina();
    // Killed only after the station has ended, so it never sees its devices vanish while running.
    for (QProcess* sim : {&simLeitor, &simBalanca}) {
        sim->kill();
        sim->waitForFinished();
    }
    EXPECT_EQ(s.codigo, 0) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains(QLatin1String("station ready: devices opened")))
        << s.texto.toStdString();
}

// Has to name the fixture class of the TEST_P cases above, which run once for each engine.
ZENTA_ON_BOTH_ENGINES(ZentaHostOnEngine);

TEST(ZentaHost, OpensTheStationOnADemoDatabaseAndClosesIt) {
    QTemporaryDir dir;
    const QString url = QStringLiteral("sqlite:") + dir.path();
    // Creates and fills the demo database in the empty folder; without it the host would refuse
    // the folder as never initialised.
    ASSERT_EQ(roda(QStringLiteral("zenta-db"), {QStringLiteral("demo"), url}).codigo, 0);
    // No signal is needed here: --run-for ends the host after one second. No box is sent in that
    // time, so the report must count 0 records and the exit code must still be 0.
    const Saida s =
        roda(QStringLiteral("zenta-host"),
             {QStringLiteral("--db"), url, QStringLiteral("--modeless"), QStringLiteral("--line"),
              QStringLiteral("Linha Torfresma"), QStringLiteral("--start"),
              QStringLiteral("--run-for"), QStringLiteral("1"), QStringLiteral("--report")});
    EXPECT_EQ(s.codigo, 0) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains(QLatin1String("0 station record(s) since")))
        << s.texto.toStdString();
}

// cmake --install: programs in bin/, the plug-in and the sound in their folders under the
// prefix; the installed host finds its plug-in there.
TEST(ZentaHost, TheInstalledHostFindsItsPluginAndSound) {
    QTemporaryDir prefixo;
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral("cmake"),
                {QStringLiteral("--install"), QStringLiteral(ZENTA_BUILD_DIR),
                 QStringLiteral("--prefix"), prefixo.path()});
    ASSERT_TRUE(cmake.waitForFinished(120000));
    ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAll().toStdString();
    const QDir raiz(prefixo.path());
    // The library folder comes from the build configuration because its name differs between
    // systems; the other folders are fixed.
    for (const QString& arquivo :
         {QStringLiteral("bin/zenta-host"), QStringLiteral("bin/zenta-db"),
          QStringLiteral("bin/zenta-sim-torfresma"), QStringLiteral("bin/zenta-sim-aplipack"),
          QStringLiteral("bin/zenta-sim-serial"), QStringLiteral("bin/zenta-sim-scale-tcp"),
          QStringLiteral(ZENTA_INSTALL_LIBDIR "/producao-automatica/libproducao_automatica.so"),
          QStringLiteral("share/producao-automatica/Erro.wav")})
        EXPECT_TRUE(QFileInfo::exists(raiz.filePath(arquivo))) << arquivo.toStdString();

    // The data has a folder apart from the installation, so the installed tree holds only what
    // cmake put there.
    QTemporaryDir dados;
    const QString url = QStringLiteral("sqlite:") + dados.path();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(ambiente());
    p.start(raiz.filePath(QStringLiteral("bin/zenta-db")), {QStringLiteral("demo"), url});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    // The same QProcess is started again now that zenta-db has ended; it keeps the environment and
    // the merged channels set above.
    p.start(raiz.filePath(QStringLiteral("bin/zenta-host")),
            {QStringLiteral("--db"), url, QStringLiteral("--modeless"), QStringLiteral("--run-for"),
             QStringLiteral("1")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

// The host under a PostgreSQL restart: its own connection, the station's and the report all
// carry on once the server is back.
TEST(ZentaHost, ARestartOfTheDatabaseServerLeavesTheHostAndItsStationWorking) {
    // A server of the test's own, because it is stopped in the middle, which would break other
    // tests if they shared it.
    zenta::test::ServidorPostgres servidor;
    const QString erro = servidor.inicia();
    // Where no server can be started the test is skipped, not failed, with the reason given.
    if (!erro.isEmpty())
        GTEST_SKIP() << erro.toStdString();
    const QString url = servidor.conexao(QStringLiteral("host_queda")).toUrl();
    ASSERT_EQ(roda(QStringLiteral("zenta-db"), {QStringLiteral("demo"), url}).codigo, 0);
    {
        // The connection lives in a block of its own: every QSqlDatabase and QSqlQuery that uses
        // it must be gone before removeDatabase(), or Qt warns that the connection is still in
        // use.
        QSqlDatabase db = zenta::db::openConnection(servidor.conexao(QStringLiteral("host_queda")),
                                                    QStringLiteral("host-queda-teste"));
        // Port 0 makes the line listen on a port the system picks, which is read from the ready
        // line further down.
        EXPECT_TRUE(QSqlQuery(db).exec(QStringLiteral("UPDATE zenta_pcp.linha_producao SET "
                                                      "port_automatizacao = 0 WHERE "
                                                      "id_linha_producao = 1")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("host-queda-teste"));

    // Built on the system environment, with only the settings path taken over from ambiente(). The
    // offscreen platform lets Qt draw its windows without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZENTA_SETTINGS"),
               ambiente().value(QStringLiteral("ZENTA_SETTINGS")));
    // From here to the end of the test this variable hides the host() function of the same name.
    HostRodando host({QStringLiteral("--db"), url, QStringLiteral("--modeless"),
                      QStringLiteral("--line"), QStringLiteral("Linha Torfresma"),
                      QStringLiteral("--start"), QStringLiteral("--report")},
                     env);
    ASSERT_TRUE(host.espera(QLatin1StringView("station ready"))) << host.saida().toStdString();
    const quint16 porta = host.porta();
    ASSERT_GT(porta, 0) << host.saida().toStdString();
    // Sends one box through a new simulator process and returns what that printed. Closing the
    // write channel after the line tells the simulator that no more boxes follow, so it can end by
    // itself.
    auto caixa = [&](const QString& texto) {
        QProcess sim;
        sim.start(QStringLiteral(ZENTA_BIN_DIR "/zenta-sim-torfresma"),
                  {QStringLiteral("--port"), QString::number(porta),
                   QStringLiteral("--connect-timeout"), QStringLiteral("15000")});
        sim.write(texto.toLatin1() + '\n');
        sim.closeWriteChannel();
        sim.waitForFinished(30000);
        return QString::fromUtf8(sim.readAllStandardOutput());
    };
    // A box before the outage, so that the station has used its database connection by the time
    // the server goes away.
    EXPECT_TRUE(caixa(QStringLiteral("0001001011000000099R1003%12000g"))
                    .contains(QLatin1String("< 400: ")));
    // The station keeps running through the stop and the restart, and nothing tells it about
    // either.
    ASSERT_TRUE(servidor.para(QStringLiteral("fast")));
    ASSERT_TRUE(servidor.religa());
    // A different number, 98 after 99, so this is a new box and not the first one again. It needs
    // the same reply as before the restart.
    EXPECT_TRUE(caixa(QStringLiteral("0001001011000000098R1003%12000g"))
                    .contains(QLatin1String("< 400: ")));

    // The report counts both boxes, the one from before the restart and the one from after it, so
    // it too must have reached the server again.
    const Saida s = host.termina();
    EXPECT_EQ(s.codigo, 0) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains(QLatin1String("2 station record(s) since")))
        << s.texto.toStdString();
}

namespace {

// Waits until `p` printed `texto`; what it printed so far is kept in `saida`.
bool esperaSaida(QProcess& p, QString& saida, QLatin1StringView texto, int ms = 30000) {
    // Like HostRodando::espera(), but for a QProcess the test handles itself and may kill in its
    // own way. The text is added to `saida`, so the caller can go on to read the port from it.
    const QDeadlineTimer prazo(ms);
    while (!saida.contains(texto) && !prazo.hasExpired() && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(50);
        saida += QString::fromUtf8(p.readAll());
    }
    // Searched again after the loop, because the last read may have brought the text just as the
    // time ran out or the process ended.
    return saida.contains(texto);
}

// One box sent by a conveyor of its own; what it printed.
QString enviaCaixa(quint16 porta, const QString& texto) {
    // The 40000 waited below is more than the simulator's two timeouts together, 15000 + 20000, so
    // a station that does not answer is reported by the simulator itself and shows up in the
    // returned text.
    QProcess sim;
    sim.setProcessChannelMode(QProcess::MergedChannels);
    sim.start(QStringLiteral(ZENTA_BIN_DIR "/zenta-sim-torfresma"),
              {QStringLiteral("--port"), QString::number(porta),
               QStringLiteral("--connect-timeout"), QStringLiteral("15000"),
               QStringLiteral("--reply-timeout"), QStringLiteral("20000")});
    sim.write(texto.toLatin1() + '\n');
    sim.closeWriteChannel();
    sim.waitForFinished(40000);
    return QString::fromUtf8(sim.readAll());
}

} // namespace

// Unattended, the plug-in's own message window (the label thread's, here for a printer that
// cannot be reached) is printed and answered like a message box, so the box gets its reply.
TEST_P(ZentaHostOnEngine, UnattendedRunsAnswerThePlugInsOwnMessageWindow) {
    ASSERT_TRUE(plantaDemo());
    // Ten digits, the same width as the number in the other box texts, so the text sent below
    // keeps their layout.
    constexpr qint64 kPreEtiqueta = 1000000301;
    zenta::test::executa(
        QStringLiteral("INSERT INTO zenta_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, "
                       "sequencial_produto, amostra, data_criacao) VALUES (:id, 1, 4, 'N', "
                       "sysdate)"),
        {{QStringLiteral("id"), kPreEtiqueta}});
    const zenta::test::PortaFechada desligada; // a printer that is off
    ASSERT_GT(desligada.porta(), 0);
    const QString impressora = QStringLiteral("socket://127.0.0.1:%1").arg(desligada.porta());
    // Without a WHERE, so every station prints to the printer that is off.
    zenta::test::executa(
        QStringLiteral("UPDATE zenta_pcp.parametro_balanca SET porta_impressora_1 = :p"),
        {{QStringLiteral("p"), impressora}});

    // --run-for makes the run unattended; the test ends it once the window was answered.
    HostRodando estacao(
        demo({QStringLiteral("--line"), QStringLiteral("Linha Torfresma"),
              QStringLiteral("--start"), QStringLiteral("--run-for"), QStringLiteral("3600")}));
    ASSERT_TRUE(estacao.espera(QLatin1StringView("station ready")))
        << estacao.saida().toStdString();
    // arg() replaces only the lowest-numbered marker, which is %1. The "%10" in "%10450g" also
    // looks like a marker but stays as it is, and the text sent is
    // 0001002021000000301R1004%10450g.
    const QString conversa =
        enviaCaixa(estacao.porta(), QStringLiteral("000100202%1R1004%10450g").arg(kPreEtiqueta));
    // The conveyor gets its answer, with the label fault in it, although nobody is there to close
    // the message window.
    EXPECT_TRUE(conversa.contains(QLatin1String("< 400: ERROR_9992"))) << conversa.toStdString();
    const QString falha =
        QStringLiteral("Problemas ao abrir a porta %1 da impressora !").arg(impressora);
    // The window's text, whole: what the operator would have read.
    static const QRegularExpression mensagem(QStringLiteral("^message: (.*)\\n"),
                                             QRegularExpression::MultilineOption);
    // The pattern includes the line break, so it does not match while only part of the line has
    // been read, and the comparison below gets the whole message.
    ASSERT_TRUE(estacao.esperaQue([&] { return mensagem.match(estacao.saida()).hasMatch(); }))
        << estacao.saida().toStdString();
    EXPECT_EQ(mensagem.match(estacao.saida()).captured(1), falha) << estacao.saida().toStdString();
    const Saida s = estacao.termina();
    EXPECT_EQ(s.codigo, 0) << s.texto.toStdString();
}

// A station killed while the database server is away keeps the record it could not write in
// its journal beside its settings; the next start writes it once and says so, and the start
// after that finds nothing left.
TEST(ZentaHost, ARecordOfAnOutageSurvivesAKilledStationAndIsWrittenOnceAtTheNextStart) {
    // Its own server, since it has to be down while a box arrives and up again for the later
    // starts.
    zenta::test::ServidorPostgres servidor;
    const QString erro = servidor.inicia();
    if (!erro.isEmpty())
        GTEST_SKIP() << erro.toStdString();
    const QString url = servidor.conexao(QStringLiteral("host_diario")).toUrl();
    ASSERT_EQ(roda(QStringLiteral("zenta-db"), {QStringLiteral("demo"), url}).codigo, 0);
    // Runs one statement on a connection of its own and returns its first value, or an invalid
    // QVariant when there is none, as for an UPDATE. A new connection each time means that none is
    // left over from before the outage. The inner block ends the use of the connection before
    // removeDatabase().
    const auto consulta = [&](const QString& sql) {
        QVariant v;
        {
            QSqlDatabase db = zenta::db::openConnection(
                servidor.conexao(QStringLiteral("host_diario")), QStringLiteral("diario-teste"));
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                v = q.value(0);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("diario-teste"));
        return v;
    };
    consulta(QStringLiteral("UPDATE zenta_pcp.linha_producao SET port_automatizacao = 0 WHERE "
                            "id_linha_producao = 1"));

    // The three starts share this folder. The journal is kept beside the settings file, so a later
    // start finds it only if its settings path is the same.
    QTemporaryDir configuracao;
    QProcessEnvironment env = ambiente();
    env.insert(QStringLiteral("ZENTA_SETTINGS"),
               configuracao.filePath(QStringLiteral("producao-automatica.ini")));
    // Starts the station with the same settings each time but with a log of its own, so the
    // messages of one start cannot be taken for those of another. --run-for ends a forgotten
    // process after two minutes.
    const auto inicia = [&](QProcess& p, const QString& log) {
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZENTA_BIN_DIR "/zenta-host"),
                {QStringLiteral("--db"), url, QStringLiteral("--modeless"),
                 QStringLiteral("--line"), QStringLiteral("Linha Torfresma"),
                 QStringLiteral("--start"), QStringLiteral("--run-for"), QStringLiteral("120"),
                 QStringLiteral("--log"), configuracao.filePath(log)});
    };
    // A log that cannot be opened reads as empty text.
    const auto log = [&](const QString& nome) {
        QFile f(configuracao.filePath(nome));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const QString caixa = QStringLiteral("0001001011000000099R1003%12000g");
    // Counts by the complete text received from the PLC, so only records of this one box are
    // found.
    const QString contaCaixa =
        QStringLiteral("SELECT count(*) FROM zenta_pcp.producao_automatica WHERE string_plc = '%1'")
            .arg(caixa);

    {
        QProcess morta;
        inicia(morta, QStringLiteral("1.log"));
        QString saida;
        ASSERT_TRUE(esperaSaida(morta, saida, QLatin1StringView("station ready")))
            << saida.toStdString();
        const quint16 porta = zenta::test::portaDaEstacao(saida);
        ASSERT_GT(porta, 0) << saida.toStdString();
        // The server goes down only after the station is ready, so it is the record of a box that
        // cannot be written, not the start that fails.
        ASSERT_TRUE(servidor.para(QStringLiteral("fast")));
        // The conveyor still gets a reply during the outage, and it reports the error.
        const QString conversa = enviaCaixa(porta, caixa);
        EXPECT_TRUE(conversa.contains(QLatin1String("< 500: ERROR_9999")))
            << conversa.toStdString() << log(QStringLiteral("1.log")).toStdString();
        ::kill(static_cast<pid_t>(morta.processId()), SIGKILL);
        // SIGKILL cannot be caught, so the station had no chance to save anything on the way out:
        // whatever is left was already on disk when the reply was sent.
        morta.waitForFinished(10000);
    }
    EXPECT_TRUE(QFileInfo::exists(
        configuracao.filePath(QStringLiteral("producao-automatica-pendentes.db"))));
    ASSERT_TRUE(servidor.religa());
    // Checked before the next start: with the server back the box is still not in the database, so
    // the record found later must have come from the journal.
    EXPECT_EQ(consulta(contaCaixa).toInt(), 0);

    // The part of the message that does not change, without the count in front of it. The last
    // check uses it alone, so a message with any number would fail.
    const QString regravado = QStringLiteral("de uma execução anterior regravado(s) ao iniciar");
    // The count must be 1 after both starts: the first writes the record from the journal, and the
    // second must not write it again.
    for (const char* nome : {"2.log", "3.log"}) {
        QProcess estacao;
        inicia(estacao, QString::fromLatin1(nome));
        QString saida;
        ASSERT_TRUE(esperaSaida(estacao, saida, QLatin1StringView("station ready")))
            << saida.toStdString();
        ::kill(static_cast<pid_t>(estacao.processId()), SIGTERM);
        // Waits for the station to end before counting, and before the next start opens the same
        // journal.
        ASSERT_TRUE(estacao.waitForFinished(60000));
        EXPECT_EQ(consulta(contaCaixa).toInt(), 1) << nome;
    }
    EXPECT_TRUE(log(QStringLiteral("2.log"))
                    .contains(QStringLiteral("1 registro(s) pendente(s) ") + regravado))
        << log(QStringLiteral("2.log")).toStdString();
    // The journal was emptied by the start before, so this one has nothing to announce.
    EXPECT_FALSE(log(QStringLiteral("3.log")).contains(regravado));
}
