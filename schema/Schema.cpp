/*
 * Brings a database's schema up to the version this program carries. The installed version is the
 * highest number in zenta.schema_version; upgradeTo() walks the migrations above it and apply()
 * runs each in its own transaction, recording it in that table before the commit. A failure
 * therefore keeps the earlier steps, and a new run resumes from the one that failed. The two
 * engines differ in how they look up the table, in locking, in grants and in sequences.
 */
#include "Schema.h"

#include "Migrations.h"
#include "SqlScript.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Relogio.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace zenta::schema {

namespace {

const char* const kSchemas[] = {"zenta",     "zenta_pcp", "zenta_ven",
                                "zenta_fis", "zenta_mat", "zenta_pec"};

// Both values go in a single arg() call, so a "%1" inside the error text or the SQL is not taken
// for a place marker.
void run(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw db::DbError(QStringLiteral("%1\n%2").arg(q.lastError().text(), sql));
}

QVariant scalar(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw db::DbError(QStringLiteral("%1\n%2").arg(q.lastError().text(), sql));
    return q.next() ? q.value(0) : QVariant();
}

// Looks for the table before querying it, because a new database has none and the query would
// fail. No table gives 0, and so does an empty one, where max() is NULL and toInt() turns it into
// 0.
int readVersion(QSqlDatabase& db) {
    const bool exists =
        db::engineOf(db) == db::Engine::SQLite
            ? scalar(db, QStringLiteral("SELECT count(*) FROM zenta.sqlite_master "
                                        "WHERE type = 'table' AND name = 'schema_version'"))
                      .toInt() > 0
            : scalar(db, QStringLiteral("SELECT to_regclass('zenta.schema_version') IS NOT NULL"))
                  .toBool();
    if (!exists)
        return 0;
    return scalar(db, QStringLiteral("SELECT max(version) FROM zenta.schema_version")).toInt();
}

[[noreturn]] void newerThanProgram(int installed) {
    throw db::DbError(QStringLiteral("O banco de dados está na versão %1, mais nova que a versão "
                                     "%2 deste programa. Atualize o programa antes de usar este "
                                     "banco.")
                          .arg(installed)
                          .arg(currentVersion()));
}

// A grant on all tables covers only those existing at that moment, so it is repeated after each
// migration to reach the new ones.
void grantToRole(QSqlDatabase& db) {
    for (const char* s : kSchemas) {
        const QString schema = QString::fromLatin1(s);
        run(db, QStringLiteral("GRANT USAGE ON SCHEMA %1 TO zenta_user").arg(schema));
        run(db, QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 "
                               "TO zenta_user")
                    .arg(schema));
        run(db, QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %1 "
                               "TO zenta_user")
                    .arg(schema));
    }
}

// The scripts, the grants and the version row are committed together. An exception on the way
// skips the commit, so no version is recorded for a step that did not finish.
void apply(QSqlDatabase& db, const Migration& m) {
    const db::Engine engine = db::engineOf(db);
    db::Transaction tx(db);
    if (engine == db::Engine::PostgreSQL) {
        // Two programs upgrading the same server wait for each other here.
        run(db, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('zenta.schema_version'))"));
        run(db, QStringLiteral("SET LOCAL client_min_messages TO warning"));
        for (const char* s : kSchemas)
            run(db, QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(QLatin1String(s)));
    }
    run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS zenta.schema_version ("
                           "version INTEGER NOT NULL PRIMARY KEY, "
                           "name VARCHAR(100) NOT NULL, "
                           "applied_at TIMESTAMP(0) NOT NULL)"));
    // Read again here, as the value upgradeTo() holds may be out of date after waiting for the
    // lock.
    const int installed = readVersion(db);
    if (installed > currentVersion())
        newerThanProgram(installed);
    if (installed >= m.version) { // applied meanwhile by someone else
        tx.commit();
        return;
    }
    // Names the step and file for runScript; version 7 shows as 007, as in the folder's name.
    const QString label =
        QStringLiteral("Migração %1_%2").arg(m.version, 3, 10, QLatin1Char('0')).arg(m.name);
    runScript(db, m.portable, label + QStringLiteral(" (portable.sql)"));
    runScript(db, m.engineScript(engine),
              label + (engine == db::Engine::SQLite ? QStringLiteral(" (sqlite.sql)")
                                                    : QStringLiteral(" (postgresql.sql)")));
    if (engine == db::Engine::PostgreSQL)
        grantToRole(db);

    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "INSERT INTO zenta.schema_version (version, name, applied_at) VALUES (?, ?, ?)"));
    q.addBindValue(m.version);
    q.addBindValue(m.name);
    q.addBindValue(relogio::agora().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (!q.exec())
        throw db::DbError(q.lastError().text());
    tx.commit();
}

} // namespace

int currentVersion() {
    return migrations().last().version;
}

int installedVersion(QSqlDatabase db) {
    return readVersion(db);
}

// Refuses a database with any version installed, while one whose version table is empty still
// counts as new.
void init(QSqlDatabase db) {
    const int installed = readVersion(db);
    if (installed > 0)
        throw db::DbError(QStringLiteral("O banco de dados já contém o esquema (versão %1): use "
                                         "a atualização em vez da criação.")
                              .arg(installed));
    upgrade(db);
}

void upgrade(QSqlDatabase db) {
    upgradeTo(db, currentVersion());
}

void upgradeTo(QSqlDatabase db, int version) {
    const int installed = readVersion(db);
    if (installed > currentVersion())
        newerThanProgram(installed);
    // Only goes upwards: a target at or below the installed version does nothing, and one beyond
    // the last migration stops at the last.
    for (const Migration& m : migrations())
        if (m.version > installed && m.version <= version)
            apply(db, m);
}

void createSequence(QSqlDatabase db, const QString& name, qint64 start) {
    static const QRegularExpression valid(QStringLiteral("^[a-z_][a-z0-9_]*\\.[a-z_][a-z0-9_]*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString seq = name.trimmed().toLower();
    // The name becomes part of the SQL text further down, since identifiers cannot be bound as
    // values. It must be schema and name, each of letters, digits and underscores: "
    // Zenta_Pcp.Seq_A " passes as zenta_pcp.seq_a, while seq_a alone is refused.
    if (!valid.match(seq).hasMatch())
        throw db::DbError(QStringLiteral("Nome de sequência inválido: %1").arg(name));
    QSqlQuery q(db);
    if (db::engineOf(db) == db::Engine::SQLite) {
        // create_sequence is not built into SQLite; the connection must have it registered
        // beforehand.
        q.prepare(QStringLiteral("SELECT create_sequence(?, ?)"));
        q.addBindValue(seq);
        q.addBindValue(start);
        if (!q.exec())
            throw db::DbError(q.lastError().text());
        return;
    }
    // A sequence that already exists keeps its current value and `start` is ignored.
    run(db, QStringLiteral("CREATE SEQUENCE IF NOT EXISTS %1 START WITH %2").arg(seq).arg(start));
    // Needed for each new sequence, as grantToRole reached only those present when the last
    // migration ran.
    run(db, QStringLiteral("GRANT USAGE, SELECT, UPDATE ON SEQUENCE %1 TO zenta_user").arg(seq));
}

} // namespace zenta::schema
