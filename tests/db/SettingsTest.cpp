/*
 * Checks how a URL, a settings file and environment variables become connection settings, and what
 * the errors on the way may show. ConnectionSettings::parse() splits a URL into fields and toUrl()
 * writes it back without the password; InstallationSettings::load() collects the URL and the
 * passwords, and connection() joins them into the same kind of settings. No test here gets a
 * connection: the two that call openConnection() expect it to fail.
 */
#include "db/ConnectionSettings.h"
#include "db/Database.h"
#include "db/DbError.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zenta::db;

TEST(ConnectionSettings, ParsesBothEngines) {
    // For SQLite the text after the scheme is the data folder; for PostgreSQL the path, without
    // its slash, is the database name.
    const auto sqlite = ConnectionSettings::parse(QStringLiteral("sqlite:/var/lib/zenta"));
    EXPECT_EQ(sqlite.engine, Engine::SQLite);
    EXPECT_EQ(sqlite.dataDir, "/var/lib/zenta");

    const auto pg =
        ConnectionSettings::parse(QStringLiteral("postgresql://operador@srv-db:5433/zenta"));
    EXPECT_EQ(pg.engine, Engine::PostgreSQL);
    EXPECT_EQ(pg.user, "operador");
    EXPECT_EQ(pg.host, "srv-db");
    EXPECT_EQ(pg.port, 5433);
    EXPECT_EQ(pg.databaseName, "zenta");
    EXPECT_EQ(pg.toUrl(), "postgresql://operador@srv-db:5433/zenta");
}

// libpq options and a Unix socket folder; toUrl() gives a URL that parses to the same.
TEST(ConnectionSettings, LibpqOptionsAndSocketFolders) {
    const struct {
        const char* url;
        // A socket folder has slashes and cannot stand in the URL's host part, so it comes as the
        // query item host. Port and user may come that way too; they end up in their fields, not
        // among the options.
        const char* host;
        // -1 stands for a URL that gives no port.
        int port;
        const char* user;
        // Two defaults come first, connect_timeout and application_name. An option of the same
        // name replaces its default in place, as connect_timeout=3 does, and the others follow.
        const char* connectOptions;
        // Without the defaults that the URL did not give, and with %2F written as a plain slash.
        const char* toUrl;
    } casos[] = {
        {"postgresql://op@srv/zenta?sslmode=require", "srv", -1, "op",
         "connect_timeout=10;application_name=producao-automatica;sslmode=require",
         "postgresql://op@srv/zenta?sslmode=require"},
        {"postgresql://op@srv:5433/zenta?connect_timeout=3&sslrootcert=/etc/ca.pem", "srv", 5433,
         "op", "connect_timeout=3;application_name=producao-automatica;sslrootcert=/etc/ca.pem",
         "postgresql://op@srv:5433/zenta?connect_timeout=3&sslrootcert=/etc/ca.pem"},
        {"postgresql:///zenta?host=/var/run/postgresql", "/var/run/postgresql", -1, "",
         "connect_timeout=10;application_name=producao-automatica",
         "postgresql:///zenta?host=/var/run/postgresql"},
        {"postgresql:///zenta?host=%2Ftmp%2Fpg&port=5434&user=op&sslmode=disable", "/tmp/pg", 5434,
         "op", "connect_timeout=10;application_name=producao-automatica;sslmode=disable",
         "postgresql:///zenta?host=/tmp/pg&port=5434&user=op&sslmode=disable"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.url);
        const auto s = ConnectionSettings::parse(QString::fromUtf8(c.url));
        EXPECT_EQ(s.host, QString::fromUtf8(c.host));
        EXPECT_EQ(s.port, c.port);
        EXPECT_EQ(s.user, QString::fromUtf8(c.user));
        EXPECT_EQ(s.databaseName, "zenta");
        EXPECT_EQ(s.connectOptions(), QString::fromUtf8(c.connectOptions));
        EXPECT_EQ(s.toUrl(), QString::fromUtf8(c.toUrl));
        // The first output may differ from the input, as %2Ftmp%2Fpg becomes /tmp/pg, but a second
        // round must change nothing.
        const auto again = ConnectionSettings::parse(s.toUrl());
        EXPECT_EQ(again.toUrl(), s.toUrl());
        EXPECT_EQ(ConnectionSettings::parseConnectOptions(s.connectOptions()), s.options);
    }
}

