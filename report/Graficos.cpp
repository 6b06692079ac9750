/*
 * Draws bar charts and histograms straight onto the caller's painter, with every length given in
 * millimetres times `mm`. The two charts with a value axis first find their largest value, let
 * eixoValores() draw the grid, and then scale their bars by the top it returns, so bars and grid
 * lines agree. Horizontal bars have no axis and scale to their own largest value. Each routine
 * saves the painter and restores it, leaving the caller's pen and font unchanged.
 */
#include "Graficos.h"

#include "Fontes.h"
#include "RelatorioBandas.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace zenta::report {

namespace {

// A rounded step for a scale that reaches `maximo` in about four steps.
double passoEscala(double maximo) {
    // Also keeps zero away from the logarithm below.
    if (maximo <= 0)
        return 1;
    const double bruto = maximo / 4;
    const double potencia = std::pow(10.0, std::floor(std::log10(bruto)));
    // Picks the first of 1, 2, 5 or 10 times the power of ten that covers a quarter of the
    // maximum. For 130 the quarter is 32.5, the power is 10 and the step becomes 50. The step is
    // at least 1 because the axis labels show no decimals.
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (bruto <= m * potencia)
            return std::max(1.0, m * potencia);
    return 10 * potencia;
}

// The value axis on the left of `grafico`; returns the top of the scale.
double eixoValores(QPainter& p, const QRectF& grafico, double mm, double maximo) {
    const double passo = passoEscala(maximo);
    // Rounds up to a whole number of steps: 130 with a step of 50 gives 150. A maximum of zero
    // still gives 1, so callers can divide by the result.
    const double topo = std::max(passo, std::ceil(maximo / passo) * passo);
    p.save();
    p.setFont(fonte(Fonte::Escala, unidadesPorPonto(mm)));
    p.setPen(QPen(QColor(200, 200, 200), 0.15 * mm));
    // The small tolerance keeps the top line if the repeated additions round slightly upwards.
    for (double v = 0; v <= topo + 1e-9; v += passo) {
        const double y = grafico.bottom() - grafico.height() * v / topo;
        p.drawLine(QPointF(grafico.left(), y), QPointF(grafico.right(), y));
        p.setPen(Qt::black);
        // The label ends 1 mm left of the axis and starts 10 mm from it, which is why callers
        // leave 11 mm on that side.
        p.drawText(QRectF(grafico.left() - 10 * mm, y - 2 * mm, 9 * mm, 4 * mm),
                   Qt::AlignRight | Qt::AlignVCenter, QLocale().toString(v, 'f', 0));
        p.setPen(QPen(QColor(200, 200, 200), 0.15 * mm));
    }
    p.setPen(QPen(Qt::black, 0.2 * mm));
    p.drawLine(grafico.bottomLeft(), grafico.bottomRight());
    p.drawLine(grafico.bottomLeft(), grafico.topLeft());
    p.restore();
    return topo;
}

} // namespace

void desenhaBarras(QPainter& p, const QRectF& area, double mm, const QStringList& categorias,
                   const QList<SerieBarras>& series) {
    // Room for the axis labels on the left, the legend above and the category names below.
    const QRectF grafico = area.adjusted(11 * mm, 6 * mm, -1 * mm, -5 * mm);
    // Starting at zero keeps the base of the scale at zero, even when all values are larger.
    double maximo = 0;
    for (const SerieBarras& s : series)
        for (const double v : s.valores)
            maximo = std::max(maximo, v);
    const double topo = eixoValores(p, grafico, mm, maximo);
    p.save();
    // Legend above the chart.
    p.setFont(fonte(Fonte::Rodape, unidadesPorPonto(mm)));
    double x = grafico.left();
    for (const SerieBarras& s : series) {
        p.fillRect(QRectF(x, area.top() + 1 * mm, 3 * mm, 3 * mm), s.cor);
        p.setPen(Qt::black);
        p.drawText(QRectF(x + 4 * mm, area.top(), 40 * mm, 5 * mm),
                   Qt::AlignLeft | Qt::AlignVCenter, s.nome);
        // Moves past the swatch, the gap and the name as measured in the legend font, plus 4 mm: a
        // 12 mm name puts the next entry 21 mm further on.
        x += 5 * mm + QFontMetricsF(p.font()).horizontalAdvance(s.nome) + 4 * mm;
    }
    // Both counts are divisors below; without categories or series just the axis and legend
    // appear.
    if (!categorias.isEmpty() && !series.isEmpty()) {
        const double largura = grafico.width() / static_cast<double>(categorias.size());
        // The bars share 80 % of the category's width, with 10 % left free on each side. A 20 mm
        // category with two series has 8 mm bars starting 2 mm in.
        const double barra = largura * 0.8 / static_cast<double>(series.size());
        p.setFont(fonte(Fonte::Escala, unidadesPorPonto(mm)));
        for (qsizetype c = 0; c < categorias.size(); ++c) {
            const double xc = grafico.left() + static_cast<double>(c) * largura;
            const double x0 = xc + largura * 0.1;
            for (qsizetype s = 0; s < series.size(); ++s) {
                // A series shorter than the category list counts as zero for the rest.
                const double v = c < series[s].valores.size() ? series[s].valores[c] : 0;
                const double h = grafico.height() * v / topo;
                p.fillRect(
                    QRectF(x0 + static_cast<double>(s) * barra, grafico.bottom() - h, barra, h),
                    series[s].cor);
            }
            p.setPen(Qt::black);
            p.drawText(QRectF(xc, grafico.bottom() + 0.5 * mm, largura, 4 * mm),
                       Qt::AlignHCenter | Qt::AlignTop, categorias[c]);
        }
    }
    p.restore();
}

