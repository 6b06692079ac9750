/*
 * Lays out a banded report and draws it on any painter. pagina() measures the header, footer and
 * rows and cuts the rows into pieces per page; desenhaPagina() then replays those pieces, and
 * imprime() does so for each page after a single layout. Measuring and drawing repeat the same
 * width and height arithmetic, so a change to one must be made in the other or rows will overlap.
 * No layout is kept between calls: it is worked out again from the public fields. The free
 * functions at the end draw tables and titles in the caller's own scale.
 */
#include "RelatorioBandas.h"

#include "Fontes.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

namespace zenta::report {

namespace {

// The layout is computed in units of 1/720 inch, whatever the device: fonts are sized in
// those units, so the same rows break onto the same pages on screen, on paper and in PDF.
constexpr double kUnidadesPorPolegada = 720.0;
// About 28.35 units to the millimetre, so an A4 width of 210 mm is about 5953 units.
constexpr double kUnidadesPorMm = kUnidadesPorPolegada / 25.4;

double mm(double valor) {
    return valor * kUnidadesPorMm;
}

constexpr double kUnidadesPorPonto = kUnidadesPorPolegada / 72.0;

// Like the four below, built on first use and then shared, because a QFont needs the application
// object, which does not exist yet while globals are initialised.
const QFont& fonteTitulo() {
    static const QFont f = fonte(Fonte::Titulo, kUnidadesPorPonto);
    return f;
}
const QFont& fonteCampo() {
    static const QFont f = fonte(Fonte::Campo, kUnidadesPorPonto);
    return f;
}
const QFont& fonteColuna() {
    static const QFont f = fonte(Fonte::Coluna, kUnidadesPorPonto);
    return f;
}
const QFont& fonteDetalhe() {
    static const QFont f = fonte(Fonte::Detalhe, kUnidadesPorPonto);
    return f;
}
const QFont& fonteRodape() {
    static const QFont f = fonte(Fonte::Rodape, kUnidadesPorPonto);
    return f;
}

// Shared by desenhaTabela and alturaTabelaMm, which must agree on the height of a row.
constexpr double kLinhaTabelaMm = 4.2;

// These three are already in layout units, unlike kLinhaTabelaMm, and must not go through mm()
// again.
const double kRespiro = mm(1.2);   // space around a cell's content
const double kAlturaLogo = mm(14); // logo box of the header
const double kLarguraLogo = mm(40);

// Height of the text once wrapped to the width; the 1e7 only stands for unlimited height. The
// flags must be the ones the text is drawn with, or the space reserved will not match.
double alturaTexto(const QFont& f, double largura, const QString& texto, int flags) {
    // An empty text still takes one line, so a blank entry keeps its place in a stack of texts.
    if (texto.isEmpty())
        return QFontMetricsF(f).height();
    return QFontMetricsF(f)
        .boundingRect(QRectF(0, 0, largura, 1e7), flags | Qt::TextWordWrap, texto)
        .height();
}

// Keeps only the horizontal part and forces the top, since callers stack texts downwards from a
// known y: AlignRight | AlignVCenter becomes AlignRight | AlignTop with word wrap.
int alinhamentoTexto(Qt::Alignment a) {
    return static_cast<int>((a & Qt::AlignHorizontal_Mask) | Qt::AlignTop) | Qt::TextWordWrap;
}

} // namespace

// With a null painter it only measures, which is how pagina() learns the header's height.
// Everything that moves y must therefore stay outside the painter checks. Returns the y where the
// first row starts, counted from the top margin.
double RelatorioBandas::desenhaCabecalho(QPainter* painter, double largura) const {
    double y = 0;
    double alturaTopo = 0;
    double xTitulo = 0;
    if (!logo.isNull()) {
        // The logo fits inside the box without distortion: an 800x200 image becomes 40 x 10 mm, a
        // square one 14 x 14 mm.
        const QSizeF caixa =
            QSizeF(logo.size()).scaled(kLarguraLogo, kAlturaLogo, Qt::KeepAspectRatio);
        if (painter)
            painter->drawImage(QRectF(QPointF(0, 0), caixa), logo);
        alturaTopo = caixa.height();
        // The title gets the width left beside the logo, so a centred title is centred in that
        // remainder and not on the page.
        xTitulo = caixa.width() + mm(3);
    }
    const QRectF areaTitulo(xTitulo, 0, largura - xTitulo, 1e7);
    const int flagsTitulo = alinhamentoTexto(alinhamentoTitulo);
    const double alturaTitulo = alturaTexto(fonteTitulo(), areaTitulo.width(), titulo, flagsTitulo);
    if (painter) {
        painter->setFont(fonteTitulo());
        painter->drawText(QRectF(xTitulo, 0, areaTitulo.width(), alturaTitulo), flagsTitulo,
                          titulo);
    }
    y = std::max(alturaTopo, alturaTitulo) + mm(1.5);

    const QFontMetricsF campo(fonteCampo());
    for (const CampoCabecalho& c : campos) {
        if (painter) {
            painter->setFont(fonteCampo());
            const double larguraRotulo = campo.horizontalAdvance(c.rotulo) + mm(2);
            // Drawing at a point places the baseline, while the value's rectangle starts at the
            // top of the line; adding the ascent puts both on the same line.
            painter->drawText(QPointF(0, y + campo.ascent()), c.rotulo);
            painter->drawText(QRectF(larguraRotulo, y, largura - larguraRotulo, campo.height()),
                              Qt::AlignLeft | Qt::AlignTop, c.valor);
        }
        y += campo.height();
    }
    if (!colunas.isEmpty()) {
        y += mm(1);
        if (painter)
            painter->drawLine(QPointF(0, y), QPointF(largura, y));
        y += kRespiro / 2;
        double x = 0;
        double altura = 0;
        for (qsizetype i = 0; i < colunas.size(); ++i) {
            // The last column takes whatever width is left and its larguraMm is ignored: with
            // 197.3 mm and columns of 30, 100 and 20 mm, the last gets 67.3 mm. alturaLinha and
            // desenhaLinha apply the same rule and must keep to it.
            const double w = i + 1 == colunas.size() ? largura - x : mm(colunas[i].larguraMm);
            const int flags = alinhamentoTexto(colunas[i].alinhamento);
            const double h = alturaTexto(fonteColuna(), w - 2 * kRespiro, colunas[i].titulo, flags);
            if (painter) {
                painter->setFont(fonteColuna());
                painter->drawText(QRectF(x + kRespiro, y, w - 2 * kRespiro, h), flags,
                                  colunas[i].titulo);
            }
            altura = std::max(altura, h);
            x += w;
        }
        y += altura + kRespiro / 2;
        if (painter)
            painter->drawLine(QPointF(0, y), QPointF(largura, y));
    }
    return y + mm(0.5);
}

// Measures a row by the same steps desenhaLinha uses to draw it, including the padding above and
// below. A row with no cells still takes 2.4 mm.
double RelatorioBandas::alturaLinha(int linha) const {
    const double largura = mm(tamanhoMm().width() - margensMm.left() - margensMm.right());
    const QList<Celula>& celulas = linhas[linha];
    // Only the first cell is checked for a drawing; when it has one, the row's other cells count
    // for nothing.
    if (!celulas.isEmpty() && celulas.first().desenho)
        return mm(celulas.first().alturaDesenhoMm) + 2 * kRespiro;
    double x = 0;
    double altura = 0;
    for (qsizetype i = 0; i < colunas.size(); ++i) {
        const double w = i + 1 == colunas.size() ? largura - x : mm(colunas[i].larguraMm);
        x += w;
        // A row may have fewer cells than there are columns; x has already moved on, so the last
        // column's width stays right. Cells beyond the last column are ignored.
        if (i >= celulas.size())
            continue;
        const Celula& c = celulas[i];
        double h = 0;
        if (!c.simbolo.vazio())
            h += mm(c.ladoSimboloMm) + kRespiro;
        const int flags = alinhamentoTexto(colunas[i].alinhamento);
        for (const QString& t : c.textos)
            h += alturaTexto(fonteDetalhe(), w - 2 * kRespiro, t, flags);
        altura = std::max(altura, h);
    }
    return altura + 2 * kRespiro;
}

// Draws the row with its top at y. The height passed in only places the separating line, and a row
// with a drawing returns before that line.
void RelatorioBandas::desenhaLinha(QPainter& painter, int linha, double y, double altura) const {
    const double largura = mm(tamanhoMm().width() - margensMm.left() - margensMm.right());
    const QList<Celula>& celulas = linhas[linha];
    if (!celulas.isEmpty() && celulas.first().desenho) {
        // The callback may change pen, font or transform; saving keeps that from reaching the rows
        // after it.
        painter.save();
        celulas.first().desenho(
            painter, QRectF(0, y + kRespiro, largura, mm(celulas.first().alturaDesenhoMm)), mm(1));
        painter.restore();
        return;
    }
    double x = 0;
    painter.setFont(fonteDetalhe());
    for (qsizetype i = 0; i < colunas.size(); ++i) {
        const double w = i + 1 == colunas.size() ? largura - x : mm(colunas[i].larguraMm);
        if (i < celulas.size()) {
            const Celula& c = celulas[i];
            const int flags = alinhamentoTexto(colunas[i].alinhamento);
            double yc = y + kRespiro;
            if (!c.simbolo.vazio()) {
                const double lado = mm(c.ladoSimboloMm);
                // The longer side of the grid fills the symbol's side: 25 x 25 modules in 20 mm
                // give 0.8 mm each. A grid of 10 rows by 40 columns gets 0.5 mm modules and is
                // only 5 mm high, yet the full 20 mm stay reserved below, as in alturaLinha.
                const double modulo = lado / std::max(c.simbolo.colunas, c.simbolo.linhas);
                double xs = x + kRespiro;
                if (colunas[i].alinhamento & Qt::AlignHCenter)
                    xs = x + (w - modulo * c.simbolo.colunas) / 2;
                // Without the restore further down, the texts under the symbol would be drawn with
                // no pen and so not appear.
                painter.save();
                painter.setPen(Qt::NoPen);
                painter.setBrush(Qt::black);
                for (int l = 0; l < c.simbolo.linhas; ++l)
                    for (int k = 0; k < c.simbolo.colunas; ++k)
                        if (c.simbolo.escuro(l, k))
                            // A hair of overlap so neighbouring squares leave no seam.
                            painter.drawRect(QRectF(xs + k * modulo, yc + l * modulo, modulo * 1.02,
                                                    modulo * 1.02));
                painter.restore();
                yc += lado + kRespiro;
            }
            for (const QString& t : c.textos) {
                const double h = alturaTexto(fonteDetalhe(), w - 2 * kRespiro, t, flags);
                painter.drawText(QRectF(x + kRespiro, yc, w - 2 * kRespiro, h), flags, t);
                yc += h;
            }
        }
        x += w;
    }
    // The grey pen is confined to this line, as the next rows and the footer rely on the black one
    // set by desenhaPagina.
    painter.save();
    painter.setPen(QPen(Qt::lightGray, mm(0.15)));
    painter.drawLine(QPointF(0, y + altura), QPointF(largura, y + altura));
    painter.restore();
}

// The three texts share one band at the left, centre and right. The page index is 0-based and
// becomes 1-based only in the text.
void RelatorioBandas::desenhaRodape(QPainter& painter, double y, double largura, int pagina,
                                    int total) const {
    painter.drawLine(QPointF(0, y), QPointF(largura, y));
    const QFontMetricsF fm(fonteRodape());
    painter.setFont(fonteRodape());
    const QRectF faixa(0, y + mm(0.8), largura, fm.height());
    painter.drawText(faixa, Qt::AlignLeft | Qt::AlignTop, textoRodape);
    // A default-constructed date-time is invalid, which leaves the issue stamp out, label
    // included.
    if (emissao.isValid())
        painter.drawText(faixa, Qt::AlignHCenter | Qt::AlignTop,
                         rotuloEmissao + QLatin1Char(' ') +
                             emissao.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    if (!formatoPagina.isEmpty()) {
        QString texto = formatoPagina.arg(pagina + 1);
        // The count is filled in only when the format asks for it, since Qt warns about an
        // argument with no place marker. Index 0 of 3 pages turns "Página %1 de %2" into "Página 1
        // de 3".
        if (formatoPagina.contains(QLatin1String("%2")))
            texto = formatoPagina.arg(pagina + 1).arg(total);
        painter.drawText(faixa, Qt::AlignRight | Qt::AlignTop, texto);
    }
}

// Fills the pages from top to bottom in row order, opening a new one when the next row does not
// fit. There is at least one page even without rows, so an empty report still shows its header and
// footer.
RelatorioBandas::Paginacao RelatorioBandas::pagina() const {
    Paginacao p;
    const double largura = mm(tamanhoMm().width() - margensMm.left() - margensMm.right());
    const double altura = mm(tamanhoMm().height() - margensMm.top() - margensMm.bottom());
    p.alturaCabecalho = desenhaCabecalho(nullptr, largura);
    // The 2 mm hold the 1 mm gap above the rule, the 0.8 mm from rule to text and 0.2 mm to spare.
    p.alturaRodape = QFontMetricsF(fonteRodape()).height() + mm(2);
    const double util = altura - p.alturaCabecalho - p.alturaRodape;
    // A row taller than a page goes on over the next pages, cut between two lines of text.
    const double entreLinhas = QFontMetricsF(fonteDetalhe()).lineSpacing();
    // Height of the piece that starts at `de`, ending on the last whole line that fits, with lines
    // counted from the row's top padding. With util 1000, padding 34 and spacing 150, the first
    // piece is 34 + 6 * 150 = 934; from there 12 lines end at 1834, giving 900. If the cut would
    // not advance, the piece takes the full page.
    const auto corte = [&](double de) {
        const double cabem = std::floor((de + util - kRespiro) / entreLinhas);
        const double ate = kRespiro + cabem * entreLinhas;
        return ate > de ? ate - de : util;
    };
    p.alturas.reserve(static_cast<size_t>(linhas.size()));
    std::vector<Pedaco> atual;
    double ocupado = 0;
    const auto novaPagina = [&] {
        p.faixas.push_back(std::move(atual));
        // A moved-from vector has no guaranteed contents, so it is emptied explicitly before the
        // next page uses it.
        atual.clear();
        ocupado = 0;
    };
    for (int i = 0; i < linhas.size(); ++i) {
        const double h = alturaLinha(i);
        p.alturas.push_back(h);
        // A row that does not fit moves whole to the next page, so even one that must be cut
        // starts at the top of a page. The check on atual avoids leaving a blank page before it.
        if (ocupado + h > util && !atual.empty())
            novaPagina();
        double de = 0;
        // With the numbers above, a row of 2500 is cut into 934, 900 and a last piece of 666, and
        // later rows follow on that page. When the header and footer leave less than a line of
        // room, rows are not cut at all, because the loop might never end.
        while (util > entreLinhas && h - de > util) {
            const double parte = corte(de);
            atual.push_back({i, de, parte, false});
            novaPagina();
            de += parte;
        }
        atual.push_back({i, de, h - de, true});
        ocupado += h - de;
    }
    p.faixas.push_back(std::move(atual));
    return p;
}

// Runs the whole layout at each call, so callers in a loop should keep the result.
int RelatorioBandas::paginas() const {
    return static_cast<int>(pagina().faixas.size());
}

void RelatorioBandas::desenhaPagina(QPainter& painter, int indice, double dpi) const {
    desenhaPagina(painter, indice, dpi, pagina());
}

// The layout must come from the report's present contents, as its pieces index into linhas. An
// index outside the pages draws nothing, and the painter's state is restored at the end.
void RelatorioBandas::desenhaPagina(QPainter& painter, int indice, double dpi,
                                    const Paginacao& p) const {
    if (indice < 0 || indice >= static_cast<int>(p.faixas.size()))
        return;
    const double largura = mm(tamanhoMm().width() - margensMm.left() - margensMm.right());
    const double altura = mm(tamanhoMm().height() - margensMm.top() - margensMm.bottom());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const double escala = dpi / kUnidadesPorPolegada;
    // Scaling comes before the translation so that the margins, pens and fonts are all given in
    // layout units: at 600 dpi one unit is 0.833 pixel.
    painter.scale(escala, escala);
    painter.translate(mm(margensMm.left()), mm(margensMm.top()));
    painter.setPen(QPen(Qt::black, mm(0.25)));
    painter.setClipRect(QRectF(0, 0, largura, altura));
    double y = desenhaCabecalho(&painter, largura);
    for (const Pedaco& pedaco : p.faixas[static_cast<size_t>(indice)]) {
        const double h = p.alturas[static_cast<size_t>(pedaco.linha)];
        if (pedaco.de == 0 && pedaco.ultimo) {
            desenhaLinha(painter, pedaco.linha, y, h);
        } else {
            // The row drawn whole, shifted up, and only this page's part of it shown (with
            // the separating line under its end).
            painter.save();
            // The separating line lies on the row's bottom edge, so half its thickness would fall
            // outside the clip; the last piece gets a little more room for it.
            const double folga = pedaco.ultimo ? mm(0.5) : 0;
            // IntersectClip keeps the page's own clip in force; the default would replace it.
            painter.setClipRect(QRectF(0, y, largura, pedaco.altura + folga), Qt::IntersectClip);
            desenhaLinha(painter, pedaco.linha, y - pedaco.de, h);
            painter.restore();
        }
        y += pedaco.altura;
    }
    desenhaRodape(painter, altura - p.alturaRodape + mm(1), largura, indice,
                  static_cast<int>(p.faixas.size()));
    painter.restore();
}

int RelatorioBandas::imprime(QPagedPaintDevice& dispositivo) const {
    // Size and margins are set before begin() so that the first page has them too. The device's
    // margins are zero because desenhaPagina applies margensMm itself.
    dispositivo.setPageSize(tamanho);
    dispositivo.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&dispositivo))
        return 0;
    const Paginacao p = pagina();
    const int total = static_cast<int>(p.faixas.size());
    // Devices may print inside a hardware margin: the painter starts where the paper does.
    const QRectF papel = dispositivo.pageLayout().fullRectPixels(dispositivo.logicalDpiX());
    const QRectF pintavel = dispositivo.pageLayout().paintRectPixels(dispositivo.logicalDpiX());
    // With a 5 mm hardware margin at 600 dpi the painter starts 118 pixels into the paper, so it
    // is moved back by 118. The shift holds for every page, since desenhaPagina restores the
    // painter to it.
    painter.translate(papel.topLeft() - pintavel.topLeft());
    for (int i = 0; i < total; ++i) {
        // begin() has already opened the first page.
        if (i > 0)
            dispositivo.newPage();
        desenhaPagina(painter, i, dispositivo.logicalDpiX(), p);
    }
    painter.end();
    return total;
}

