#include "db/ConnectionSettings.h"
#include "db/Database.h"
#include "db/DbError.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zenta::db;

TEST(ConnectionSettings, ParsesBothEngines) {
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

TEST(ConnectionSettings, MalformedUrlsNameTheSetting) {
    const char* bad[] = {"",
                         "mysql://x/y",
                         "sqlite:",
                         "postgresql://u@h:5432/",
                         "postgresql://u:senha123@h/db",
                         "postgresql://u@h/db?sslmode=x"};
    for (const char* url : bad) {
        SCOPED_TRACE(url);
        try {
            ConnectionSettings::parse(QString::fromUtf8(url), QStringLiteral("database/url"));
            ADD_FAILURE() << "accepted";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("database/url")));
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
    EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("unreachable")));
}

TEST(ConnectionSettings, MissingSqliteFolderIsAClearError) {
    QTemporaryDir dir;
    ConnectionSettings s;
    s.dataDir = dir.filePath(QStringLiteral("nao-existe"));
    EXPECT_THROW(openConnection(s, QStringLiteral("missing")), DbError);
}

TEST(ConnectionSettings, EnvironmentOverridesTheSettingsFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zenta.ini"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[database]\nurl=sqlite:/from/file\npassword=file-pass\nrole_password=r1\n");
    }
    qputenv("ZENTA_SETTINGS", file.toLocal8Bit());
    qunsetenv("ZENTA_DB_URL");
    qunsetenv("ZENTA_DB_PASSWORD");
    qunsetenv("PGPASSWORD");
    qunsetenv("ZENTA_ROLE_PASSWORD");
    auto s = InstallationSettings::load();
    EXPECT_EQ(s.databaseUrl, "sqlite:/from/file");
    EXPECT_EQ(s.databasePassword, "file-pass");
    EXPECT_EQ(s.rolePassword, "r1");

    qputenv("ZENTA_DB_URL", "postgresql://a@b/c");
    qputenv("ZENTA_ROLE_PASSWORD", "r2");
    s = InstallationSettings::load();
    EXPECT_EQ(s.connection().databaseName, "c");
    EXPECT_EQ(s.connection().password, "file-pass");
    EXPECT_EQ(s.rolePassword, "r2");
    qunsetenv("ZENTA_DB_URL");
    qunsetenv("ZENTA_ROLE_PASSWORD");
    qunsetenv("ZENTA_SETTINGS");
}
