/*
 * Replaces the host's "*BDE*" session rows inside one transaction, then selects the default
 * company on the same connection. The company call comes after the commit, so it is not part of
 * that transaction.
 */
#include "HostSession.h"

#include "db/Query.h"

namespace zenta::host {

void writeSessionRows(QSqlDatabase db, const HostSessionParams& params) {
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("USER NAME"), params.userName},
        {QStringLiteral("SERVER NAME"), params.serverName},
        {QStringLiteral("LANGUAGE"), QString::number(params.language)},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(params.defaultCompany)},
    };
    db::Transaction t(db);
    db::Query limpa(db);
    // In LIKE only the % is a wildcard here; the asterisks are literal, so rows without the prefix
    // stay.
    limpa.add(QStringLiteral("delete zenta.zenta_session where name like '*BDE*%'"));
    limpa.exec();
    int ordem = 0;
    for (const auto& [name, value] : rows) {
        db::Query q(db);
        q.add(QStringLiteral("insert into zenta.zenta_session (name, c_value, n_value)"));
        q.add(QStringLiteral("values (:name, :c_value, :n_value)"));
        q.bind(QStringLiteral("name"), QStringLiteral("*BDE*") + name);
        q.bind(QStringLiteral("c_value"), value);
        // Numbers the rows from 1 in array order, so LANGUAGE gets 3.
        q.bind(QStringLiteral("n_value"), ++ordem);
        q.exec();
    }
    t.commit();

    // The host works for its default company in its own session.
    db::Query empresa(db);
    empresa.add(QStringLiteral("BEGIN ZENTA.PKG_ZENTA.SET_EMPRESA(:empresa); END;"));
    empresa.bind(QStringLiteral("empresa"), static_cast<double>(params.defaultCompany));
    empresa.exec();
}

} // namespace zenta::host
