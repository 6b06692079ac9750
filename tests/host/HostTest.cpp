#include "DbFixture.h"
#include "ServidorPostgres.h"
#include "db/Database.h"
#include "schema/Schema.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>

using zenta::test::DbTest;

namespace {

struct Saida {
    int codigo = -1;
    QString texto;
};

Saida roda(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZENTA_DB_PASSWORD"), QStringLiteral("s3nha-Secreta"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZENTA_BIN_DIR "/") + programa, argumentos);
    if (!p.waitForFinished(60000))
        p.kill();
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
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
        {{"--db", "mysql://x/y"}, 2, "database/url"},
        {{"--db", "postgresql://ninguem@127.0.0.1:1/zenta"}, 1, "127.0.0.1"},
        {{"--db", sqlite, "--plugin", dir.filePath("nao-existe.so")}, 1, "cannot load the plug-in"},
        {{"--db", sqlite, "--plugin", "/usr/lib/x86_64-linux-gnu/libsqlite3.so.0"},
         1,
         "lacks an entry point"},
        {{"--db", sqlite, "--line", "X"}, 2, "--modeless"},
    };
    for (const auto& caso : casos) {
        const Saida s = roda(QStringLiteral("zenta-host"), caso.argumentos);
        EXPECT_EQ(s.codigo, caso.codigo) << s.texto.toStdString();
        EXPECT_TRUE(s.texto.contains(QLatin1String(caso.diz))) << s.texto.toStdString();
        EXPECT_FALSE(s.texto.contains(QLatin1String("s3nha-Secreta")));
    }
}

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
    EXPECT_TRUE(caixa(QStringLiteral("CAIXA-ANTES")).contains(QLatin1String("< 400: ")));
    ASSERT_TRUE(servidor.para(QStringLiteral("fast")));
    ASSERT_TRUE(servidor.religa());
    EXPECT_TRUE(caixa(QStringLiteral("CAIXA-DEPOIS")).contains(QLatin1String("< 400: ")));

    ASSERT_TRUE(host.waitForFinished(60000));
    const QString saida = QString::fromUtf8(host.readAll());
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QLatin1String("2 station record(s) today"))) << saida.toStdString();
}