// Replaces all four footer fields. The texts are translated now, so a later change of language
// does not reach them.
void RelatorioBandas::rodapeDoSistema(const QDateTime& quando) {
    textoRodape = QStringLiteral("Tarvesso - Sistemas Coperativos");
    rotuloEmissao = QCoreApplication::translate("RelatorioBandas", "Impresso em");
    emissao = quando;
    formatoPagina = QCoreApplication::translate("RelatorioBandas", "Página %1 de %2");
}

double alturaTabelaMm(qsizetype linhas) {
    return static_cast<double>(linhas) * kLinhaTabelaMm;
}

// Here `mm` is the scale parameter, hiding the function of that name, so lengths are multiplied by
// it. Rows running past the bottom of the area are still drawn; callers reserve the room with
// alturaTabelaMm.
double desenhaTabela(QPainter& p, const QRectF& area, double mm, const QList<QStringList>& linhas,
                     const QList<double>& larguras) {
    p.save();
    double y = area.top();
    for (qsizetype l = 0; l < linhas.size(); ++l) {
        p.setFont(fonte(l == 0 ? Fonte::Coluna : Fonte::Detalhe, unidadesPorPonto(mm)));
        double x = area.left();
        // Stops at the shorter of the two lists, so a cell without a width is not drawn.
        for (qsizetype c = 0; c < linhas[l].size() && c < larguras.size(); ++c) {
            const double w = area.width() * larguras[c];
            // Numbers to the right, the first column (a name) to the left.
            const Qt::Alignment a = c == 0 ? Qt::AlignLeft : Qt::AlignRight;
            p.drawText(QRectF(x + 0.5 * mm, y, w - 1 * mm, kLinhaTabelaMm * mm),
                       static_cast<int>(a | Qt::AlignVCenter), linhas[l][c]);
            x += w;
        }
        y += kLinhaTabelaMm * mm;
        if (l == 0) {
            p.setPen(QPen(Qt::black, 0.15 * mm));
            p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        }
    }
    p.restore();
    return y - area.top();
}

double desenhaTitulo(QPainter& p, const QRectF& area, double mm, const QString& titulo) {
    p.save();
    p.setFont(fonte(Fonte::Secao, unidadesPorPonto(mm)));
    p.setPen(Qt::black);
    p.drawText(QRectF(area.left(), area.top(), area.width(), kAlturaTituloMm * mm),
               Qt::AlignLeft | Qt::AlignVCenter, titulo);
    p.restore();
    return kAlturaTituloMm * mm;
}

// The resolution is set before imprime(), which scales by the device's dpi; it does not alter the
// page breaks. As a layout has at least one page, a count of 0 means that painting could not
// begin.
bool RelatorioBandas::gravaPdf(const QString& arquivo) const {
    QPdfWriter pdf(arquivo);
    pdf.setResolution(600);
    pdf.setCreator(QStringLiteral("Produção Automática"));
    pdf.setTitle(titulo);
    return imprime(pdf) > 0;
}

} // namespace zenta::report
