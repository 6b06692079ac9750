/*
 * Turns a shift's figures into sections, each a height in millimetres plus a closure that draws
 * it, and wraps the same sections in an A4 report. Numbers are formatted and texts translated
 * while a section is built; drawing comes later, when the panel paints or the report is rendered,
 * so the closures hold copies and do not refer back to the DadosTurno. Panel and report both go
 * through secoesTurno, so a change to a section shows on screen and on paper alike.
 */
#include "RelatorioTurno.h"

#include "report/Graficos.h"
#include "station/GradeProducao.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPainter>

namespace zenta {

namespace {

// There is no QObject class here to supply a translation context, so it is named by hand; the
// catalogues must keep these texts under "RelatorioTurno".
QString tr(const char* texto) {
    return QCoreApplication::translate("RelatorioTurno", texto);
}

const QColor kCorRegistrada{0, 128, 0};

// Three decimals with the default locale's separators: 12.5 reads "12,500" under a Brazilian
// locale.
QString kg(double valor) {
    return QLocale().toString(valor, 'f', 3);
}

QString numero(double valor, int decimais = 0) {
    return QLocale().toString(valor, 'f', decimais);
}

// `d` gets the painter, the area in device units and the device units per millimetre. It must own
// what it draws, since it is called after the function that built it has returned.
report::Celula secao(double alturaMm, std::function<void(QPainter&, const QRectF&, double)> d) {
    report::Celula c;
    c.alturaDesenhoMm = alturaMm;
    c.desenho = std::move(d);
    return c;
}

report::Celula resumo(const DadosTurno& d) {
    const QList<QStringList> linhas{
        {tr("Resumo"), QString()},
        {tr("Caixas registradas"), numero(d.registradas)},
        {tr("Caixas recusadas"), numero(d.recusadas)},
        {tr("Amostras separadas"), numero(d.amostras)},
        {tr("Etiquetas com falha"), numero(d.etiquetasFalhas)},
        {tr("Etiquetas não confirmadas"), numero(d.etiquetasNaoImpressas)},
        {tr("Quedas do banco de dados"), numero(d.quedasBanco)},
    };
    // The height follows the row count, the heading row included, so a row added to `linhas` makes
    // the section grow by itself.
    return secao(report::alturaTabelaMm(linhas.size()) + 1, [linhas](QPainter& p, const QRectF& a,
                                                                     double mm) {
        report::desenhaTabela(p, QRectF(a.left(), a.top(), a.width() * 0.6, a.height()), mm, linhas,
                              {0.7, 0.3});
    });
}

report::Celula porHora(const DadosTurno& d) {
    QStringList horas;
    report::SerieBarras registradas{tr("Registradas"), kCorRegistrada, {}};
    report::SerieBarras recusadas{tr("Recusadas"), GradeProducao::kCorErroGeral, {}};
    // The three lists grow together, so index i means the same hour in each. The order of d.horas
    // is kept and the labels are not sorted: a shift from 22:00 to 01:00 reads 22, 23, 00.
    for (const CaixasHora& h : d.horas) {
        horas << h.hora.toString(QStringLiteral("HH"));
        registradas.valores << h.registradas;
        recusadas.valores << h.recusadas;
    }
    const QString titulo = tr("Caixas por hora");
    return secao(62, [=](QPainter& p, const QRectF& a, double mm) {
        const double t = report::desenhaTitulo(p, a, mm, titulo);
        report::desenhaBarras(p, a.adjusted(0, t, 0, 0), mm, horas, {registradas, recusadas});
    });
}

report::Celula porCodigo(const DadosTurno& d) {
    QList<report::BarraHorizontal> barras;
    // The raw code picks the colour and its wording becomes the label; 6 refusals out of 17 read
    // "6 · 35,3 %". A code without a colour in the grid passes on an invalid QColor.
    for (const RecusaCodigo& r : d.recusas)
        barras.append({nomeRecusa(r.codigo), static_cast<double>(r.quantidade),
                       QStringLiteral("%1 · %2 %").arg(numero(r.quantidade), numero(r.parcela, 1)),
                       GradeProducao::corDaMensagem(r.codigo).value_or(QColor())});
    const QString titulo = tr("Recusas por código");
    const QString nenhuma = tr("Nenhuma caixa recusada.");
    // Without refusals there are no bars, yet one row of height is reserved for the sentence that
    // says so.
    return secao(report::kAlturaTituloMm +
                     report::alturaTabelaMm(std::max<qsizetype>(1, barras.size())) + 1,
                 [=](QPainter& p, const QRectF& a, double mm) {
                     const double t = report::desenhaTitulo(p, a, mm, titulo);
                     if (barras.isEmpty())
                         report::desenhaTabela(p, a.adjusted(0, t, 0, 0), mm, {{nenhuma}}, {1.0});
                     else
                         report::desenhaBarrasHorizontais(p, a.adjusted(0, t, 0, 0), mm, barras);
                 });
}

report::Celula produto(const ProdutoTurno& pr) {
    report::Histograma h;
    // Neighbouring bins share an edge, so n bins give n + 1 edges: 10–11 and 11–12 become 10, 11,
    // 12 with two counts. Only the first bin's `de` is read, which requires the bins to be
    // contiguous and ascending.
    for (const FaixaPeso& f : pr.histograma) {
        if (h.bordas.isEmpty())
            h.bordas << f.de;
        h.bordas << f.ate;
        h.contagens << f.caixas;
    }
    h.limiteMinimo = pr.limiteMinimo;
    h.limiteMaximo = pr.limiteMaximo;
    const QString titulo = QStringLiteral("%1 - %2").arg(pr.codigo, pr.descricao);
    const auto limite = [](const std::optional<double>& l) {
        return l ? kg(*l) : tr("—");
    };
    QList<QStringList> linhas{
        {tr("Pesos (kg)"), QString()},
        {tr("Caixas"), numero(pr.caixas)},
        {tr("Peso total"), kg(pr.pesoKg)},
        {tr("Menor / maior"), kg(pr.pesoMinimo) + QStringLiteral(" / ") + kg(pr.pesoMaximo)},
        {tr("Limites do item"),
         limite(pr.limiteMinimo) + QStringLiteral(" / ") + limite(pr.limiteMaximo)},
    };
    // Giveaway rows appear only for products with standard-weight boxes. For 40 boxes of 800 kg in
    // all that gave away 2 kg, the mean is 0.050 kg and the percentage 0.25.
    if (pr.caixasPadrao > 0) {
        linhas << QStringList{tr("Peso padrão: caixas"), numero(pr.caixasPadrao)}
               << QStringList{tr("Doação total"), kg(pr.doacaoKg) + QStringLiteral(" kg")}
               << QStringList{tr("Doação média"), kg(pr.doacaoMediaKg()) + QStringLiteral(" kg")}
               << QStringList{tr("Doação"),
                              numero(pr.doacaoPercentual(), 2) + QStringLiteral(" %")};
    }
    // Chart and table share the width as 58 % and 38 % with a 4 % gap. The height is fixed and
    // does not follow `linhas`, which has five rows, or nine with the giveaway.
    return secao(52, [=](QPainter& p, const QRectF& a, double mm) {
        const double t = report::desenhaTitulo(p, a, mm, titulo);
        const QRectF corpo = a.adjusted(0, t, 0, 0);
        report::desenhaHistograma(
            p, QRectF(corpo.left(), corpo.top(), corpo.width() * 0.58, corpo.height()), mm, h);
        report::desenhaTabela(p,
                              QRectF(corpo.left() + corpo.width() * 0.62, corpo.top(),
                                     corpo.width() * 0.38, corpo.height()),
                              mm, linhas, {0.55, 0.45});
    });
}

} // namespace

QString nomeRecusa(const QString& codigo) {
    if (codigo == QLatin1String("BANCO"))
        return tr("Banco inacessível");
    if (codigo == QLatin1String("OUTRO"))
        return tr("Outras falhas");
    return codigo;
}

QList<report::Celula> secoesTurno(const DadosTurno& dados) {
    // The first three sections are present even for a shift without boxes; the weight heading
    // needs at least one product. Four products make 3 + 1 + 4 = 8 sections.
    QList<report::Celula> secoes{resumo(dados), porHora(dados), porCodigo(dados)};
    if (dados.produtos.isEmpty())
        return secoes;
    const QString titulo = tr("Peso das caixas registradas por produto");
    secoes << secao(report::kAlturaTituloMm, [titulo](QPainter& p, const QRectF& a, double mm) {
        report::desenhaTitulo(p, a, mm, titulo);
    });
    for (const ProdutoTurno& p : dados.produtos)
        secoes << produto(p);
    return secoes;
}

report::RelatorioBandas relatorioTurno(const DadosTurno& dados, const QString& linha,
                                       const QDate& dia, const Turno& turno, const QImage& logo,
                                       const QDateTime& emissao) {
    // A4 less the 10 mm margins leaves 190 mm, the width the panel also lays its sections out for.
    // Line, day and shift are printed as passed, without a check against dados.filtro, so the
    // caller must pass those the figures were read for.
    report::RelatorioBandas r;
    r.tamanho = QPageSize(QPageSize::A4);
    r.margensMm = QMarginsF(10, 10, 10, 10);
    r.logo = logo;
    r.titulo = tr("Relatório do Turno");
    r.alinhamentoTitulo = Qt::AlignLeft;
    r.campos = {{tr("Linha:"), linha},
                {tr("Data de Produção:"), dia.toString(QStringLiteral("dd/MM/yyyy"))},
                {tr("Turno:"), turno.descricao() + QStringLiteral(" · ") +
                                   turno.inicio.toString(QStringLiteral("dd/MM/yyyy HH:mm")) +
                                   QStringLiteral(" – ") +
                                   turno.fim.toString(QStringLiteral("dd/MM/yyyy HH:mm"))}};
    for (const report::Celula& c : secoesTurno(dados))
        r.linhas.append({c});
    r.rodapeDoSistema(emissao);
    return r;
}

} // namespace zenta
