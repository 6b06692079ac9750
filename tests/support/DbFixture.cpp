/*
 * Gives each database test its own fresh database, on SQLite or PostgreSQL, and offers helpers for
 * SQL and for dates around the production day change. SetUp points the connection registry at the
 * new database, which the tests reach through database(). On SQLite that is a temporary folder
 * where the schema is run; on PostgreSQL it is a copy of a template built on first use. TearDown
 * closes the connection before the databases and folders go.
 */
#include "DbFixture.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Relogio.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace zenta::test {

namespace {

// The PostgreSQL side: one template database with the current schema per test process,
// copied for every test (much faster than running the schema each time).
class PostgresServer : public ::testing::Environment {
public:
    // GoogleTest takes ownership of the environment, and the static pointer keeps it registered
    // once per process.
    static PostgresServer& instance() {
        static auto* env =
            static_cast<PostgresServer*>(::testing::AddGlobalTestEnvironment(new PostgresServer));
        return *env;
    }

    bool available() const { return !qEnvironmentVariableIsEmpty("ZENTA_TEST_PG"); }

    db::ConnectionSettings create(bool withSchema) {
        if (withSchema && m_template.isEmpty()) {
            m_template = QStringLiteral("zt_template_%1").arg(QCoreApplication::applicationPid());
            // Process ids get reused, so a run that ended early may have left a database of this
            // name.
            run(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_template));
            run(QStringLiteral("CREATE DATABASE %1").arg(m_template));
            {
                // The scope destroys this handle before removeDatabase, which needs the connection
                // to be out of use. The session must also be closed because PostgreSQL refuses to
                // copy a template that others are connected to.
                QSqlDatabase db = db::openConnection(settingsFor(m_template), m_template);
                schema::init(db);
                db.close();
            }
            QSqlDatabase::removeDatabase(m_template);
        }
        // The process id keeps parallel test processes apart and the counter separates databases
        // within one: process 4242 makes zt_4242_1, then zt_4242_2.
        const QString name =
            QStringLiteral("zt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++m_count);
        run(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        run(withSchema ? QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, m_template)
                       : QStringLiteral("CREATE DATABASE %1").arg(name));
        return settingsFor(name);
    }

    void drop(const QString& name) {
        // FORCE ends sessions still open on the database, which would otherwise make the drop
        // fail.
        run(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    }

    void TearDown() override {
        if (!m_template.isEmpty())
            drop(m_template);
        if (m_maintenance.isValid()) {
            m_maintenance.close();
            // Lets go of the member's handle first, as removeDatabase expects no live copy.
            m_maintenance = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("zenta-test-maintenance"));
        }
    }

private:
    db::ConnectionSettings settingsFor(const QString& database) const {
        db::ConnectionSettings s = db::ConnectionSettings::parse(
            qEnvironmentVariable("ZENTA_TEST_PG"), QStringLiteral("ZENTA_TEST_PG"));
        s.password = qEnvironmentVariable("ZENTA_DB_PASSWORD");
        s.databaseName = database;
        return s;
    }

    // Opens the maintenance connection on first use and keeps it for later statements. A failing
    // statement throws with its SQL and the server's message.
    void run(const QString& sql) {
        if (!m_maintenance.isValid()) {
            db::ConnectionSettings s = db::ConnectionSettings::parse(
                qEnvironmentVariable("ZENTA_TEST_PG"), QStringLiteral("ZENTA_TEST_PG"));
            s.password = qEnvironmentVariable("ZENTA_DB_PASSWORD");
            m_maintenance = db::openConnection(s, QStringLiteral("zenta-test-maintenance"));
            QSqlQuery(m_maintenance).exec(QStringLiteral("SET client_min_messages TO warning"));
        }
        QSqlQuery q(m_maintenance);
        if (!q.exec(sql))
            throw db::DbError(sql + QStringLiteral(": ") + q.lastError().text());
    }

    QSqlDatabase m_maintenance;
    QString m_template;
    int m_count = 0;
};

} // namespace

void DbTest::SetUp() {
    db::ConnectionRegistry::reset();
    if (engine() == db::Engine::PostgreSQL) {
        if (!PostgresServer::instance().available())
            GTEST_SKIP() << "ZENTA_TEST_PG is not set";
        m_settings = PostgresServer::instance().create(true);
        // Recorded so that TearDown drops it; createEmptyDatabase does the same for the extra
        // ones.
        m_pgDatabases.append(m_settings.databaseName);
        db::ConnectionRegistry::setSettings(m_settings);
    } else {
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings.engine = db::Engine::SQLite;
        m_settings.dataDir = m_dir->path();
        db::ConnectionRegistry::setSettings(m_settings);
        schema::init(database());
    }
}

void DbTest::TearDown() {
    db::ConnectionRegistry::closeThreadConnection();
    db::ConnectionRegistry::reset();
    for (const QString& name : m_pgDatabases)
        PostgresServer::instance().drop(name);
    m_pgDatabases.clear();
    m_dir.reset();
    m_extraDirs.clear();
}

QSqlDatabase DbTest::database() const {
    return db::ConnectionRegistry::database();
}

db::ConnectionSettings DbTest::createEmptyDatabase() {
    if (engine() == db::Engine::PostgreSQL) {
        db::ConnectionSettings s = PostgresServer::instance().create(false);
        m_pgDatabases.append(s.databaseName);
        return s;
    }
    // The fixture holds the folder until TearDown, so the returned settings stay usable throughout
    // the test.
    m_extraDirs.push_back(std::make_unique<QTemporaryDir>());
    db::ConnectionSettings s;
    s.engine = db::Engine::SQLite;
    s.dataDir = m_extraDirs.back()->path();
    return s;
}

// Waits past the next `inicio` when it is at most `margem` seconds away, so a test does not
// straddle it. With inicio 00:00 and margem 30, at 23:59:45 there are 15000 ms left, and it sleeps
// 16000 ms, until 00:00:01.
void passaViradaDoDia(const QTime& inicio, int margem) {
    const QDateTime agora = relogio::agora();
    QDateTime virada(agora.date(), inicio);
    if (virada < agora)
        virada = virada.addDays(1);
    const qint64 falta = agora.msecsTo(virada);
    if (falta <= margem * 1000LL)
        QThread::msleep(static_cast<unsigned long>(falta + 1000));
}

// Keeps the clock digits and only relabels them as UTC: 10:00 local becomes 10:00 UTC, so later
// arithmetic meets no daylight-saving jump.
QDateTime naParede(const QDateTime& local) {
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

QDateTime agoraNaParede(qint64 segundos) {
    return naParede(relogio::agora()).addSecs(segundos);
}

void executa(const QString& sql, const QVariantMap& parametros) {
    db::Query q;
    q.add(sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
}

QList<QVariantMap> linhas(const QString& sql, const QVariantMap& parametros) {
    db::Query q;
    q.add(sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    QList<QVariantMap> r;
    for (; !q.eof(); q.next())
        r.append(q.row());
    return r;
}

std::string engineName(const ::testing::TestParamInfo<db::Engine>& info) {
    return ::testing::PrintToString(info.param);
}

} // namespace zenta::test
