#pragma once

// The report layer's type: one family and one size for each use, in points. The bands, the
// tables and the charts draw with these, so every report of the station looks alike.

#include <QFont>

namespace zenta::report {

enum class Fonte {
    Titulo,  // the report's title
    Secao,   // a section's title inside the detail
    Campo,   // header fields
    Coluna,  // column headings, a table's first row
    Detalhe, // detail rows and table cells
    Rodape,  // footer, a chart's legend
    Escala,  // a chart's axis labels
    Quantas
};

// The font for `uso` on a painter with `unidadesPorPonto` of its units in a point.
QFont fonte(Fonte uso, double unidadesPorPonto);

// Units per point of a painter with `mm` units in a millimetre.
constexpr double unidadesPorPonto(double mm) {
    return mm * 25.4 / 72.0;
}

} // namespace zenta::report
