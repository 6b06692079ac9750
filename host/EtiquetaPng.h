#pragma once

#include <QSqlDatabase>
#include <QString>

namespace zenta::host {

// `--label-png BOX FILE`: the label of a registered box drawn at the station's printer
// resolution into FILE. Prints what it wrote and the commands it did not draw; returns the
// exit code (1 when there is no label or the file cannot be written).
int gravaEtiquetaPng(const QString& numeroCaixa, const QString& arquivo, const QSqlDatabase& db,
                     int empresa);

} // namespace zenta::host
