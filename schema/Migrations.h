#pragma once

#include "db/ConnectionSettings.h"

#include <QList>
#include <QString>

namespace zenta::schema {

// One step of the schema, from the folder migrations/NNN_name/ of the resources:
// portable.sql runs on both engines, then the engine's own sqlite.sql or postgresql.sql.
struct Migration {
    int version = 0;
    QString name;
    QString portable;
    QString sqlite;
    QString postgresql;

    const QString& engineScript(db::Engine engine) const {
        return engine == db::Engine::SQLite ? sqlite : postgresql;
    }
};

// Every migration in version order. Throws DbError when the numbering has a gap or a
// repeat (a build mistake, caught by the tests).
const QList<Migration>& migrations();

// The demo plant's scripts in name order for an engine: "*.sql" on both, "*.sqlite.sql" or
// "*.postgresql.sql" on that engine only.
QStringList demoScripts(db::Engine engine);

// A resource file of the schema as bytes (the demo logos).
QByteArray resource(const QString& path);

} // namespace zenta::schema
