#pragma once

#include <QHash>
#include <QString>

namespace zenta {

// Adds the window's queries that resolve a box (order, product, tare, lot, pre-label).
void insereConsultasCaixa(QHash<QString, QString>& consultas);

} // namespace zenta
