// The zenta-db tool as an administrator runs it: exit codes and messages.

#include "DbFixture.h"
#include "db/Database.h"
#include "db/Query.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

using namespace zenta;

namespace {

// The exit codes expected of the tool: 2 for a command line or URL it cannot use, 1 for a failure
// at the database, 3 for a database ahead of the program. An unscoped enum, so it compares
// directly with the int in Result.
enum Exit { Ok = 0, DatabaseFailure = 1, Usage = 2, NewerDatabase = 3 };

struct Result {
    // -1 stands for a run that did not exit normally and equals none of the expected codes.
    int code = -1;
    QString out;
    QString err;
};

// Runs the tool with a clean configuration: no settings file, no URL from the environment.
Result runTool(const QStringList& args, const QHash<QString, QString>& env = {}) {
    // One empty file serves all runs of this test program and is deleted when the program ends. It
    // has to be opened first, since QTemporaryFile has no file name before that.
    static QTemporaryFile emptySettings;
    if (!emptySettings.isOpen())
        emptySettings.open();
    // Starts from the test's own environment, so paths and library settings still reach the tool.
    // The caller's entries go in last and can replace what is set here.
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.remove(QStringLiteral("ZENTA_DB_URL"));
    e.insert(QStringLiteral("ZENTA_SETTINGS"), emptySettings.fileName());
    for (auto it = env.begin(); it != env.end(); ++it)
        e.insert(it.key(), it.value());
    QProcess p;
    p.setProcessEnvironment(e);
    p.start(QStringLiteral(ZENTA_DB_TOOL), args);
    // Waits up to 60 seconds. After a kill the second wait lets the process really end before
    // QProcess is destroyed. The failure is recorded without leaving the function, because FAIL()
    // cannot be used where a value is returned.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "zenta-db did not finish";
    }
    Result r;
    // exitCode() means something after a normal exit only; a crash or kill is mapped to -1.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString describe(const Result& r) {
    // Both texts go into one arg() call, which fills %2 and %3 in a single pass. Chained calls
    // would also replace a "%3" that happened to stand in the tool's output.
    return QStringLiteral("exit %1\nstdout: %2\nstderr: %3").arg(r.code).arg(r.out, r.err);
}

} // namespace

TEST(ZentaDbTool, UsageErrorsNameTheProblem) {
    // Help that was asked for goes to standard output with code 0; the same usage text after a
    // missing command goes to standard error with code 2.
    const Result help = runTool({QStringLiteral("--help")});
    EXPECT_EQ(help.code, Ok);
    EXPECT_TRUE(help.out.contains(QLatin1String("Uso: zenta-db COMANDO [URL]")));

    const Result none = runTool({});
    EXPECT_EQ(none.code, Usage);
    EXPECT_TRUE(none.err.contains(QLatin1String("Uso:"))) << describe(none).toStdString();

    const Result unknown = runTool({QStringLiteral("migrate"), QStringLiteral("sqlite:/tmp/x")});
    EXPECT_EQ(unknown.code, Usage);
    EXPECT_TRUE(unknown.err.contains(QLatin1String("comando desconhecido: migrate")))
        << describe(unknown).toStdString();

    // The command is known here, so the refusal must come from the URL's scheme and count as wrong
    // usage, not as a database failure.
    const Result badUrl = runTool({QStringLiteral("init"), QStringLiteral("mysql://db/x")});
    EXPECT_EQ(badUrl.code, Usage);
    EXPECT_TRUE(badUrl.err.contains(QLatin1String("URL"))) << describe(badUrl).toStdString();

    // Without an argument the URL is the installation setting, and the message names it.
    const Result noSetting = runTool({QStringLiteral("version")});
    // runTool removed the URL variable and gave an empty settings file, so no source for the URL
    // is left.
    EXPECT_EQ(noSetting.code, Usage);
    EXPECT_TRUE(noSetting.err.contains(QLatin1String("database/url")))
        << describe(noSetting).toStdString();
}

TEST(ZentaDbTool, AnUnreachableServerFailsWithoutShowingThePassword) {
    const QString password = QStringLiteral("Senha-Que-Nao-Pode-Aparecer");
    const Result r =
        runTool({QStringLiteral("upgrade"), QStringLiteral("postgresql://zenta@127.0.0.1:1/zenta")},
                {{QStringLiteral("ZENTA_DB_PASSWORD"), password}});
    // Port 1 on the loopback address normally has no listener, so the connection is refused at
    // once. The message must still name the host.
    EXPECT_EQ(r.code, DatabaseFailure) << describe(r).toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("127.0.0.1"))) << describe(r).toStdString();
    // Both streams are searched. This check prints no description, which would repeat the password
    // in the test's own output.
    EXPECT_FALSE(r.err.contains(password) || r.out.contains(password));
}

class ZentaDbToolOnEngine : public test::DbTest {
protected:
    // Hands the tool the fixture's password through the environment, next to the URL given as an
    // argument.
    QHash<QString, QString> env() const {
        return {{QStringLiteral("ZENTA_DB_PASSWORD"), settings().password}};
    }
};

