#pragma once

// Charts drawn with QPainter inside a rectangle, in whatever units the painter uses: the
// caller gives the size of a millimetre in those units, so the same chart serves a widget, a
// printer and a PDF page.

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>

class QPainter;

namespace zenta::report {

struct SerieBarras {
    QString nome;
    QColor cor;
    QList<double> valores; // one per category
};

// Vertical bars, the series side by side in each category, with a legend and a value scale.
void desenhaBarras(QPainter& p, const QRectF& area, double mm, const QStringList& categorias,
                   const QList<SerieBarras>& series);

struct BarraHorizontal {
    QString rotulo;
    double valor = 0;
    QString texto; // after the bar ("3 · 25 %")
    QColor cor;
};

// One horizontal bar per row, scaled to the largest value.
void desenhaBarrasHorizontais(QPainter& p, const QRectF& area, double mm,
                              const QList<BarraHorizontal>& barras);

struct Histograma {
    QList<double> bordas; // bins + 1 edges
    QList<int> contagens;
    std::optional<double> limiteMinimo, limiteMaximo; // drawn as red lines
    QColor cor;
};

void desenhaHistograma(QPainter& p, const QRectF& area, double mm, const Histograma& h);

} // namespace zenta::report
