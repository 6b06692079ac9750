// zenta-host as plant IT and black-box tests run it: options, exit codes, the ready line,
// stopping by signal, the log file and databases it must refuse.

#include "DbFixture.h"
#include "PlantaDemo.h"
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
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <csignal>

using zenta::test::DbTest;

namespace {

struct Saida {
    int codigo = -1;
    QString texto;
};

const QString kSenha = QStringLiteral("s3nha-Secreta");

QProcessEnvironment ambiente(bool semTela = false) {
    return zenta::test::ambienteHost(kSenha, semTela);
}

Saida roda(const QString& programa, const QStringList& argumentos, bool semTela = false) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(ambiente(semTela));
    p.start(QStringLiteral(ZENTA_BIN_DIR "/") + programa, argumentos);
    if (!p.waitForFinished(60000))
        p.kill();
    p.waitForFinished();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAll())};
}

Saida host(const QStringList& argumentos, bool semTela = false) {
    return roda(QStringLiteral("zenta-host"), argumentos, semTela);
}

QStringList lista(std::initializer_list<const char*> itens) {
    QStringList l;
    for (const char* i : itens)
        l << QString::fromUtf8(i);
    return l;
}

} // namespace

TEST(ZentaHost, FailuresEndWithAClearMessageAndNonZeroExit) {
    QTemporaryDir dir;
    const QString sqlite = QStringLiteral("sqlite:") + dir.path();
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
        EXPECT_FALSE(s.texto.contains(kSenha));
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty())
        << QDir(dir.path()).entryList(QDir::Files).join(u' ').toStdString();
}

TEST(ZentaHost, HelpNeedsNoDisplayAndNamesEveryOption) {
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
    EXPECT_TRUE(semTela.texto.contains(QLatin1String("no display"))) << semTela.texto.toStdString();
}

TEST(ZentaHost, DemoScriptChecksItsOptionsBeforeBuilding) {
    for (const QStringList& argumentos : {lista({"--line", "nenhuma"}), lista({"--seconds", "0"}),
                                          lista({"--seconds"}), lista({"--what"})}) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"),
                QStringList{QStringLiteral(ZENTA_SOURCE_DIR "/scripts/demo")} + argumentos);
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString texto = QString::fromUtf8(p.readAll());
        EXPECT_EQ(p.exitCode(), 2) << texto.toStdString();
        EXPECT_TRUE(texto.startsWith(QLatin1String("demo: "))) << texto.toStdString();
    }
}

// The host on a database of either engine.
class ZentaHostOnEngine : public DbTest {
protected:
    QString url() const { return settings().toUrl(); }

    // The demo plant, its Torfresma line listening on a free port of this machine.
    quint16 plantaDemo() { return zenta::test::plantaDemo(url(), settings().password); }

    QStringList demo(std::initializer_list<QString> mais) const {
        QStringList a{QStringLiteral("--db"), url(), QStringLiteral("--modeless")};
        a += QStringList(mais);
        return a;
    }
};

TEST_P(ZentaHostOnEngine, ADatabaseNotMadeForThisProgramIsRefused) {
    const QString vazio = createEmptyDatabase().toUrl();
    const Saida nunca = host({QStringLiteral("--db"), vazio});
    EXPECT_EQ(nunca.codigo, 1) << nunca.texto.toStdString();
    EXPECT_TRUE(nunca.texto.contains(QStringLiteral("run zenta-db init ") + vazio))
        << nunca.texto.toStdString();

    zenta::db::Query q(database());
    q.add(QStringLiteral("INSERT INTO ZENTA.SCHEMA_VERSION (VERSION, NAME, APPLIED_AT) "
                         "VALUES (:v, 'futura', SYSDATE)"));
    q.bind(QStringLiteral("v"), zenta::schema::currentVersion() + 1);
    q.exec();
    const Saida nova = host({QStringLiteral("--db"), url()});
    EXPECT_EQ(nova.codigo, 3) << nova.texto.toStdString();
    EXPECT_TRUE(nova.texto.contains(QLatin1String("newer than version")))
        << nova.texto.toStdString();
}