TEST_P(ZentaDbToolOnEngine, InitVersionDemoAndRefusals) {
    // The runs below share this one database and build on each other: version 0, init, a refused
    // second init, an upgrade with nothing to do, the demo data, and the version again.
    const QString url = createEmptyDatabase().toUrl();

    const Result version0 = runTool({QStringLiteral("version"), url}, env());
    EXPECT_EQ(version0.code, Ok) << describe(version0).toStdString();
    EXPECT_TRUE(version0.out.contains(QStringLiteral("Versão do banco: 0")));

    const Result init = runTool({QStringLiteral("init"), url}, env());
    // Ends the test on failure, as the later commands need the schema this run creates.
    ASSERT_EQ(init.code, Ok) << describe(init).toStdString();
    EXPECT_TRUE(init.out.contains(
        QStringLiteral("Esquema criado na versão %1").arg(schema::currentVersion())));

    const Result again = runTool({QStringLiteral("init"), url}, env());
    // A refused init is a failure at the database (1), not wrong usage (2): the command line was
    // valid.
    EXPECT_EQ(again.code, DatabaseFailure) << describe(again).toStdString();
    EXPECT_TRUE(again.err.contains(QStringLiteral("já contém o esquema")));

    const Result upgrade = runTool({QStringLiteral("upgrade"), url}, env());
    EXPECT_EQ(upgrade.code, Ok) << describe(upgrade).toStdString();
    EXPECT_TRUE(upgrade.out.contains(QStringLiteral("já está na versão")));

    const Result demo = runTool({QStringLiteral("demo"), url}, env());
    EXPECT_EQ(demo.code, Ok) << describe(demo).toStdString();
    EXPECT_TRUE(demo.out.contains(QStringLiteral("Planta de demonstração pronta.")));

    const Result version = runTool({QStringLiteral("version"), url}, env());
    EXPECT_EQ(version.code, Ok);
    // arg() fills both %1 with the same number, so at version 7 the text is "Versão do banco: 7"
    // and then "Versão do programa: 7".
    EXPECT_TRUE(version.out.contains(QStringLiteral("Versão do banco: %1\nVersão do programa: %1")
                                         .arg(schema::currentVersion())))
        << describe(version).toStdString();
}

TEST_P(ZentaDbToolOnEngine, ADatabaseNewerThanTheProgramIsRefused) {
    const int newer = schema::currentVersion() + 1;
    db::Query q(database());
    q.add(QStringLiteral("INSERT INTO ZENTA.SCHEMA_VERSION (VERSION, NAME, APPLIED_AT) "
                         "VALUES (:v, 'futura', SYSDATE)"));
    q.bind(QStringLiteral("v"), newer);
    q.exec();

    // The demo command must refuse as well, since it too would write to a database it does not
    // know. Both report code 3, which a script can tell from an ordinary failure.
    for (const QString& command : {QStringLiteral("upgrade"), QStringLiteral("demo")}) {
        const Result r = runTool({command, settings().toUrl()}, env());
        EXPECT_EQ(r.code, NewerDatabase) << describe(r).toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("versão %1, mais nova").arg(newer)))
            << describe(r).toStdString();
    }
}

// On PostgreSQL, init creates the database itself through the server's maintenance database.
TEST_P(ZentaDbToolOnEngine, InitCreatesAMissingDatabase) {
    // A copy of the fixture's settings, pointed below at a database that does not exist yet.
    db::ConnectionSettings s = settings();
    if (engine() == db::Engine::SQLite) {
        // Neither of the two folders exists, so init has to make the whole path and not just the
        // file.
        s.dataDir += QStringLiteral("/nova/pasta");
    } else {
        // The process ID keeps test programs running side by side on one server from using the
        // same name.
        s.databaseName = QStringLiteral("zt_tool_%1").arg(QCoreApplication::applicationPid());
    }
    const Result r = runTool({QStringLiteral("init"), s.toUrl()}, env());
    EXPECT_EQ(r.code, Ok) << describe(r).toStdString();
    {
        // The block ends this handle's life before removeDatabase is called, as Qt requires.
        QSqlDatabase created = db::openConnection(s, QStringLiteral("created"));
        EXPECT_EQ(schema::installedVersion(created), schema::currentVersion());
        created.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("created"));

    if (engine() == db::Engine::PostgreSQL) {
        // PostgreSQL cannot drop the database a session is connected to, so the cleanup connects
        // to the one named postgres.
        db::ConnectionSettings maintenance = s;
        maintenance.databaseName = QStringLiteral("postgres");
        {
            QSqlDatabase m = db::openConnection(maintenance, QStringLiteral("drop-created"));
            QSqlQuery drop(m);
            // FORCE ends sessions still open on the database, and IF EXISTS lets the cleanup pass
            // when init failed to create it. The query also lives inside the block, so it is gone
            // before the connection is removed.
            EXPECT_TRUE(drop.exec(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(s.databaseName)));
            m.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("drop-created"));
    }
}