void desenhaBarrasHorizontais(QPainter& p, const QRectF& area, double mm,
                              const QList<BarraHorizontal>& barras) {
    double maximo = 0;
    for (const BarraHorizontal& b : barras)
        maximo = std::max(maximo, b.valor);
    p.save();
    p.setFont(fonte(Fonte::Detalhe, unidadesPorPonto(mm)));
    const double rotulo = 28 * mm;
    const double texto = 30 * mm;
    // What remains between the label and text columns: 42 mm of a 100 mm area, so a value half the
    // largest gets a 21 mm bar. The lower bound keeps the width positive in a narrow area.
    const double largura = std::max(1.0, area.width() - rotulo - texto);
    const double linhaMm = alturaTabelaMm(1); // a bar per row of a table beside it
    // The area's height is not consulted; the caller must leave room for one row per bar.
    double y = area.top();
    for (const BarraHorizontal& b : barras) {
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left(), y, rotulo - 1 * mm, linhaMm * mm),
                   Qt::AlignLeft | Qt::AlignVCenter, b.rotulo);
        // When no value is above zero the bars get no width, which avoids dividing by zero.
        const double w = maximo > 0 ? largura * b.valor / maximo : 0;
        const QRectF barra(area.left() + rotulo, y + 0.6 * mm, w, (linhaMm - 1.2) * mm);
        // A colour left unset is invalid in Qt and becomes grey.
        p.fillRect(barra, b.cor.isValid() ? b.cor : QColor(190, 190, 190));
        p.setPen(QPen(QColor(90, 90, 90), 0.1 * mm));
        p.drawRect(barra);
        p.setPen(Qt::black);
        p.drawText(QRectF(barra.right() + 1 * mm, y, texto, linhaMm * mm),
                   Qt::AlignLeft | Qt::AlignVCenter, b.texto);
        y += linhaMm * mm;
    }
    p.restore();
}

void desenhaHistograma(QPainter& p, const QRectF& area, double mm, const Histograma& h) {
    const QRectF grafico = area.adjusted(11 * mm, 2 * mm, -1 * mm, -5 * mm);
    // One bin needs two edges; with fewer, nothing is drawn, not even the axis.
    if (h.bordas.size() < 2)
        return;
    int maximo = 0;
    for (const int c : h.contagens)
        maximo = std::max(maximo, c);
    const double topo = eixoValores(p, grafico, mm, maximo);
    const double de = h.bordas.first();
    // If all edges coincide the range is widened to 1, so that xDe() does not divide by zero.
    const double ate = h.bordas.last() > de ? h.bordas.last() : de + 1;
    // A little room either side so the limits' lines stay visible at the edges.
    const double margem = (ate - de) * 0.05;
    // Maps a value to a horizontal position. With edges from 10 to 20 the margin is 0.5 and the
    // full span 11, so 10 lies at about 4.5 % of the width and 20 at about 95.5 %.
    const auto xDe = [&](double peso) {
        return grafico.left() + grafico.width() * (peso - de + margem) / (ate - de + 2 * margem);
    };
    p.save();
    const QLocale local;
    p.setFont(fonte(Fonte::Escala, unidadesPorPonto(mm)));
    // Stops at the shorter of the two lists, so a surplus count or edge draws no bar.
    for (qsizetype i = 0; i + 1 < h.bordas.size() && i < h.contagens.size(); ++i) {
        const double x0 = xDe(h.bordas[i]);
        // The width comes from the edges themselves, so bins of unequal size are drawn unequally
        // wide.
        const double x1 = xDe(h.bordas[i + 1]);
        const double alt = grafico.height() * h.contagens[i] / topo;
        const QRectF barra(x0, grafico.bottom() - alt, x1 - x0, alt);
        p.fillRect(barra, h.cor.isValid() ? h.cor : QColor(70, 130, 180));
        p.setPen(QPen(Qt::white, 0.15 * mm));
        p.drawRect(barra);
    }
    p.setPen(Qt::black);
    // Labels the first, middle and last edge to avoid crowding: with five edges, numbers 0, 2 and
    // 4.
    for (const qsizetype i : {qsizetype(0), h.bordas.size() / 2, h.bordas.size() - 1})
        p.drawText(QRectF(xDe(h.bordas[i]) - 8 * mm, grafico.bottom() + 0.5 * mm, 16 * mm, 4 * mm),
                   Qt::AlignHCenter | Qt::AlignTop, local.toString(h.bordas[i], 'f', 2));
    p.setPen(QPen(QColor(204, 0, 0), 0.4 * mm, Qt::DashLine));
    // Drawn after the bars so that they stay visible on top of them; a limit that is not set is
    // skipped.
    for (const std::optional<double>& limite : {h.limiteMinimo, h.limiteMaximo})
        if (limite)
            p.drawLine(QPointF(xDe(*limite), grafico.top()),
                       QPointF(xDe(*limite), grafico.bottom()));
    p.restore();
}

} // namespace zenta::report