TEST(ConnectionSettings, MalformedUrlsNameTheSetting) {
    // A password is refused both in the user part and in the query, and dbname because the path
    // already names the database. The last two values decode to "a b" and "-c;x"; a space or
    // semicolon would break up the option text, where semicolons separate the items.
    const char* bad[] = {"",
                         "mysql://x/y",
                         "sqlite:",
                         "postgresql://u@h:5432/",
                         "postgresql://u:senha123@h/db",
                         "postgresql://u@h/db?sslmode=x",
                         "postgresql://u@h/db?password=senha123",
                         "postgresql://u@h/db?dbname=outro",
                         "postgresql://u@h/db?port=99999",
                         "postgresql://u@h/db?application_name=a%20b",
                         "postgresql://u@h/db?options=-c%3Bx"};
    for (const char* url : bad) {
        SCOPED_TRACE(url);
        try {
            ConnectionSettings::parse(QString::fromUtf8(url), QStringLiteral("database/url"));
            // Reached only when parse() did not throw; ADD_FAILURE lets the loop go on to the next
            // URL.
            ADD_FAILURE() << "accepted";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("database/url")));
            // Two of the URLs hold this password, so a message that quoted the URL as given would
            // show it.
            EXPECT_FALSE(e.message().contains(QLatin1String("senha123")));
        }
    }
}

TEST(ConnectionSettings, PasswordNeverAppearsInMessages) {
    ConnectionSettings s;
    s.engine = Engine::PostgreSQL;
    s.host = QStringLiteral("127.0.0.1");
    s.port = 1; // nothing listens there
    s.user = QStringLiteral("ninguem");
    s.databaseName = QStringLiteral("zenta");
    s.password = QStringLiteral("Pa55-segredo");
    EXPECT_FALSE(s.toUrl().contains(s.password));
    try {
        openConnection(s, QStringLiteral("unreachable"));
        FAIL() << "connected";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.message().contains(s.password));
        EXPECT_TRUE(e.message().contains(QLatin1String("127.0.0.1")));
    }
    // A failed opening must also take the name out of Qt's list, which the whole process shares.
    EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("unreachable")));
}

TEST(ConnectionSettings, MissingSqliteFolderIsAClearError) {
    QTemporaryDir dir;
    ConnectionSettings s;
    // The temporary folder is new and empty, so a child of it is sure not to exist.
    s.dataDir = dir.filePath(QStringLiteral("nao-existe"));
    EXPECT_THROW(openConnection(s, QStringLiteral("missing")), DbError);
}

TEST(ConnectionSettings, EnvironmentOverridesTheSettingsFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zenta.ini"));
    {
        // The block closes the file, so the text is on disk before load() reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[database]\nurl=sqlite:/from/file\npassword=file-pass\nrole_password=r1\n");
    }
    // Variables already set where the tests run could win over the file, so they are cleared
    // first.
    qputenv("ZENTA_SETTINGS", file.toLocal8Bit());
    qunsetenv("ZENTA_DB_URL");
    qunsetenv("ZENTA_DB_PASSWORD");
    qunsetenv("PGPASSWORD");
    qunsetenv("ZENTA_ROLE_PASSWORD");
    auto s = InstallationSettings::load();
    EXPECT_EQ(s.databaseUrl, "sqlite:/from/file");
    EXPECT_EQ(s.databasePassword, "file-pass");
    EXPECT_EQ(s.rolePassword, "r1");

    // Only the URL and the role password are overridden. The database password must still come
    // from the file, as each setting falls back on its own.
    qputenv("ZENTA_DB_URL", "postgresql://a@b/c");
    qputenv("ZENTA_ROLE_PASSWORD", "r2");
    s = InstallationSettings::load();
    EXPECT_EQ(s.connection().databaseName, "c");
    EXPECT_EQ(s.connection().password, "file-pass");
    EXPECT_EQ(s.rolePassword, "r2");
    // The environment belongs to the process, so later tests would see these values.
    qunsetenv("ZENTA_DB_URL");
    qunsetenv("ZENTA_ROLE_PASSWORD");
    qunsetenv("ZENTA_SETTINGS");
}
