#pragma once

#include <QSqlDatabase>

namespace zenta::schema {

// The stand-in host schema is versioned: each migration is a folder of portable DDL plus an
// engine-specific part, applied in order inside a transaction, and recorded in
// zenta.schema_version.
int currentVersion();
// 0 for an empty database.
int installedVersion(QSqlDatabase db);
// Creates the schema at the current version in an empty database; throws DbError if the
// database already holds a schema.
void init(QSqlDatabase db);
// Brings a database of ours from its version to the current one without losing rows; throws
// DbError when the database is newer than this program.
void upgrade(QSqlDatabase db);
// Same as upgrade, but stops at `version` (tests of the upgrade path).
void upgradeTo(QSqlDatabase db, int version);
// Loads the demo plant (companies, logos, users and their access, lines, products,
// pre-labels, the demo workstation's peripherals) into a current database. Only missing rows
// are added: loading again changes nothing, and rows changed since are kept. The user
// running it gets the same access as the demo operator OPERADOR.
void loadDemo(QSqlDatabase db);

// Creates a sequence that "schema.name.NEXTVAL" reaches on both engines (SQLite keeps its
// sequences apart from the data files, see db/SqliteFunctions.cpp). An existing sequence is
// left as it is. `name` is "schema.sequence".
void createSequence(QSqlDatabase db, const QString& name, qint64 start = 1);

} // namespace zenta::schema
