#include "DadosTurno.h"

#include "db/Database.h"
#include "db/Query.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace zenta {

namespace {

// The shift's records: the date index reads the range.
const char* const kFiltro =
    " where pa.data_criacao >= :inicio and pa.data_criacao < :fim"
    " and (:id_linha_producao = 0 or nvl(pa.id_linha_producao, 0) = :id_linha_producao)";

// Every record by hour and kind: registered ("OK"), an error code, an outage or another fault.
const char* const kPorHoraECodigo =
    "select /*PRG #8214*/ to_char(pa.data_criacao, 'YYYY-MM-DD HH24') hora, "
    "case when pa.mensagem_erro = 'Gerado Lote Entrada' then 'OK' "
    "when substr(pa.mensagem_erro, 1, 6) = 'ERROR_' then substr(pa.mensagem_erro, 1, 10) "
    "when pa.mensagem_erro like 'A conexão com o banco de dados%' "
    "or pa.mensagem_erro like 'Não foi possível conectar ao banco%' then 'BANCO' "
    "else 'OUTRO' end codigo, count(*) quantidade, "
    "sum(case when pa.etiqueta_impressa = 2 then 1 else 0 end) sem_confirmacao"
    " from zenta_pcp.producao_automatica pa";
const char* const kAgrupaHoraECodigo = " group by 1, 2";

// The registered boxes by product: weights, the items' limits, what standard weight gave away.
const char* const kPorProduto =
    "select /*PRG #8214*/ pr.codigo_produto, pr.descricao, count(*) caixas, "
    "sum(le.peso) peso, min(le.peso) peso_minimo, max(le.peso) peso_maximo, "
    "min(i.limite_minimo_peso) limite_minimo, max(i.limite_maximo_peso) limite_maximo, "
    "sum(case when le.peso_padrao_real is not null then 1 else 0 end) caixas_padrao, "
    "sum(case when le.peso_padrao_real is not null then le.peso else 0 end) peso_padrao, "
    "sum(case when le.peso_padrao_real is not null then le.peso_padrao_real - le.peso "
    "else 0 end) doacao"
    " from zenta_pcp.producao_automatica pa"
    " join zenta_pcp.lote_entrada le on le.id_lote_entrada = pa.id_lote_entrada"
    " join zenta_ven.produto pr on pr.sequencial_produto = le.sequencial_produto"
    " left join zenta_pcp.item_tabela_pcp i on i.id_item_tabela_pcp = le.id_item_tabela_pcp";
const char* const kSoRegistradas = " and pa.mensagem_erro = 'Gerado Lote Entrada'";
const char* const kAgrupaProduto = " group by pr.codigo_produto, pr.descricao";

// The registered boxes' weights to the nearest 10 g, counted: the histograms' input.
const char* const kPesos = "select /*PRG #8214*/ pr.codigo_produto, round(le.peso, 2) peso, "
                           "count(*) caixas"
                           " from zenta_pcp.producao_automatica pa"
                           " join zenta_pcp.lote_entrada le"
                           " on le.id_lote_entrada = pa.id_lote_entrada"
                           " join zenta_ven.produto pr"
                           " on pr.sequencial_produto = le.sequencial_produto";
const char* const kAgrupaPesos = " group by pr.codigo_produto, round(le.peso, 2)";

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

    // Every hour of the shift, boxes or not.
    QHash<QString, qsizetype> indiceHora;
    for (QDateTime h(filtro.inicio.date(), QTime(filtro.inicio.time().hour(), 0)); h < filtro.fim;
         h = h.addSecs(3600)) {
        indiceHora.insert(h.toString(QStringLiteral("yyyy-MM-dd HH")), d.horas.size());
        d.horas.append(CaixasHora{h, 0, 0});
    }

