#include "DadosTurno.h"

#include "db/Database.h"
#include "db/Query.h"
#include "station/caixa/ReimpressaoCaixa.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace zenta {

namespace {

// The shift's records: the date index reads the range (on SQLite it also carries the columns
// read here). Line 0 takes every line's records and those without a line. Only the line's own
// records count: those written otherwise (origem_automatica 0) are no boxes of the line.
const char* const kFiltro =
    " where pa.data_criacao >= :inicio and pa.data_criacao < :fim"
    " and (:id_linha_producao = 0 or pa.id_linha_producao = :id_linha_producao)"
    " and coalesce(pa.origem_automatica, 1) = 1";

// One hour's records by kind: registered ("OK"), an error code, an outage or another fault.
// Read hour by hour, each over its own stretch of the date index: no record's date is formatted
// to find its hour, and each grouping stays an hour's size.
const char* const kHoraPorCodigo =
    "select /*PRG #8214*/ case when pa.mensagem_erro = 'Gerado Lote Entrada' then 'OK' "
    "when pa.mensagem_erro in (:reimpressa, :reimpressao_andamento) then 'REIMPRESSAO' "
    "when substr(pa.mensagem_erro, 1, 6) = 'ERROR_' then substr(pa.mensagem_erro, 1, 10) "
    "when pa.mensagem_erro like 'A conexão com o banco de dados%' "
    "or pa.mensagem_erro like 'Não foi possível conectar ao banco%' then 'BANCO' "
    "else 'OUTRO' end codigo, count(*) quantidade, "
    "sum(case when pa.etiqueta_impressa = 2 then 1 else 0 end) sem_confirmacao"
    " from zenta_pcp.producao_automatica pa";
const char* const kAgrupaCodigo = " group by 1";

// The boxes whose label failed: the station writes more than one ERROR_9992 record for one
// failure (the label's and the cycle's), and a failed reprint one more.
const char* const kEtiquetasFalhas =
    "select /*PRG #8214*/ count(distinct coalesce(pa.id_lote_entrada, "
    "-pa.id_producao_automatica)) from zenta_pcp.producao_automatica pa";
const char* const kSoFalhaEtiqueta = " and substr(pa.mensagem_erro, 1, 10) = 'ERROR_9992'";

// The registered boxes by product, order item and weight to the nearest 10 g: the products'
// figures and their histograms' input in one pass. Products and items are looked up once per
// group, not once per box.
const char* const kPorProdutoEPeso =
    "select /*PRG #8214*/ pr.codigo_produto, pr.descricao, x.peso_faixa, x.caixas, x.peso, "
    "x.peso_minimo, x.peso_maximo, i.limite_minimo_peso, i.limite_maximo_peso, "
    "x.caixas_padrao, x.peso_padrao, x.doacao"
    " from (select le.sequencial_produto, le.id_item_tabela_pcp, "
    "round(coalesce(le.peso_padrao_real, le.peso), 2) peso_faixa, count(*) caixas, "
    "sum(le.peso) peso, min(coalesce(le.peso_padrao_real, le.peso)) peso_minimo, "
    "max(coalesce(le.peso_padrao_real, le.peso)) peso_maximo, "
    "sum(case when le.peso_padrao_real is not null then 1 else 0 end) caixas_padrao, "
    "sum(case when le.peso_padrao_real is not null then le.peso else 0 end) peso_padrao, "
    "sum(case when le.peso_padrao_real is not null then le.peso_padrao_real - le.peso "
    "else 0 end) doacao"
    " from zenta_pcp.producao_automatica pa"
    " join zenta_pcp.lote_entrada le on le.id_lote_entrada = pa.id_lote_entrada";
const char* const kSoRegistradas = " and pa.mensagem_erro = 'Gerado Lote Entrada'";
const char* const kAgrupaProdutoEPeso =
    " group by le.sequencial_produto, le.id_item_tabela_pcp, "
    "round(coalesce(le.peso_padrao_real, le.peso), 2)) x"
    " join zenta_ven.produto pr on pr.sequencial_produto = x.sequencial_produto"
    " left join zenta_pcp.item_tabela_pcp i on i.id_item_tabela_pcp = x.id_item_tabela_pcp";

void vincula(db::Query& q, const FiltroTurno& f) {
    q.bind(QStringLiteral("inicio"), f.inicio);
    q.bind(QStringLiteral("fim"), f.fim);
    q.bind(QStringLiteral("id_linha_producao"), f.idLinha);
}

QString codigoProduto(const QVariant& v) {
    bool ok = false;
    const double n = v.toDouble(&ok);
    return ok ? QString::number(n, 'f', 0) : v.toString();
}

std::optional<double> numeroOuNada(const QVariant& v) {
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

// An order item's weight limit: none when it is missing or 0 (0 is "no limit").
std::optional<double> limite(const QVariant& v) {
    if (v.isNull() || v.toDouble() <= 0)
        return std::nullopt;
    return v.toDouble();
}

// The smaller (or larger) of two values that may be missing.
std::optional<double> extremo(std::optional<double> a, std::optional<double> b, bool maior) {
    if (!a || !b)
        return a ? a : b;
    return maior ? std::max(*a, *b) : std::min(*a, *b);
}

} // namespace

QList<FaixaPeso> montaHistograma(const QList<std::pair<double, int>>& pesos, double minimo,
                                 double maximo, int bins) {
    QList<FaixaPeso> faixas;
    if (maximo < minimo || bins < 1)
        return faixas;
    const double largura = maximo > minimo ? (maximo - minimo) / bins : 1;
    for (int i = 0; i < bins; ++i)
        faixas.append(FaixaPeso{minimo + i * largura, minimo + (i + 1) * largura, 0});
    faixas.last().ate = std::max(maximo, faixas.last().ate);
    for (const auto& [peso, caixas] : pesos) {
        // Half a gram of slack so that a weight on a bin's edge lands in the upper bin.
        const auto i = static_cast<qsizetype>(std::floor((peso - minimo) / largura + 5e-7));
        faixas[std::clamp<qsizetype>(i, 0, bins - 1)].caixas += caixas;
    }
    return faixas;
}

DadosTurno leDadosTurno(const FiltroTurno& filtro, const QSqlDatabase& conexao) {
    const QSqlDatabase banco =
        conexao.isValid() ? conexao
                          : db::ConnectionRegistry::database(QString::fromLatin1(db::kDataBase));
    DadosTurno d;
    d.filtro = filtro;

    // Every hour of the shift, boxes or not; the first and last only inside the shift.
    QHash<QString, int> porCodigo;
    for (QDateTime h(filtro.inicio.date(), QTime(filtro.inicio.time().hour(), 0)); h < filtro.fim;
         h = h.addSecs(3600)) {
        CaixasHora hora{h, 0, 0};
        db::Query q(banco);
        q.add(QString::fromUtf8(kHoraPorCodigo) + QString::fromUtf8(kFiltro) +
              QString::fromUtf8(kAgrupaCodigo));
        vincula(q, FiltroTurno{filtro.idLinha, std::max(h, filtro.inicio),
                               std::min(h.addSecs(3600), filtro.fim)});
        q.bind(QStringLiteral("reimpressa"), QString::fromLatin1(kEtiquetaReimpressa));
        q.bind(QStringLiteral("reimpressao_andamento"),
               QString::fromLatin1(kReimpressaoEmAndamento));
        q.open();
        for (; !q.eof(); q.next()) {
            const QString codigo = q.value(0).toString();
            const int n = q.value(1).toInt();
            if (codigo == QLatin1String("OK")) {
                hora.registradas += n;
                d.etiquetasNaoImpressas += q.value(2).toInt();
                continue;
            }
            // A failed label belongs to a registered box (counted by box below), a reprint
            // is no box, and a sample is set aside, not refused.
            if (codigo == QLatin1String("ERROR_9992"))
                continue;
            if (codigo == QLatin1String("REIMPRESSAO")) {
                d.reimpressoes += n;
                continue;
            }
            if (codigo == QLatin1String("ERROR_0020")) {
                d.amostras += n;
                continue;
            }
            if (codigo == QLatin1String("BANCO"))
                d.quedasBanco += n;
            hora.recusadas += n;
            porCodigo[codigo] += n;
        }
        d.registradas += hora.registradas;
        d.recusadas += hora.recusadas;
        d.horas.append(hora);
    }
    {
        db::Query q(banco);
        q.add(QString::fromUtf8(kEtiquetasFalhas) + QString::fromUtf8(kFiltro) +
              QString::fromUtf8(kSoFalhaEtiqueta));
        vincula(q, filtro);
        q.open();
        d.etiquetasFalhas = q.eof() ? 0 : q.value(0).toInt();
    }
    for (auto it = porCodigo.begin(); it != porCodigo.end(); ++it)
        d.recusas.append(RecusaCodigo{it.key(), it.value(), 100.0 * it.value() / d.recusadas});
    std::sort(d.recusas.begin(), d.recusas.end(), [](const RecusaCodigo& a, const RecusaCodigo& b) {
        return a.quantidade != b.quantidade ? a.quantidade > b.quantidade : a.codigo < b.codigo;
    });

    // A product's rows (one per item and weight) add up to its figures; its weights make its
    // histogram, which goes by the product code alone.
    QHash<QString, QList<std::pair<double, int>>> pesos;
    {
        QHash<std::pair<QString, QString>, qsizetype> indiceProduto;
        QList<std::optional<double>> minimos, maximos;
        db::Query q(banco);
        q.add(QString::fromUtf8(kPorProdutoEPeso) + QString::fromUtf8(kFiltro) +
              QString::fromUtf8(kSoRegistradas) + QString::fromUtf8(kAgrupaProdutoEPeso));
        vincula(q, filtro);
        q.open();
        for (; !q.eof(); q.next()) {
            const QString codigo = codigoProduto(q.value(0));
            const QString descricao = q.value(1).toString();
            const int caixas = q.value(3).toInt();
            pesos[codigo].append({q.value(2).toDouble(), caixas});
            qsizetype i = indiceProduto.value({codigo, descricao}, -1);
            if (i < 0) {
                i = d.produtos.size();
                indiceProduto.insert({codigo, descricao}, i);
                ProdutoTurno novo;
                novo.codigo = codigo;
                novo.descricao = descricao;
                d.produtos.append(novo);
                minimos.append(std::nullopt);
                maximos.append(std::nullopt);
            }
            ProdutoTurno& p = d.produtos[i];
            p.caixas += caixas;
            p.pesoKg += q.value(4).toDouble();
            minimos[i] = extremo(minimos[i], numeroOuNada(q.value(5)), false);
            maximos[i] = extremo(maximos[i], numeroOuNada(q.value(6)), true);
            p.limiteMinimo = extremo(p.limiteMinimo, limite(q.value(7)), false);
            p.limiteMaximo = extremo(p.limiteMaximo, limite(q.value(8)), true);
            p.caixasPadrao += q.value(9).toInt();
            p.pesoPadraoKg += q.value(10).toDouble();
            p.doacaoKg += q.value(11).toDouble();
        }
        for (qsizetype i = 0; i < d.produtos.size(); ++i) {
            d.produtos[i].pesoMinimo = minimos[i].value_or(0);
            d.produtos[i].pesoMaximo = maximos[i].value_or(0);
        }
    }
    std::sort(d.produtos.begin(), d.produtos.end(),
              [](const ProdutoTurno& a, const ProdutoTurno& b) {
                  return a.codigo != b.codigo ? a.codigo < b.codigo : a.descricao < b.descricao;
              });
    for (ProdutoTurno& p : d.produtos) {
        const double de = std::min(p.pesoMinimo, p.limiteMinimo.value_or(p.pesoMinimo));
        const double ate = std::max(p.pesoMaximo, p.limiteMaximo.value_or(p.pesoMaximo));
        p.histograma = montaHistograma(pesos.value(p.codigo), de, ate);
    }
    return d;
}

} // namespace zenta