TEST_P(ZentaHostOnEngine, AnUnknownLineEndsWithTheListOfLines) {
    plantaDemo();
    const Saida s =
        host(demo({QStringLiteral("--line"), QStringLiteral("Linha Nenhuma"),
                   QStringLiteral("--start"), QStringLiteral("--run-for"), QStringLiteral("30")}));
    EXPECT_EQ(s.codigo, 2) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains(QLatin1String("no line \"Linha Nenhuma\"")));
    EXPECT_TRUE(s.texto.contains(QLatin1String("\"Linha Torfresma\""))) << s.texto.toStdString();
    EXPECT_FALSE(s.texto.contains(QLatin1String("station ready"))) << s.texto.toStdString();
}

TEST_P(ZentaHostOnEngine, AScreenshotThatCannotBeSavedIsAnError) {
    plantaDemo();
    QTemporaryDir dir;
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
    const quint16 porta = plantaDemo();
    for (const int sinal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sinal);
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("estacao.log"));
        QProcess p;
        p.setProcessEnvironment(ambiente());
        p.start(QStringLiteral(ZENTA_BIN_DIR "/zenta-host"),
                demo({QStringLiteral("--line"), QStringLiteral("Linha Torfresma"),
                      QStringLiteral("--start"), QStringLiteral("--report"),
                      QStringLiteral("--log"), log}));
        QString saida;
        const QDeadlineTimer prazo(60000);
        while (!saida.contains(QLatin1String("station ready")) && !prazo.hasExpired() &&
               p.state() != QProcess::NotRunning) {
            p.waitForReadyRead(200);
            saida += QString::fromUtf8(p.readAllStandardOutput());
        }
        ASSERT_TRUE(saida.contains(QStringLiteral("station ready: listening on ")))
            << saida.toStdString() << p.readAllStandardError().toStdString();
        EXPECT_TRUE(saida.contains(QStringLiteral(":%1").arg(porta))) << saida.toStdString();
        QTcpSocket esteira;
        esteira.connectToHost(QHostAddress::LocalHost, porta);
        EXPECT_TRUE(esteira.waitForConnected(10000)) << esteira.errorString().toStdString();

        ::kill(static_cast<pid_t>(p.processId()), sinal);
        ASSERT_TRUE(p.waitForFinished(60000));
        saida += QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_TRUE(saida.contains(QLatin1String("station record(s) today")))
            << saida.toStdString();

        QFile arquivo(log);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        const QString linhas = QString::fromUtf8(arquivo.readAll());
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
    plantaDemo();
    QTemporaryDir dir;
    QFile caixas(dir.filePath(QStringLiteral("caixas.txt")));
    ASSERT_TRUE(caixas.open(QIODevice::WriteOnly));
    caixas.write("NO LEIDO\n");
    caixas.close();
    QProcess esteira;
    esteira.start(QStringLiteral(ZENTA_BIN_DIR "/zenta-sim-aplipack"),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--interval"),
                   QStringLiteral("60000"), QStringLiteral("--file"), caixas.fileName()});
    ASSERT_TRUE(esteira.waitForReadyRead(30000));
    const QString escuta = QString::fromUtf8(esteira.readLine()).trimmed(); // listening on h:p
    const quint16 porta = escuta.section(QLatin1Char(':'), -1).toUShort();
    ASSERT_GT(porta, 0) << escuta.toStdString();
    zenta::test::executa(QStringLiteral("UPDATE zenta_pcp.linha_producao SET "
                                        "port_automatizacao = :porta WHERE descricao = "
                                        "'Linha Aplipack'"),
                         {{QStringLiteral("porta"), porta}});

    const Saida s =
        host(demo({QStringLiteral("--line"), QStringLiteral("Linha Aplipack"),
                   QStringLiteral("--start"), QStringLiteral("--run-for"), QStringLiteral("2")}));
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
    cmake.start(QStringLiteral("cmake"),
                {QStringLiteral("--install"), QStringLiteral(ZENTA_BUILD_DIR),
                 QStringLiteral("--prefix"), prefixo.path()});
    ASSERT_TRUE(cmake.waitForFinished(120000));
    ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAll().toStdString();
    const QDir raiz(prefixo.path());
    ASSERT_TRUE(QFileInfo::exists(
        raiz.filePath(QStringLiteral(ZENTA_INSTALL_LIBDIR "/producao-automatica/WTClient.so"))));

    plantaDemo();
    QTemporaryDir dir;
    const quint16 porta = zenta::test::portaLivre();
    const QString etiqueta = dir.filePath(QStringLiteral("etiqueta.prn"));
    zenta::test::executa(
        QStringLiteral("UPDATE zenta_pcp.parametro_balanca SET plc_tag_server = :s, "
                       "porta_impressora_1 = :i WHERE estacao = 'ESTACAO-DEMO'"),
        {{QStringLiteral("s"), QStringLiteral("modbus-tcp://127.0.0.1:%1/1").arg(porta)},
         {QStringLiteral("i"), etiqueta}});
    QFile caixas(dir.filePath(QStringLiteral("caixas.txt")));
    ASSERT_TRUE(caixas.open(QIODevice::WriteOnly));
    caixas.write("0001001011000000101R1003%12500g\n");
    caixas.close();
    QProcess plc;
    plc.start(raiz.filePath(QStringLiteral("bin/zenta-sim-plc")),
              {QStringLiteral("--port"), QString::number(porta), QStringLiteral("--file"),
               caixas.fileName()});
    ASSERT_TRUE(plc.waitForReadyRead(30000)); // listening

    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(ambiente());
    p.start(
        raiz.filePath(QStringLiteral("bin/zenta-host")),
        demo({QStringLiteral("--line"), QStringLiteral("Linha Asuan"), QStringLiteral("--start"),
              QStringLiteral("--run-for"), QStringLiteral("4"), QStringLiteral("--report")}));
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString saida = QString::fromUtf8(p.readAll());
    plc.kill();
    plc.waitForFinished();
    const QString simulador = QString::fromUtf8(plc.readAllStandardOutput());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << saida.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << saida.toStdString();
    EXPECT_FALSE(saida.contains(QLatin1String("ERROR_99"))) << saida.toStdString();
    EXPECT_TRUE(
        saida.contains(QLatin1String("Gerado Lote Entrada  [0001001011000000101R1003%12500g]")))
        << saida.toStdString();
    EXPECT_TRUE(simulador.contains(QLatin1String("hand-over 1:"))) << simulador.toStdString();
    EXPECT_TRUE(QFileInfo(etiqueta).size() > 0);
}