    QHash<QString, int> porCodigo;
    {
        db::Query q(banco);
        q.add(QString::fromUtf8(kPorHoraECodigo) + QString::fromUtf8(kFiltro) +
              QString::fromUtf8(kAgrupaHoraECodigo));
        vincula(q, filtro);
        q.open();
        for (; !q.eof(); q.next()) {
            const QString codigo = q.value(1).toString();
            const int n = q.value(2).toInt();
            const qsizetype h = indiceHora.value(q.value(0).toString(), -1);
            if (codigo == QLatin1String("OK")) {
                d.registradas += n;
                d.etiquetasNaoImpressas += q.value(3).toInt();
                if (h >= 0)
                    d.horas[h].registradas += n;
                continue;
            }
            // A failed label belongs to a registered box: not a refusal.
            if (codigo == QLatin1String("ERROR_9992")) {
                d.etiquetasFalhas += n;
                continue;
            }
            if (codigo == QLatin1String("ERROR_0020"))
                d.amostras += n;
            if (codigo == QLatin1String("BANCO"))
                d.quedasBanco += n;
            d.recusadas += n;
            porCodigo[codigo] += n;
            if (h >= 0)
                d.horas[h].recusadas += n;
        }
    }
    for (auto it = porCodigo.begin(); it != porCodigo.end(); ++it)
        d.recusas.append(RecusaCodigo{it.key(), it.value(), 100.0 * it.value() / d.recusadas});
    std::sort(d.recusas.begin(), d.recusas.end(), [](const RecusaCodigo& a, const RecusaCodigo& b) {
        return a.quantidade != b.quantidade ? a.quantidade > b.quantidade : a.codigo < b.codigo;
    });

    QHash<QString, qsizetype> indiceProduto;
    {
        db::Query q(banco);
        q.add(QString::fromUtf8(kPorProduto) + QString::fromUtf8(kFiltro) +
              QString::fromUtf8(kSoRegistradas) + QString::fromUtf8(kAgrupaProduto));
        vincula(q, filtro);
        q.open();
        for (; !q.eof(); q.next()) {
            ProdutoTurno p;
            p.codigo = codigoProduto(q.value(0));
            p.descricao = q.value(1).toString();
            p.caixas = q.value(2).toInt();
            p.pesoKg = q.value(3).toDouble();
            p.pesoMinimo = q.value(4).toDouble();
            p.pesoMaximo = q.value(5).toDouble();
            p.limiteMinimo = numeroOuNada(q.value(6));
            p.limiteMaximo = numeroOuNada(q.value(7));
            p.caixasPadrao = q.value(8).toInt();
            p.pesoPadraoKg = q.value(9).toDouble();
            p.doacaoKg = q.value(10).toDouble();
            d.produtos.append(p);
        }
    }
    std::sort(d.produtos.begin(), d.produtos.end(),
              [](const ProdutoTurno& a, const ProdutoTurno& b) { return a.codigo < b.codigo; });
    for (qsizetype i = 0; i < d.produtos.size(); ++i)
        indiceProduto.insert(d.produtos[i].codigo, i);

    QHash<QString, QList<std::pair<double, int>>> pesos;
    if (!d.produtos.isEmpty()) {
        db::Query q(banco);
        q.add(QString::fromUtf8(kPesos) + QString::fromUtf8(kFiltro) +
              QString::fromUtf8(kSoRegistradas) + QString::fromUtf8(kAgrupaPesos));
        vincula(q, filtro);
        q.open();
        for (; !q.eof(); q.next())
            pesos[codigoProduto(q.value(0))].append({q.value(1).toDouble(), q.value(2).toInt()});
    }
    for (ProdutoTurno& p : d.produtos) {
        const double de = std::min(p.pesoMinimo, p.limiteMinimo.value_or(p.pesoMinimo));
        const double ate = std::max(p.pesoMaximo, p.limiteMaximo.value_or(p.pesoMaximo));
        p.histograma = montaHistograma(pesos.value(p.codigo), de, ate);
    }
    return d;
}

} // namespace zenta
