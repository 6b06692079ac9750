#pragma once

// The shift's figures as drawing sections (charts and tables), shown by the shift panel and
// printed as the shift report.

#include "DadosTurno.h"
#include "Turnos.h"
#include "report/RelatorioBandas.h"

#include <QImage>

namespace zenta {

// One section per figure, in reading order: the summary, boxes per hour, refusals by code,
// then each product's weights and giveaway.
QList<report::Celula> secoesTurno(const DadosTurno& dados);

// The shift report: header with the logo, line, date and shift times; the sections; footer
// with the page and the issue date. `logo` may be null.
report::RelatorioBandas relatorioTurno(const DadosTurno& dados, const QString& linha,
                                       const QDate& dia, const Turno& turno, const QImage& logo,
                                       const QDateTime& emissao);

// A refusal code as the operator reads it ("BANCO" and "OUTRO" get words).
QString nomeRecusa(const QString& codigo);

} // namespace zenta