// A reader-and-scale line is ready once both devices are open.
TEST_P(ZentaHostOnEngine, TheReadyLineOfAReaderLineSaysTheDevicesOpened) {
    plantaDemo();
    QTemporaryDir dir;
    const QString leitor = dir.filePath(QStringLiteral("leitor"));
    const QString balanca = dir.filePath(QStringLiteral("balanca"));
    QProcess simLeitor;
    QProcess simBalanca;
    simLeitor.start(
        QStringLiteral(ZENTA_BIN_DIR "/zenta-sim-serial"),
        {QStringLiteral("--mode"), QStringLiteral("reader"), QStringLiteral("--link"), leitor});
    simBalanca.start(QStringLiteral(ZENTA_BIN_DIR "/zenta-sim-serial"),
                     {QStringLiteral("--link"), balanca, QStringLiteral("--weights"),
                      QStringLiteral("12.5"), QStringLiteral("--rate"), QStringLiteral("10")});
    ASSERT_TRUE(simLeitor.waitForReadyRead(30000)); // the pseudo-terminals are there
    ASSERT_TRUE(simBalanca.waitForReadyRead(30000));
    zenta::test::executa(QStringLiteral("UPDATE zenta_pcp.parametro_balanca SET porta_leitor = :p"),
                         {{QStringLiteral("p"), leitor}});
    zenta::test::executa(QStringLiteral("UPDATE zenta_pcp.parametro_balanca_item SET porta = :p"),
                         {{QStringLiteral("p"), balanca}});

    const Saida s =
        host(demo({QStringLiteral("--line"), QStringLiteral("Linha Leitor e Balança"),
                   QStringLiteral("--start"), QStringLiteral("--run-for"), QStringLiteral("2")}));
    for (QProcess* sim : {&simLeitor, &simBalanca}) {
        sim->kill();
        sim->waitForFinished();
    }
    EXPECT_EQ(s.codigo, 0) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains(QLatin1String("station ready: devices opened")))
        << s.texto.toStdString();
}

