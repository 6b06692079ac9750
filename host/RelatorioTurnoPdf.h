#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace zenta::host {

// What --shift-report-pdf writes: the shift report of `linha` (a line's description; empty:
// every line) on production day `dia` (null: the line's production day now, by its company's
// `hora_inicio_dia`), shift `turno` (0: the whole day). A line's own company cuts the day;
// `empresa` serves for every line.
struct PedidoRelatorioTurno {
    QString arquivo;
    QString linha;
    QDate dia;
    int turno = 0;
    int empresa = 1;
};

// Writes the shift report to a PDF file from the open connection `conexao`. Returns the
// program's exit code: 0 on success, 1 on a database or file failure, 2 for an unknown line or
// shift (the known ones are listed).
int gravaRelatorioTurnoPdf(const PedidoRelatorioTurno& pedido, const QSqlDatabase& conexao);

} // namespace zenta::host
