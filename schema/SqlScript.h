#pragma once

#include <QSqlDatabase>
#include <QStringList>

namespace zenta::schema {

// Splits a script of the schema into its statements at the ";" that end them. Semicolons
// inside string literals, quoted identifiers, comments, PostgreSQL dollar-quoted bodies and
// SQLite trigger bodies (CREATE TRIGGER ... BEGIN ... END;) stay in their statement.
// Statements that hold only comments are dropped.
QStringList splitStatements(const QString& script);

// Runs every statement of a script as it stands (engine SQL, not the dialect). Throws DbError
// naming `label` and the failing statement.
void runScript(QSqlDatabase db, const QString& script, const QString& label);

} // namespace zenta::schema
