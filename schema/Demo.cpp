#include "Migrations.h"
#include "Schema.h"
#include "SqlScript.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Relogio.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zenta::schema {

namespace {

// Where a demo script names the production day its lines are in now: their company's day
// start on the database's own clock, as the station reckons a box's production day. The
// demo then shows the same plant at 02:30 as at 14:00.
const QString kDiaProducao = QStringLiteral("{DIA_PRODUCAO}");

QString diaProducao(QSqlDatabase db) {
    db::Query q(db);
    q.add(QStringLiteral("SELECT SYSDATE agora, (SELECT to_char(hora_inicio_dia, 'HH24:MI') "
                         "FROM zenta_pcp.parametros WHERE codigo_empresa = 1) inicio FROM DUAL"));
    q.open();
    const QDate dia = relogio::diaProducao(
        q.value(QStringLiteral("agora")).toDateTime(),
        QTime::fromString(q.value(QStringLiteral("inicio")).toString(), QStringLiteral("HH:mm")));
    return QLatin1Char('\'') + dia.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(" 00:00:00'");
}

} // namespace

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
    QString dia; // read once the scripts before have set the day's start
    for (QString script : demoScripts(db::engineOf(db))) {
        if (script.contains(kDiaProducao)) {
            if (dia.isEmpty())
                dia = diaProducao(db);
            script.replace(kDiaProducao, dia);
        }
        runScript(db, script, QStringLiteral("Planta de demonstração"));
    }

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
