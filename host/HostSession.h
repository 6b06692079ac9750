#pragma once

#include <QSqlDatabase>
#include <QString>

namespace zenta::host {

// What the ERP host hands its plug-ins through the database session: "*BDE*" rows in
// zenta.zenta_session that the plug-in reads once and deletes. Never a password.
struct HostSessionParams {
    QString userName;
    QString serverName;
    int language = 1;
    int defaultCompany = 1;
};

void writeSessionRows(QSqlDatabase db, const HostSessionParams& params);

} // namespace zenta::host
