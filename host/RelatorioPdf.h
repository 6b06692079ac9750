#pragma once

#include <QSqlDatabase>
#include <QString>

namespace zenta::host {

// Writes the station's error-code report to a PDF file, with the logo of `empresa` when the
// database holds one (`db` may be invalid: the report then has no logo). Returns the exit
// code of the program: 0 on success.
int gravaRelatorioErrosPdf(const QString& arquivo, const QSqlDatabase& db, int empresa);

} // namespace zenta::host
