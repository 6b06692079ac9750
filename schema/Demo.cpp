#include "Migrations.h"
#include "Schema.h"
#include "SqlScript.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zenta::schema {

void loadDemo(QSqlDatabase db) {
    if (installedVersion(db) != currentVersion())
        throw db::DbError(QStringLiteral("A planta de demonstração precisa do esquema na versão "
                                         "%1; o banco está na versão %2.")
                              .arg(currentVersion())
                              .arg(installedVersion(db)));
    db::Transaction tx(db);
    if (db::engineOf(db) == db::Engine::PostgreSQL) {
        QSqlQuery quiet(db);
        quiet.exec(QStringLiteral("SET LOCAL client_min_messages TO warning"));
    }
    // Every script only adds the rows that are missing, so a plant changed since the last
    // load keeps its changes, and a database loaded by an older program gets what is new.
    for (const QString& script : demoScripts(db::engineOf(db)))
        runScript(db, script, QStringLiteral("Planta de demonstração"));

    for (int empresa : {1, 2}) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE zenta_fis.empresa SET logotipo = ? "
                                 "WHERE codigo_empresa = ? AND logotipo IS NULL"));
        q.addBindValue(resource(QStringLiteral("demo/logo_%1.png").arg(empresa)));
        q.addBindValue(empresa);
        if (!q.exec())
            throw db::DbError(q.lastError().text());
    }
    tx.commit();
}

} // namespace zenta::schema
