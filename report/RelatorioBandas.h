#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace zenta::report {

// A two-dimensional symbol as its grid of modules, drawn as squares so that it stays sharp
// at any resolution (screen, printer, PDF).
struct Modulos {
    int linhas = 0;
    int colunas = 0;
    std::vector<bool> escuros; // row by row

    bool vazio() const { return linhas == 0 || colunas == 0; }
    bool escuro(int linha, int coluna) const {
        return escuros[static_cast<size_t>(linha * colunas + coluna)];
    }
};

// One cell of a detail row: an optional symbol above stacked texts, each text word-wrapped
// inside the column. The row is as tall as its tallest cell.
struct Celula {
    QStringList textos;
    Modulos simbolo;
    double ladoSimboloMm = 0;
    // A drawing (a chart, a table) of `alturaDesenhoMm` in the first cell of a row takes the
    // row's whole width; it gets its area and the size of a millimetre in the painter's units.
    std::function<void(QPainter&, const QRectF&, double mm)> desenho;
    double alturaDesenhoMm = 0;
};

struct Coluna {
    QString titulo;
    double larguraMm = 0;
    Qt::Alignment alinhamento = Qt::AlignLeft;
};

// "Empresa:" followed by its value, one line of the header under the title.
struct CampoCabecalho {
    QString rotulo;
    QString valor;
};

// A banded report: a header on every page (logo, title, header fields, column headings),
// detail rows whose height follows their content, and a footer with the issue date and
// the page number. Every page is drawn by the same code, whether it goes to the screen, to
// a printer or to a PDF file, so what is seen is what is printed.
class RelatorioBandas {
public:
    // Page
    QPageSize tamanho{QPageSize::A4};
    QMarginsF margensMm{6.35, 6.35, 6.35, 6.35};

    // Header
    QImage logo;
    QString titulo;
    Qt::Alignment alinhamentoTitulo = Qt::AlignHCenter;
    QList<CampoCabecalho> campos;
    QList<Coluna> colunas;

    // Detail
    QList<QList<Celula>> linhas;

    // Footer: `formatoPagina` takes %1 (page) and optionally %2 (page count).
    QString textoRodape;
    QString rotuloEmissao;
    QDateTime emissao;
    QString formatoPagina;
    // The footer of the station's own reports: the system's name, "Impresso em" and the issue
    // date-time `quando`, "Página n de N".
    void rodapeDoSistema(const QDateTime& quando);

    // Pages of the report as laid out now (the layout does not depend on the device).
    int paginas() const;
    // Draws one page (0-based) with the painter's origin at the paper's top-left corner;
    // `dpi` is the resolution of the painter's device.
    void desenhaPagina(QPainter& painter, int pagina, double dpi) const;
    // Sets the device's page size and margins and draws every page on it. Returns the count
    // of pages drawn; 0 when the device cannot be painted on.
    int imprime(QPagedPaintDevice& dispositivo) const;
    // Writes the report to a PDF file; false when the file cannot be written.
    bool gravaPdf(const QString& arquivo) const;

    // Paper size in millimetres.
    QSizeF tamanhoMm() const { return tamanho.size(QPageSize::Millimeter); }

private:
    // A row, or the part of a row taller than a page that falls on one page: from `de` (layout
    // units from the row's top), `altura` high.
    struct Pedaco {
        int linha = 0;
        double de = 0;
        double altura = 0;
        bool ultimo = true; // the row's end is on this page
    };
    struct Paginacao {
        std::vector<double> alturas;             // per row, in layout units
        std::vector<std::vector<Pedaco>> faixas; // the pieces of each page, in order
        double alturaCabecalho = 0;
        double alturaRodape = 0;
    };
    Paginacao pagina() const;
    void desenhaPagina(QPainter& painter, int pagina, double dpi, const Paginacao& p) const;
    double desenhaCabecalho(QPainter* painter, double largura) const;
    double alturaLinha(int linha) const;
    void desenhaLinha(QPainter& painter, int linha, double y, double altura) const;
    void desenhaRodape(QPainter& painter, double y, double largura, int pagina, int total) const;
};

// A table inside a drawing (the figures beside a chart): rows of texts in columns whose widths
// are shares of the area's width, the first row in the column headings' font and ruled off,
// numbers to the right of their column. The bands' fonts, at the drawing's scale (`mm`
// painter units to the millimetre). Returns the height used.
double desenhaTabela(QPainter& p, const QRectF& area, double mm, const QList<QStringList>& linhas,
                     const QList<double>& larguras);
// Height desenhaTabela takes for `linhas` rows, in millimetres.
double alturaTabelaMm(qsizetype linhas);

// A section's title inside the detail; returns the height used.
double desenhaTitulo(QPainter& p, const QRectF& area, double mm, const QString& titulo);
constexpr double kAlturaTituloMm = 6;

} // namespace zenta::report