// A plant's administrator makes the role once; the user running init needs no CREATEROLE
// then, and is told what to ask for when it is missing.
TEST_P(ZentaDbToolOnEngine, InitWithoutCreateRoleNamesTheGrantItNeeds) {
    if (engine() == db::Engine::SQLite)
        GTEST_SKIP() << "roles are PostgreSQL's";
    // Roles belong to the whole server, not to one database, so the name carries the process ID.
    const QString usuario =
        QStringLiteral("zt_sem_createrole_%1").arg(QCoreApplication::applicationPid());
    db::ConnectionSettings s = createEmptyDatabase();
    // Runs on the fixture's connection, whose user must be allowed to create roles and change
    // owners. Failures are recorded and the test goes on, so the cleanup at the end is still
    // reached.
    const auto admin = [this](const QString& sql) {
        QSqlQuery q(database());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
    };
    admin(QStringLiteral("CREATE ROLE %1 LOGIN NOCREATEROLE NOCREATEDB").arg(usuario));
    // As owner, the new user may create schemas in the database; what it still lacks is the role
    // zenta_user.
    admin(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(s.databaseName, usuario));
    s.user = usuario;

    const Result semPapel = runTool({QStringLiteral("init"), s.toUrl()}, env());
    EXPECT_EQ(semPapel.code, DatabaseFailure) << describe(semPapel).toStdString();
    // The message must hold the exact statement to pass on, with the user's name filled in.
    EXPECT_TRUE(semPapel.err.contains(QStringLiteral("GRANT zenta_user TO %1").arg(usuario)))
        << describe(semPapel).toStdString();
    EXPECT_TRUE(semPapel.err.contains(QLatin1String("CREATEROLE")));
    // The administrator should get a short explanation, under eight line breaks, and not the text
    // of the script that failed.
    EXPECT_FALSE(semPapel.err.contains(QLatin1String("CREATE OR REPLACE FUNCTION")))
        << describe(semPapel).toStdString();
    EXPECT_LT(semPapel.err.count(QLatin1Char('\n')), 8) << describe(semPapel).toStdString();

    admin(QStringLiteral("GRANT zenta_user TO %1").arg(usuario));
    // Same database and settings as the refused run. Success shows that the grant was all that was
    // missing and that the first run left nothing in the way.
    const Result init = runTool({QStringLiteral("init"), s.toUrl()}, env());
    EXPECT_EQ(init.code, Ok) << describe(init).toStdString();

    // The role goes once its database is gone.
    admin(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(s.databaseName));
    // PostgreSQL refuses to drop a role that still owns a database.
    admin(QStringLiteral("DROP ROLE %1").arg(usuario));
}

// libpq options ride on the URL: here the server's socket folder, and SSL modes it must honour.
TEST_P(ZentaDbToolOnEngine, UrlOptionsReachTheServerConnection) {
    if (engine() == db::Engine::SQLite)
        GTEST_SKIP() << "libpq options are PostgreSQL's";
    QSqlQuery q(database());
    ASSERT_TRUE(q.exec(QStringLiteral("SHOW unix_socket_directories")) && q.next());
    // The setting can list several folders; "/run/postgresql, /tmp" gives "/run/postgresql".
    const QString pasta = q.value(0).toString().split(QLatin1Char(',')).first().trimmed();
    // An empty setting means no socket to connect through, so the test ends here instead of
    // building a URL without a host.
    ASSERT_TRUE(pasta.startsWith(QLatin1Char('/'))) << pasta.toStdString();
    const db::ConnectionSettings s = settings();
    // The part before the path names no host: socket folder, port and user all come as options.
    // The port still matters, because it is part of the socket file's name.
    const QString base = QStringLiteral("postgresql:///%1?host=%2&port=%3&user=%4")
                             .arg(s.databaseName, pasta)
                             .arg(s.port)
                             .arg(s.user);

    const Result socket =
        runTool({QStringLiteral("version"), base + QStringLiteral("&sslmode=disable")}, env());
    // The right version in the answer shows that the options led to the fixture's database.
    EXPECT_EQ(socket.code, Ok) << describe(socket).toStdString();
    EXPECT_TRUE(
        socket.out.contains(QStringLiteral("Versão do banco: %1").arg(schema::currentVersion())));

    // The test server has no SSL: a URL that requires it must not connect without.
    const Result ssl =
        runTool({QStringLiteral("version"), s.toUrl() + QStringLiteral("?sslmode=require")}, env());
    // A fallback to a plain connection would give code 0 here, so the failure shows that sslmode
    // reached libpq.
    EXPECT_EQ(ssl.code, DatabaseFailure) << describe(ssl).toStdString();
    EXPECT_TRUE(ssl.err.contains(QLatin1String("SSL"))) << describe(ssl).toStdString();
}

// Runs the engine-dependent tests per engine; the plain TEST cases above need no database and run
// once.
ZENTA_ON_BOTH_ENGINES(ZentaDbToolOnEngine);
