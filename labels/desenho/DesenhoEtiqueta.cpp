/*
 * Draws one parsed label in two passes. The first turns each element into a Peca, with a size, an
 * anchor and a drawing closure in upright coordinates, and computes the transform that turns and
 * places it; the union of the placed rectangles gives the picture's size where the label states
 * none. The second runs the closures over a white image in the label's own order, which matters
 * because a reversed field inverts what is already there. The closures run after the functions
 * that built them have returned, so they hold copies of the data they draw.
 */
#include "DesenhoEtiqueta.h"

#include "SimboloZint.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <functional>

namespace zenta::labels::desenho {

namespace {

// A 4 x 8 inch label at 600 dpi fits; a label beyond is drawn in part rather than taking
// hundreds of megabytes of a station's memory.
constexpr int kMaxLado = 6000;
constexpr qint64 kMaxPontosImagem = 16'000'000;
constexpr int kMaxFonte = 4000;

// The context has to stay equal to the one in the QT_TRANSLATE_NOOP marks at the calls; otherwise
// the lookup fails and the untranslated text comes back.
QString tr(const char* texto) {
    return QCoreApplication::translate("DesenhoEtiqueta", texto);
}

// One element made ready: its size and drawing in its own upright coordinates, and the
// point ^FT puts on the field position (the baseline of text, the bottom of a barcode).
struct Peca {
    QSizeF tamanho;
    QPointF ancora;
    std::function<void(QPainter&, const QColor&)> desenha;
};

// Degrees for QTransform::rotate, which turns clockwise on a picture whose y axis points down.
double angulo(zpl::Orientacao o) {
    switch (o) {
    case zpl::Orientacao::Rotacionada:
        return 90;
    case zpl::Orientacao::Invertida:
        return 180;
    case zpl::Orientacao::DeBaixoParaCima:
        return 270;
    case zpl::Orientacao::Normal:
        break;
    }
    return 0;
}

bool escalavel(QChar nome) {
    return !(nome >= QLatin1Char('A') && nome <= QLatin1Char('H'));
}

// The printer's font drawn with what the system has: the scalable font 0 (and named fonts)
// as a bold condensed sans whose capitals are about 3/4 of the cell, as the printer's are;
// the bitmap fonts A-H as a monospace filling their cell.
struct FonteZPL {
    QFont fonte;
    double celula = 1; // the field's height in dots: one line of a block
    double base = 1;   // from the cell's top to the baseline
};

FonteZPL fonteDe(const zpl::Fonte& f) {
    struct Nominal {
        char nome;
        int altura, largura;
    };
    static constexpr Nominal nominais[] = {{'A', 9, 5},   {'B', 11, 7},  {'C', 18, 10},
                                           {'D', 18, 10}, {'E', 28, 15}, {'F', 26, 13},
                                           {'G', 60, 40}, {'H', 21, 13}};
    const bool livre = escalavel(f.nome);
    int altura = f.altura;
    int largura = f.largura;
    if (livre) {
        if (altura <= 0)
            altura = largura > 0 ? largura : 15;
        if (largura <= 0)
            largura = altura;
    } else {
        Nominal n = nominais[0];
        for (const Nominal& k : nominais)
            if (f.nome == QLatin1Char(k.nome))
                n = k;
        if (altura <= 0)
            altura = n.altura;
        // Keeps the nominal proportions: font B at height 22 gets 7 * 22 / 11 = 14. The minimum of
        // 1 covers small heights, where the integer division gives 0, as 5 * 1 / 9 does for font
        // A.
        if (largura <= 0)
            largura = std::max(1, n.largura * altura / n.altura);
    }
    altura = std::clamp(altura, 1, kMaxFonte);
    largura = std::clamp(largura, 1, kMaxFonte);
    FonteZPL z;
    QFont& fonte = z.fonte;
    fonte.setFamilies(
        livre ? QStringList{QStringLiteral("Nimbus Sans Narrow"),
                            QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Sans Serif")}
              : QStringList{QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Monospace")});
    fonte.setBold(livre);
    fonte.setHintingPreference(QFont::PreferNoHinting);
    fonte.setPixelSize(altura);
    const QFontMetricsF medida(fonte);
    const double atual = livre ? medida.capHeight() : medida.height();
    // With height 100 and capitals measured at 80, the target of 72 gives 100 * 72 / 80 = 90
    // pixels. A measure of zero leaves the size set for measuring.
    const double alvo = livre ? 0.72 * altura : altura;
    if (atual > 0)
        fonte.setPixelSize(std::max(1, static_cast<int>(std::lround(altura * alvo / atual))));
    // A scalable font's letters are about half as wide as the width asked for.
    const QFontMetricsF m(fonte);
    // Measured after the final pixel size is set, since the stretch is a percentage of this
    // advance. Width 40 in a scalable font aims at 22 dots; if the digit is 20 wide, the stretch
    // is 110 percent.
    const double avanco = m.horizontalAdvance(QLatin1Char('0'));
    const double larguraAlvo = livre ? 0.55 * largura : largura;
    if (avanco > 0)
        fonte.setStretch(
            std::clamp(static_cast<int>(std::lround(100 * larguraAlvo / avanco)), 1, 4000));
    z.celula = altura;
    z.base = livre ? 0.8 * altura : QFontMetricsF(fonte).ascent();
    return z;
}

// ^FB: the lines of a field block, wrapped at spaces to the block's width; no more than the
// block's lines (the printer prints no more either), so a long text in a narrow block costs
// what the block shows.
QStringList quebraLinhas(const QString& texto, const QFontMetricsF& m, const zpl::BlocoCampo& b) {
    const qsizetype maximo = std::max(1, b.linhas);
    QStringList linhas;
    // Depends on the lines gathered so far: the first line has the full width, later ones lose the
    // indent, also at the start of a new paragraph. With no block width everything fits, so only
    // line feeds break the text.
    const auto cabe = [&](QStringView s) {
        const double largura = b.largura - (linhas.isEmpty() ? 0 : b.recuo);
        return b.largura <= 0 || m.horizontalAdvance(s.toString()) <= largura;
    };
    for (const QString& paragrafo : texto.split(QLatin1Char('\n'))) {
        QString linha;
        for (const QString& palavra : paragrafo.split(QLatin1Char(' '))) {
            if (linhas.size() >= maximo)
                return linhas;
            const QString junto = linha.isEmpty() ? palavra : linha + QLatin1Char(' ') + palavra;
            // A line's first word is taken unmeasured; otherwise a word wider than the block would
            // leave an empty line before it.
            if (linha.isEmpty() || cabe(junto)) {
                linha = junto;
                continue;
            }
            linhas.append(linha);
            linha = palavra;
        }
        // A word wider than the block is cut where it stops fitting (found by halving).
        while (!linha.isEmpty() && linha.size() > 1 && linhas.size() < maximo && !cabe(linha)) {
            qsizetype cabem = 1; // at least one character a line
            qsizetype naoCabem = linha.size();
            // The outer loop's test has shown that the whole text does not fit, so `naoCabem`
            // starts as a length known to fail. With 10 characters of which 6 fit, the pair goes
            // 1/10, 5/10, 5/7, 6/7 and the cut falls after 6.
            while (naoCabem - cabem > 1) {
                const qsizetype meio = (cabem + naoCabem) / 2;
                (cabe(QStringView(linha).left(meio)) ? cabem : naoCabem) = meio;
            }
            linhas.append(linha.left(cabem));
            linha = linha.mid(cabem);
        }
        if (linhas.size() >= maximo)
            return linhas;
        linhas.append(linha);
    }
    return linhas;
}

Peca pecaTexto(const zpl::Texto& t) {
    const FonteZPL z = fonteDe(t.fonte);
    const QFont fonte = z.fonte;
    const QFontMetricsF m(fonte);
    if (!t.temBloco) {
        const QString texto = t.texto;
        Peca p;
        p.tamanho = QSizeF(m.horizontalAdvance(texto), z.celula);
        p.ancora = QPointF(0, z.base);
        p.desenha = [fonte, texto, base = z.base](QPainter& pintor, const QColor& cor) {
            pintor.setFont(fonte);
            pintor.setPen(cor);
            pintor.drawText(QPointF(0, base), texto);
        };
        return p;
    }
    const zpl::BlocoCampo& b = t.bloco;
    QStringList linhas = quebraLinhas(t.texto, m, b);
    if (linhas.size() > b.linhas)
        linhas = linhas.mid(0, b.linhas);
    // Negative spacing tightens the lines; the floor of one dot keeps each line below the one
    // before.
    const double passo = std::max(1.0, z.celula + b.espacamento);
    double largura = b.largura;
    if (largura <= 0)
        for (const QString& l : std::as_const(linhas))
            largura = std::max(largura, m.horizontalAdvance(l));
    Peca p;
    p.tamanho = QSizeF(largura, passo * static_cast<double>(linhas.size()));
    // ^FT sets the baseline of the block's last line.
    p.ancora = QPointF(0, passo * static_cast<double>(linhas.size() - 1) + z.base);
    p.desenha = [fonte, linhas, b, largura, passo, base = z.base](QPainter& pintor,
                                                                  const QColor& cor) {
        pintor.setFont(fonte);
        pintor.setPen(cor);
        const QFontMetricsF fm(fonte);
        for (qsizetype i = 0; i < linhas.size(); ++i) {
            const double w = fm.horizontalAdvance(linhas[i]);
            // The hanging indent shows only in lines set from the left, since C and R replace x.
            double x = i > 0 ? b.recuo : 0;
            if (b.justificacao == QLatin1Char('C'))
                x = (largura - w) / 2;
            else if (b.justificacao == QLatin1Char('R'))
                x = largura - w;
            pintor.drawText(QPointF(x, passo * static_cast<double>(i) + base), linhas[i]);
        }
    };
    return p;
}

Peca pecaCaixa(const zpl::Caixa& c) {
    Peca p;
    p.tamanho = QSizeF(c.largura, c.altura);
    p.ancora = QPointF(0, c.altura);
    p.desenha = [c](QPainter& pintor, const QColor& cor) {
        const QRectF fora(0, 0, c.largura, c.altura);
        // The rounding counts eighths of half the shorter side: for an 80 x 40 box, 4 gives 4 / 8
        // * 40 / 2 = 10 dots and 8 gives 20, a fully round end.
        const double raio = c.arredondamento / 8.0 * std::min(c.largura, c.altura) / 2.0;
        QPainterPath caminho;
        caminho.setFillRule(Qt::OddEvenFill);
        caminho.addRoundedRect(fora, raio, raio);
        const QRectF dentro = fora.adjusted(c.espessura, c.espessura, -c.espessura, -c.espessura);
        if (dentro.width() > 0 && dentro.height() > 0) {
            const double r = std::max(0.0, raio - c.espessura);
            caminho.addRoundedRect(dentro, r, r);
        }
        pintor.fillPath(caminho, cor);
    };
    return p;
}

// Where a symbol could not be made: a crossed frame, so it never passes for a barcode.
Peca pecaSemCodigo(const zpl::CodigoBarras& c) {
    Peca p;
    const int altura = c.tipo == zpl::Simbologia::DataMatrix || c.tipo == zpl::Simbologia::QrCode
                           ? 20 * c.modulo
                           : c.altura;
    p.tamanho = QSizeF(std::max(40, 20 * c.modulo), std::max(10, altura));
    p.ancora = QPointF(0, p.tamanho.height());
    p.desenha = [r = QRectF(QPointF(0, 0), p.tamanho)](QPainter& pintor, const QColor& cor) {
        pintor.setPen(QPen(cor, 2));
        pintor.setBrush(Qt::NoBrush);
        pintor.drawRect(r.adjusted(1, 1, -1, -1));
        pintor.drawLine(r.topLeft(), r.bottomRight());
        pintor.drawLine(r.topRight(), r.bottomLeft());
    };
    return p;
}

Peca pecaLinear(const zpl::CodigoBarras& c, const Modulos& m) {
    // Bars as runs of modules; in 2 of 5 a wide element is `razao` narrow ones.
    struct Barra {
        double x, largura;
    };
    std::vector<Barra> barras;
    double x = 0;
    // One row is enough for the pattern: the bars get their height from `c.altura`, not from the
    // grid's rows.
    const int linha = m.linhas / 2;
    for (int col = 0; col < m.colunas;) {
        int fim = col;
        while (fim < m.colunas && m.escuro(linha, fim) == m.escuro(linha, col))
            ++fim;
        const int n = fim - col;
        // In 2 of 5 a run of two or more modules counts as one wide element, whatever its length
        // in the grid: ratio 2.5 with module 3 gives 7.5, rounded to 8 whole dots. Elsewhere a run
        // of 3 modules at 2 dots is 6 wide.
        const double largura = c.tipo == zpl::Simbologia::Interleaved2de5 && n > 1
                                   ? std::round(c.razao * c.modulo)
                                   : static_cast<double>(n * c.modulo);
        if (m.escuro(linha, col))
            barras.push_back({x, largura});
        x += largura;
        col = fim;
    }
    QFont fonte;
    fonte.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Monospace")});
    fonte.setPixelSize(std::clamp(5 * c.modulo + 8, 8, kMaxFonte));
    const QFontMetricsF fm(fonte);
    const double alturaLegenda = c.legenda ? fm.height() + c.modulo : 0;
    const double topo = c.legendaAcima ? alturaLegenda : 0;
    Peca p;
    p.tamanho = QSizeF(x, c.altura + alturaLegenda);
    // The anchor is the bottom of the bars, not of the caption. With bars 100 high and a caption
    // of 24, it lies at 124 when the caption is above, and at 100 when it hangs below.
    p.ancora = QPointF(0, topo + c.altura);
    p.desenha = [barras, c, fonte, topo, largura = x, legenda = m.legenda](QPainter& pintor,
                                                                           const QColor& cor) {
        for (const Barra& b : barras)
            pintor.fillRect(QRectF(b.x, topo, b.largura, c.altura), cor);
        if (!c.legenda)
            return;
        const QFontMetricsF f(fonte);
        pintor.setFont(fonte);
        pintor.setPen(cor);
        const double y = c.legendaAcima ? f.ascent() : topo + c.altura + c.modulo + f.ascent();
        pintor.drawText(QPointF((largura - f.horizontalAdvance(legenda)) / 2, y), legenda);
    };
    return p;
}

Peca pecaMatriz(const zpl::CodigoBarras& c, const Modulos& m, int dpi) {
    int modulo = c.modulo;
    if (c.moduloPadrao) // the printer's own choice for its resolution
        modulo = dpi >= 600 ? 6 : dpi >= 300 ? 3 : 2;
    Peca p;
    p.tamanho = QSizeF(m.colunas * modulo, m.linhas * modulo);
    p.ancora = QPointF(0, p.tamanho.height());
    p.desenha = [m, modulo](QPainter& pintor, const QColor& cor) {
        for (int l = 0; l < m.linhas; ++l)
            for (int k = 0; k < m.colunas; ++k)
                if (m.escuro(l, k))
                    pintor.fillRect(QRect(k * modulo, l * modulo, modulo, modulo), cor);
    };
    return p;
}

Peca pecaCodigo(const zpl::CodigoBarras& c, int dpi, QStringList* avisos) {
    const Modulos m = codificar(c);
    if (m.vazio()) {
        // A symbol that fails does not stop the label: it leaves a note and the crossed frame.
        // Both values go into one arg() call because chained calls would also replace a "%2" that
        // occurs in the barcode's own data.
        avisos->append(
            tr(QT_TRANSLATE_NOOP("DesenhoEtiqueta", "Código de barras \"%1\" não desenhado: %2"))
                .arg(c.dados, m.erro));
        return pecaSemCodigo(c);
    }
    if (c.tipo == zpl::Simbologia::DataMatrix || c.tipo == zpl::Simbologia::QrCode)
        return pecaMatriz(c, m, dpi);
    return pecaLinear(c, m);
}

} // namespace

int dpiDaResolucao(const QString& codigo) {
    const QString c = codigo.trimmed();
    if (c == QLatin1String("1"))
        return 203;
    if (c == QLatin1String("2"))
        return 300;
    if (c == QLatin1String("3"))
        return 600;
    return 0;
}

Desenho DesenharEtiqueta(const zpl::EtiquetaZPL& etiqueta, int dpi) {
    if (dpi != 203 && dpi != 300 && dpi != 600)
        dpi = 203;
    Desenho d;
    struct Posta {
        Peca peca;
        QTransform transformacao;
        bool reverso;
        bool branco;
    };
    std::vector<Posta> postas;
    QRectF ocupado;
    for (const zpl::Elemento& e : etiqueta.elementos) {
        Peca p;
        bool branco = false;
        if (const auto* t = std::get_if<zpl::Texto>(&e.conteudo))
            p = pecaTexto(*t);
        else if (const auto* c = std::get_if<zpl::Caixa>(&e.conteudo)) {
            p = pecaCaixa(*c);
            branco = !c->preta;
        } else
            p = pecaCodigo(std::get<zpl::CodigoBarras>(e.conteudo), dpi, &d.avisos);
        QTransform giro;
        giro.rotate(angulo(e.orientacao));
        const QRectF local(QPointF(0, 0), p.tamanho);
        const QPointF posicao(e.x, e.y);
        // ^FO puts the field's top-left corner (after turning) on the position, ^FT its anchor.
        const QPointF desloc =
            e.baseLinha ? posicao - giro.map(p.ancora) : posicao - giro.mapRect(local).topLeft();
        // Qt applies the left factor first, so the field turns about its own origin and then
        // moves. A 100 x 20 field turned by 90 degrees spans x -20 to 0; for ^FO at (50, 50) the
        // offset is (70, 50), and it covers x 50 to 70 and y 50 to 150.
        const QTransform t = giro * QTransform::fromTranslate(desloc.x(), desloc.y());
        ocupado = ocupado.united(t.mapRect(local));
        postas.push_back({std::move(p), t, e.reverso, branco});
    }
    const int margem = dpi / 10;
    // Converting a double beyond int's range is undefined, hence the clamp before the cast; 1e6 is
    // still far enough above the side limit to count as too large. A right edge at 411.3 gives 412
    // + 20 = 432 dots at 203 dpi.
    int largura = etiqueta.larguraPontos > 0
                      ? etiqueta.larguraPontos
                      : static_cast<int>(std::clamp(std::ceil(ocupado.right()), 0.0, 1e6)) + margem;
    int altura = etiqueta.alturaPontos > 0
                     ? etiqueta.alturaPontos
                     : static_cast<int>(std::clamp(std::ceil(ocupado.bottom()), 0.0, 1e6)) + margem;
    // Has to be decided before the clamps below hide the real size. The product is taken in 64
    // bits, as two large sides would overflow an int.
    const bool grande = largura > kMaxLado || altura > kMaxLado ||
                        static_cast<qint64>(largura) * altura > kMaxPontosImagem;
    // Width is limited first and the height gets what the dot budget leaves: 5000 x 5000 becomes
    // 5000 x 3200.
    largura = std::clamp(largura, 1, kMaxLado);
    altura = std::clamp(altura, 1,
                        static_cast<int>(std::min<qint64>(kMaxLado, kMaxPontosImagem / largura)));
    if (grande)
        d.avisos.append(tr(QT_TRANSLATE_NOOP("DesenhoEtiqueta",
                                             "Etiqueta maior que %1 pontos: desenhada em parte"))
                            .arg(kMaxLado));

    d.imagem = QImage(largura, altura, QImage::Format_RGB32);
    d.imagem.fill(Qt::white);
    // Dots per inch to dots per metre: 203 / 0.0254 rounds to 7992.
    const int pontosPorMetro = static_cast<int>(std::lround(dpi / 0.0254));
    d.imagem.setDotsPerMeterX(pontosPorMetro);
    d.imagem.setDotsPerMeterY(pontosPorMetro);
    QPainter pintor(&d.imagem);
    for (const Posta& p : postas) {
        pintor.save();
        pintor.setTransform(p.transformacao);
        // A thermal head prints whole dots: only text is smoothed, and reversed fields flip
        // what is below them (white on black, black on white).
        pintor.setRenderHint(QPainter::Antialiasing, false);
        pintor.setRenderHint(QPainter::TextAntialiasing, !p.reverso);
        QColor cor = p.branco ? Qt::white : Qt::black;
        if (p.reverso) {
            // XOR with white inverts each colour channel. White replaces the element's own colour,
            // so a reversed white box acts like a reversed black one.
            pintor.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            cor = Qt::white;
        }
        p.peca.desenha(pintor, cor);
        pintor.restore();
    }
    return d;
}

} // namespace zenta::labels::desenho