ZENTA_ON_BOTH_ENGINES(ZentaHostOnEngine);

TEST(ZentaHost, OpensTheStationOnADemoDatabaseAndClosesIt) {
    QTemporaryDir dir;
    const QString url = QStringLiteral("sqlite:") + dir.path();
    ASSERT_EQ(roda(QStringLiteral("zenta-db"), {QStringLiteral("demo"), url}).codigo, 0);
    const Saida s =
        roda(QStringLiteral("zenta-host"),
             {QStringLiteral("--db"), url, QStringLiteral("--modeless"), QStringLiteral("--line"),
              QStringLiteral("Linha Torfresma"), QStringLiteral("--start"),
              QStringLiteral("--run-for"), QStringLiteral("1"), QStringLiteral("--report")});
    EXPECT_EQ(s.codigo, 0) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains(QLatin1String("0 station record(s) today")))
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
    for (const QString& arquivo :
         {QStringLiteral("bin/zenta-host"), QStringLiteral("bin/zenta-db"),
          QStringLiteral("bin/zenta-sim-torfresma"), QStringLiteral("bin/zenta-sim-aplipack"),
          QStringLiteral("bin/zenta-sim-serial"), QStringLiteral("bin/zenta-sim-scale-tcp"),
          QStringLiteral(ZENTA_INSTALL_LIBDIR "/producao-automatica/libproducao_automatica.so"),
          QStringLiteral("share/producao-automatica/Erro.wav")})
        EXPECT_TRUE(QFileInfo::exists(raiz.filePath(arquivo))) << arquivo.toStdString();

    QTemporaryDir dados;
    const QString url = QStringLiteral("sqlite:") + dados.path();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(ambiente());
    p.start(raiz.filePath(QStringLiteral("bin/zenta-db")), {QStringLiteral("demo"), url});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    p.start(raiz.filePath(QStringLiteral("bin/zenta-host")),
            {QStringLiteral("--db"), url, QStringLiteral("--modeless"), QStringLiteral("--run-for"),
             QStringLiteral("1")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

// The host under a PostgreSQL restart: its own connection, the station's and the report all
// carry on once the server is back.
TEST(ZentaHost, ARestartOfTheDatabaseServerLeavesTheHostAndItsStationWorking) {
    zenta::test::ServidorPostgres servidor;
    const QString erro = servidor.inicia();
    if (!erro.isEmpty())
        GTEST_SKIP() << erro.toStdString();
    const QString url = servidor.conexao(QStringLiteral("host_queda")).toUrl();
    ASSERT_EQ(roda(QStringLiteral("zenta-db"), {QStringLiteral("demo"), url}).codigo, 0);
    quint16 porta = 0;
    {
        QTcpServer livre;
        livre.listen(QHostAddress::LocalHost, 0);
        porta = livre.serverPort();
    }
    {
        QSqlDatabase db = zenta::db::openConnection(servidor.conexao(QStringLiteral("host_queda")),
                                                    QStringLiteral("host-queda-teste"));
        QSqlQuery(db).exec(QStringLiteral("UPDATE zenta_pcp.linha_producao SET "
                                          "port_automatizacao = %1 WHERE id_linha_producao = 1")
                               .arg(porta));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("host-queda-teste"));

    QProcess host;
    host.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(ZENTA_BIN_DIR "/zenta-host"),
               {QStringLiteral("--db"), url, QStringLiteral("--modeless"), QStringLiteral("--line"),
                QStringLiteral("Linha Torfresma"), QStringLiteral("--start"),
                QStringLiteral("--run-for"), QStringLiteral("20"), QStringLiteral("--report")});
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
    EXPECT_TRUE(caixa(QStringLiteral("0001001011000000099R1003%12000g"))
                    .contains(QLatin1String("< 400: ")));
    ASSERT_TRUE(servidor.para(QStringLiteral("fast")));
    ASSERT_TRUE(servidor.religa());
    EXPECT_TRUE(caixa(QStringLiteral("0001001011000000098R1003%12000g"))
                    .contains(QLatin1String("< 400: ")));

    ASSERT_TRUE(host.waitForFinished(60000));
    const QString saida = QString::fromUtf8(host.readAll());
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QLatin1String("2 station record(s) today"))) << saida.toStdString();
}
