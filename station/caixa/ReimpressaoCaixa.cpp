#include "ReimpressaoCaixa.h"

#include "EtiquetasEstacao.h"
#include "TextosErro.h"
#include "db/Query.h"
#include "plugin/ErrorHandler.h"
#include "plugin/RotinasBanco.h"
#include "station/EstacaoProducao.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStation)

namespace zenta {

namespace {

QString tr(const char* texto) {
    return QCoreApplication::translate("Reimpressao", texto);
}

const QVariant kNumeroNulo{QMetaType::fromType<double>()};

QVariant numeroOuNulo(const QVariant& v) {
    return v.isNull() || !v.isValid() ? kNumeroNulo : QVariant(v.toDouble());
}

// The box's label layout: its order item's, else its product material's when active.
double layoutDaCaixa(const QVariantMap& caixa) {
    db::Query q;
    q.add(QStringLiteral("select /*PRG #8214*/ i.id_layout_exp from zenta_pcp.item_tabela_pcp i "
                         "where i.id_item_tabela_pcp = :id_item_tabela_pcp and i.id_layout_exp "
                         "is not null"));
    q.bind(QStringLiteral("id_item_tabela_pcp"),
           numeroOuNulo(caixa.value(QStringLiteral("ID_ITEM_TABELA_PCP"))));
    q.open();
    if (!q.eof())
        return q.value(0).toDouble();
    db::Query m;
    m.add(QStringLiteral("select /*PRG #8214*/ m.id_layout_exp, le.ativo from zenta_ven.produto p "
                         "join zenta_mat.material m on m.codigo_material = p.codigo_material "
                         "left join zenta_ven.layout_exp le on le.id_layout_exp = "
                         "m.id_layout_exp where p.sequencial_produto = :sequencial_produto"));
    m.bind(QStringLiteral("sequencial_produto"),
           numeroOuNulo(caixa.value(QStringLiteral("SEQUENCIAL_PRODUTO"))));
    m.open();
    if (m.eof() || m.value(QStringLiteral("ATIVO")).toInt() == 0)
        return 0;
    return m.value(0).toDouble();
}

// The station's label printer as set now: the operator may have fixed it since the failure.
QString portaDaEstacao(const EstacaoProducao& estacao, const QVariant& idLinha) {
    db::Query q;
    q.add(QStringLiteral(
        "select /*PRG #8214*/ p.porta_impressora_1 from zenta_pcp.parametro_balanca p where "
        "upper(p.estacao) = :estacao order by case when p.codigo_empresa = (select "
        "l.codigo_empresa from zenta_pcp.linha_producao l where l.id_linha_producao = "
        ":id_linha_producao) then 0 else 1 end, p.codigo_empresa"));
    q.bind(QStringLiteral("estacao"), estacao.nomeEstacao().toUpper());
    q.bind(QStringLiteral("id_linha_producao"), numeroOuNulo(idLinha));
    q.open();
    if (!q.eof())
        return q.value(0).toString().trimmed();
    return estacao.parametrosProducao()
        .value(QStringLiteral("PORTA_IMPRESSORA_1"))
        .toString()
        .trimmed();
}

void gravaReimpressao(const QVariantMap& caixa, labels::EstadoEtiqueta estado) {
    const bool falhou = estado == labels::EstadoEtiqueta::Falhou;
    db::Transaction tx;
    db::Query atualiza;
    atualiza.add(QStringLiteral(
        "update /*PRG #8214*/ zenta_pcp.producao_automatica set etiqueta_impressa = "
        ":etiqueta_impressa where id_producao_automatica = :id_producao_automatica"));
    atualiza.bind(QStringLiteral("etiqueta_impressa"), static_cast<int>(estado));
    atualiza.bind(QStringLiteral("id_producao_automatica"),
                  caixa.value(QStringLiteral("ID_REGISTRO")).toDouble());
    atualiza.exec();
    db::Query seq;
    seq.add(QStringLiteral(
        "select zenta_pcp.sq_producao_automatica.nextval id_producao_automatica from dual"));
    seq.open();
    db::Query q;
    q.add(EstacaoProducao::consulta(QStringLiteral("Q_InsereProducao_Automatica")));
    q.bind(QStringLiteral("id_producao_automatica"), seq.value(0).toDouble());
    for (const char* c :
         {"id_linha_producao", "id_pre_etiqueta", "id_lote_entrada", "id_tabela_pcp"})
        q.bind(QLatin1String(c), numeroOuNulo(caixa.value(QString::fromLatin1(c).toUpper())));
    const QVariant data = caixa.value(QStringLiteral("DATA_PRODUCAO"));
    q.bind(QStringLiteral("data_producao"),
           data.isNull() ? QVariant(QMetaType::fromType<QDateTime>()) : data);
    q.bind(QStringLiteral("string_plc"), caixa.value(QStringLiteral("STRING_PLC")).toString());
    q.bind(QStringLiteral("mensagem_erro"),
           falhou ? textoErro(Erro::E9992) : QString::fromLatin1(kEtiquetaReimpressa));
    q.exec();
    tx.commit();
}

} // namespace

Reimpressao ReimprimeEtiqueta(EstacaoProducao& estacao, qint64 idRegistro) {
    Reimpressao r;
    QVariantMap caixa;
    try {
        db::Query q;
        q.add(QStringLiteral(
            "select /*PRG #8214*/ reg.id_producao_automatica id_registro, reg.id_linha_producao, "
            "reg.id_pre_etiqueta, reg.id_tabela_pcp, reg.string_plc, reg.data_producao, "
            "le.id_lote_entrada, le.numero_caixa, le.peso, le.tara_total, le.tara_embalagem, "
            "le.tara_caixa, le.data_validade, le.data_impressa, le.data_abate, le.id_idioma, "
            "le.id_item_tabela_pcp, le.sequencial_produto, le.codigo_sif, le.sexo, "
            "le.id_parametro_lote, le.tipo_movimento, le.especie_movimento, le.id_ordem_venda, "
            "le.quantidade, pr.codigo_produto"
            " from zenta_pcp.producao_automatica pa"
            " join zenta_pcp.lote_entrada le on le.id_lote_entrada = pa.id_lote_entrada"
            " join zenta_pcp.producao_automatica reg on reg.id_lote_entrada = le.id_lote_entrada"
            " and reg.mensagem_erro = 'Gerado Lote Entrada'"
            " left join zenta_ven.produto pr on pr.sequencial_produto = le.sequencial_produto"
            " where pa.id_producao_automatica = :id_producao_automatica"));
        q.bind(QStringLiteral("id_producao_automatica"), static_cast<double>(idRegistro));
        q.open();
        if (q.eof()) {
            r.erro = tr("O registro selecionado não é de uma caixa registrada.");
            return r;
        }
        caixa = q.row();
    } catch (...) {
        r.erro = exceptionMessage(std::current_exception());
        return r;
    }
    const auto v = [&caixa](const char* c) {
        return caixa.value(QString::fromLatin1(c));
    };
    try {
        labels::TEtiqueta e;
        e.imprimeTesteira = true;
        e.qtdEtiquetas = 1;
        e.numeroCaixa = v("NUMERO_CAIXA").toString();
        e.seta2ViaImpressa = true;
        e.idLoteEntrada = v("ID_LOTE_ENTRADA").toDouble();
        e.idLayoutImpressao = layoutDaCaixa(caixa);
        e.portaImpressora = portaDaEstacao(estacao, v("ID_LINHA_PRODUCAO"));
        e.nomeTerminal = estacao.nomeEstacao();
        e.idLinhaProducao = v("ID_LINHA_PRODUCAO").toDouble();
        e.dataProducao = v("DATA_PRODUCAO").toDateTime();
        e.dataImpressa = v("DATA_IMPRESSA").toDateTime();
        e.dataValidade = v("DATA_VALIDADE").toDateTime();
        e.dataAbate = v("DATA_ABATE").isNull() ? QVariant() : QVariant(v("DATA_ABATE").toDate());
        e.pesoLiquido = v("PESO").toDouble();
        e.tara = v("TARA_TOTAL").toDouble();
        e.pesoBruto = e.pesoLiquido + e.tara;
        e.taraEmbalagem = v("TARA_EMBALAGEM").toDouble();
        e.taraCaixa = v("TARA_CAIXA").toDouble();
        e.idIdioma = v("ID_IDIOMA");
        e.idTabelaPcp = v("ID_TABELA_PCP");
        e.idItemTabelaPcp = v("ID_ITEM_TABELA_PCP");
        e.idOrdemVenda = v("ID_ORDEM_VENDA");
        e.sequencialProduto = v("SEQUENCIAL_PRODUTO").toDouble();
        e.codigoProduto = v("CODIGO_PRODUTO").toString();
        e.codigoSif = v("CODIGO_SIF").toString();
        e.sexo = v("SEXO");
        e.idParametroLote = v("ID_PARAMETRO_LOTE").toDouble();
        e.tipoMovimento = v("TIPO_MOVIMENTO").toDouble();
        e.especieMovimento = v("ESPECIE_MOVIMENTO").toString();
        e.tipoEmbalagem = 1;
        e.codigoEmpresa = RetornaEmpresa();
        estacao.Monitoragem(tr("Reimpressão da etiqueta da caixa %1").arg(e.numeroCaixa));
        const auto processo = estacao.etiquetas().CriarEtq(e);
        estacao.etiquetas().espera(*processo);
        r.estado = processo->estado();
    } catch (...) {
        r.estado = labels::EstadoEtiqueta::Falhou;
        r.erro = exceptionMessage(std::current_exception());
    }
    try {
        gravaReimpressao(caixa, r.estado);
    } catch (...) {
        const QString texto =
            tr("Reimpressão da caixa %1 não registrada: ").arg(v("NUMERO_CAIXA").toString()) +
            exceptionMessage(std::current_exception());
        estacao.Monitoragem(texto);
        qCWarning(lcStation).noquote() << texto;
    }
    return r;
}

} // namespace zenta
