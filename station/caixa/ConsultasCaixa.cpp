// The statement texts of the window's queries that resolve a box: its order, product
// details, tare, remaining raw material, destination, separation lot and pre-label. The
// reader thread copies them (CriaQuerys). Every ordering by a column that may be empty says
// where the empty ones go (last, as the ERP's own database has it): SQLite would put them
// first, and a box would resolve to another order than on PostgreSQL.

#include "ConsultasCaixa.h"

#include "labels/PecasRastreaveis.h"

namespace zenta {

namespace {

// An order number as the order queries list it: nine digits with leading zeros.
const char* const kNumeroOp = "lpad(to_char(t.id_tabela_pcp), 9, '0')";

// The process filter (0 = any process) and the production-control condition of an order.
const char* const kFiltroProcesso =
    " and (:id_processo = 0 or nvl(i.id_processo, 0) = :id_processo)";

// Builds the condition that an order without production control passes as it is, while one with
// control must be started and have one of the listed history states. With nuloComoZero a null flag
// counts as 0 and the order passes; without it, null = 0 and null = 1 are both unknown in SQL, so
// the order drops out. The first half of Q_OrdemProducaoDefault asks for that strict form; its
// second half and Q_Prioridade_OP take the lenient one. The text starts with " and", so it must
// follow an existing condition, in a statement where tabela_pcp has the alias t.
QString controleProducao(bool nuloComoZero, const char* situacoesHistorico) {
    // The outer parentheses keep the "or" inside this condition; without them it would cancel the
    // line, product and situation filters written before it. The states are pasted in as SQL text,
    // so the caller passes them with their quotes: true and "'A', 'S'" give
    // (nvl(t.utiliza_controle_producao, 0) = 0 or (t.utiliza_controle_producao = 1 and ... in
    // ('A', 'S'))). They must stay fixed texts of the code, since nothing escapes them. A flag
    // that is neither 0 nor 1 fails both branches and the order is not listed.
    return QStringLiteral(" and (%1 = 0 or (t.utiliza_controle_producao = 1"
                          " and ZENTA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.situacao_tabela_pcp("
                          "t.id_tabela_pcp) = 'Iniciada' and t.situacao_historico in (%2)))")
        .arg(nuloComoZero ? QStringLiteral("nvl(t.utiliza_controle_producao, 0)")
                          : QStringLiteral("t.utiliza_controle_producao"),
             QLatin1String(situacoesHistorico));
}

// The orders of key 9 of the IN list.
const char* const kOrdensChave9 =
    "(select cast(c.caracter as numeric) from zenta.clausula_in c where c.chave = 9)";

} // namespace

// Only fills the hash with texts; nothing is run here, and an entry already under the same name is
// replaced. For an order the names are used in sequence: Q_OrdemProducaoDefault gives the
// candidates, Q_Prioridade_OP stands in when it has none or the line's process type is I, the
// candidates are written under key 9 of the IN list, Q_OrdemProducao picks the first row from
// them, and Q_DetalhesProduto reads that order and item. The step finds statements, parameters and
// columns by name, so renaming one here needs the same change where it is bound or read.
void insereConsultasCaixa(QHash<QString, QString>& c) {
    // The leading zeros let the number be sorted as text in its numeric order: 950 and 1200 become
    // 000000950 and 000001200, while the bare texts would put 1200 first. Both order searches sort
    // on this column after the priorities. lpad also cuts what is longer than its length, so the
    // scheme holds only for order numbers of up to nine digits. The zeros do no harm in the IN
    // list, because kOrdensChave9 casts the stored text back to a number before comparing it.
    const QString numeroOp = QLatin1String(kNumeroOp);
    // Both halves of the union in Q_OrdemProducaoDefault take this same list, so their columns
    // stay equal in number and order. Its final sort goes by position: 6 is prioridade, 7 is
    // prioridade_producao, 1 the order number and 2 the item. A column inserted before those would
    // silently change which order comes first, so new ones belong at the end. generica is 1 for an
    // order without a programming date; this can only come from the first half, because the second
    // one demands a date within the day.
    const QString colunasPadrao =
        numeroOp + QStringLiteral(" id_tabela_pcp, i.id_item_tabela_pcp, "
                                  "case when t.data_programacao is null then 1 else 0 end "
                                  "generica, t.id_linha_producao, t.data_etiqueta, t.prioridade, "
                                  "i.prioridade_producao");
    // The item holds only sequencial_produto, so the product is joined to let the searches filter
    // by codigo_produto. All are inner joins: an order without items gives no row, and an order
    // gives one row per matching item. With the product code 0, which Q_OrdemProducaoDefault takes
    // as no filter, an order of three items is listed three times; such repeats do not matter to
    // an IN list. The aliases t, i and p are fixed here, and kNumeroOp, kFiltroProcesso and
    // controleProducao rely on them.
    const QString itemDoProduto =
        QStringLiteral(" from zenta_pcp.tabela_pcp t"
                       " join zenta_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp"
                       " join zenta_ven.produto p on p.sequencial_produto = i.sequencial_produto");

    // The company's default order, then the orders of the line programmed for the date (a
    // range of the programming date, read through its index whatever the line's history).
    c.insert(QStringLiteral("Q_OrdemProducaoDefault"),
             QStringLiteral("select /*PRG #8214*/ ") + colunasPadrao + itemDoProduto +
                 QStringLiteral(" join zenta_pcp.parametros pa on pa.id_tabela_pcp = "
                                "t.id_tabela_pcp and pa.codigo_empresa = :codigo_empresa"
                                " where nvl(t.id_linha_producao, :id_linha_producao) = "
                                ":id_linha_producao"
                                " and (:codigo_produto = 0 or p.codigo_produto = :codigo_produto)"
                                " and t.situacao = 'A' and i.situacao = 'A'") +
                 QLatin1String(kFiltroProcesso) + controleProducao(false, "'S'") +
                 QStringLiteral(" union all select ") + colunasPadrao + itemDoProduto +
                 QStringLiteral(" where t.id_linha_producao = :id_linha_producao"
                                " and t.data_programacao >= :data"
                                " and t.data_programacao < :dia_seguinte"
                                " and (:codigo_produto = 0 or p.codigo_produto = :codigo_produto)"
                                " and t.situacao = 'A' and i.situacao = 'A'") +
                 QLatin1String(kFiltroProcesso) + controleProducao(true, "'A', 'S'") +
                 QStringLiteral(" order by 6 nulls last, 7 nulls last, 1, 2"));

    // The search without a date: open orders of the line with an open item of the product,
    // whatever day they are programmed for. Unlike the default search it has no escape for product
    // code 0 and does not accept an order without a line. In the sort, 3 is data_etiqueta_op, 1
    // the order number and 4 the item, so columns must not be moved. An order without a label date
    // counts as today's: with equal priorities, one labelled yesterday comes before it and one
    // labelled tomorrow after it. A null answer from visualizaOpTurno counts as visible.
    c.insert(
        QStringLiteral("Q_Prioridade_OP"),
        QStringLiteral("select /*PRG #8214*/ ") + numeroOp +
            QStringLiteral(" id_tabela_pcp, t.prioridade, nvl(t.data_etiqueta, trunc(sysdate)) "
                           "data_etiqueta_op, i.id_item_tabela_pcp, case when "
                           "t.data_programacao is null then 1 else 0 end generica, "
                           "t.data_etiqueta, t.descricao, i.prioridade_producao") +
            itemDoProduto +
            QStringLiteral(" where t.id_linha_producao = :id_linha_producao"
                           " and p.codigo_produto = :codigo_produto"
                           " and t.situacao = 'A' and i.situacao = 'A'") +
            QLatin1String(kFiltroProcesso) +
            QStringLiteral(" and nvl(zenta_pcp.pkg_linha_producao.visualizaOpTurno("
                           "t.id_tabela_pcp, :id_linha_producao, 'I'), 1) = 1") +
            controleProducao(true, "'A', 'S'") +
            QStringLiteral(
                " order by t.prioridade nulls last, i.prioridade_producao nulls last, 3, 1, 4"));

    // The orders of key 9 visible in the shift, each with the product's item that is not
    // closed; a line that does not let the operator choose keeps only the first item. The
    // rows with an item come first, so that the first row is the box's order and item
    // whatever the engine does with nulls.
    c.insert(
        QStringLiteral("Q_OrdemProducao"),
        QStringLiteral("select /*PRG #8214*/ t.id_tabela_pcp, ") + numeroOp +
            QStringLiteral(
                " || ' - ' || t.descricao descricao, t.operacao, t.prioridade, "
                "it.id_item_tabela_pcp, it.situacao, it.codigo_produto, it.prioridade_producao, "
                "it.codigo_almoxarifado, it.imprime_etiqueta_pallet, "
                "it.id_layout_etiqueta_pallet, it.quantidade_produzida_pallet, "
                "case when it.unidade_produzida_pallet = 'C' then 'Cx' else 'Kg' end "
                "unidade_produzida_pallet, nvl(it.enderecar_automaticamente, 0) "
                "enderecar_automaticamente, it.id_endereco_almoxarifado, it.pallet_distinto, "
                "it.exige_etiqueta_interna"
                " from zenta_pcp.tabela_pcp t"
                " left join zenta_pcp.linha_producao l on l.id_linha_producao = "
                "t.id_linha_producao"
                " left join (select i.id_item_tabela_pcp, i.id_tabela_pcp, i.situacao, "
                "p.codigo_produto, i.prioridade_producao, m.codigo_almoxarifado, "
                "i.imprime_etiqueta_pallet, i.id_layout_etiqueta_pallet, "
                "i.quantidade_produzida_pallet, i.unidade_produzida_pallet, "
                "i.enderecar_automaticamente, i.id_endereco_almoxarifado, i.pallet_distinto, "
                "da.exige_etiqueta_interna, row_number() over (order by tt.prioridade nulls last, "
                "i.prioridade_producao nulls last, i.id_item_tabela_pcp) ordem_item"
                " from zenta_pcp.item_tabela_pcp i"
                " join zenta_pcp.tabela_pcp tt on tt.id_tabela_pcp = i.id_tabela_pcp"
                " join zenta_ven.produto p on p.sequencial_produto = i.sequencial_produto"
                " left join zenta_mat.material m on m.codigo_material = p.codigo_material"
                " left join zenta_ven.ordem_venda ov on ov.id_ordem_venda = i.id_ordem_venda"
                " left join zenta_pec.destino_abate da on da.id_destino_abate = "
                "ov.id_destino_abate"
                " where p.codigo_produto = :codigo_produto and i.situacao <> 'C'"
                " and nvl(zenta_pcp.pkg_linha_producao.visualizaOpTurno(tt.id_tabela_pcp, "
                "tt.id_linha_producao, 'I'), 1) = 1"
                " and i.id_tabela_pcp in ") +
            QLatin1String(kOrdensChave9) +
            QStringLiteral(") it on it.id_tabela_pcp = t.id_tabela_pcp"
                           " and (nvl(l.permite_selecionar_op, 0) = 1 or it.ordem_item = 1)"
                           " where t.id_tabela_pcp in ") +
            QLatin1String(kOrdensChave9) +
            QStringLiteral(" and nvl(zenta_pcp.pkg_linha_producao.visualizaOpTurno("
                           "t.id_tabela_pcp, t.id_linha_producao, 'I'), 1) = 1"
                           " order by case when it.id_item_tabela_pcp is null then 1 else 0 "
                           "end, t.prioridade nulls last, it.prioridade_producao nulls last, "
                           "it.id_item_tabela_pcp, t.id_tabela_pcp"));

    // The product with the order item's details; the expiry date is worked out by the
    // thread from DATA_ETIQUETA / DATA_ABATE, CALCULA_VALIDADE_SOBRE and DIAS_VALIDADE.
    c.insert(
        QStringLiteral("Q_DetalhesProduto"),
        QStringLiteral(
            "select /*PRG #8214*/ p.sequencial_produto, p.codigo_produto, p.descricao, "
            "p.permite_peso_padrao, p.tipo_peso_padrao, p.peso_liquido, nvl(p.peso_bruto, 0) "
            "peso_bruto, p.tipo_classificacao, p.utiliza_gancheira, p.tara_gancheira, "
            "p.tara_carretilha, p.variacao_peso_padrao_minimo, p.variacao_peso_padrao_maximo, "
            "nvl(op.origem, l.origem) origem, op.id_tabela_pcp, op.id_item_tabela_pcp, "
            "op.id_ordem_venda, op.data_producao, op.operacao, nvl(op.qtd_minima_pecas, 0) "
            "qtd_minima_pecas, nvl(op.qtd_maxima_pecas, 0) qtd_maxima_pecas, "
            "op.quantidade_produzir * (1 + nvl(op.tolerancia, 0) / 100) quantidade_produzir, "
            "nvl(op.dias_validade, p.dias_validade) dias_validade, "
            "nvl(op.tipo_unidade_medida, nvl(p.tipo_unidade_medida, 'U')) tipo_unidade_medida, "
            "nvl(op.limite_minimo_peso, 0) limite_minimo_peso, nvl(op.limite_maximo_peso, 0) "
            "limite_maximo_peso, op.numero_lote, op.operacao_lote, op.id_parametro_lote, "
            "nvl(op.id_idioma, le.id_idioma) id_idioma, p.calcula_validade_sobre, "
            "op.data_etiqueta, op.data_abate, nvl(op.dias_congelamento, p.dias_congelamento) "
            "dias_congelamento, op.sexo, op.id_destino_abate, op.quantidade_produzida, "
            "p.codigo_material, m.codigo_almoxarifado, m.id_layout_exp"
            " from zenta_ven.produto p"
            " join zenta_ven.linha l on l.sequencial_linha = p.sequencial_linha"
            " join zenta_mat.material m on m.codigo_material = p.codigo_material"
            " left join zenta_ven.layout_exp le on le.id_layout_exp = m.id_layout_exp"
            " left join (select i.id_item_tabela_pcp, i.sequencial_produto, i.id_ordem_venda, "
            "i.data_producao, i.qtd_minima_pecas, i.qtd_maxima_pecas, i.quantidade_produzir, "
            "i.tolerancia, i.dias_validade, i.tipo_unidade_medida, i.limite_minimo_peso, "
            "i.limite_maximo_peso, i.id_parametro_lote, i.id_idioma, "
            "nvl(i.data_etiqueta, t.data_etiqueta) data_etiqueta, i.data_abate, "
            "i.dias_congelamento, i.sexo, i.quantidade_produzida, t.id_tabela_pcp, t.origem, "
            "t.operacao, pl.numero_lote, pl.operacao_lote, da.id_destino_abate"
            " from zenta_pcp.item_tabela_pcp i"
            " join zenta_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp"
            " left join zenta_pcp.parametro_lote pl on pl.id_parametro_lote = "
            "i.id_parametro_lote"
            " left join zenta_ven.ordem_venda ov on ov.id_ordem_venda = i.id_ordem_venda"
            " left join zenta_pec.destino_abate da on da.id_destino_abate = ov.id_destino_abate"
            " where t.id_tabela_pcp = :ordem_producao"
            " and i.id_item_tabela_pcp = :id_item_tabela_pcp) op"
            " on op.sequencial_produto = p.sequencial_produto"
            " where p.codigo_produto = :codigo_produto"
            " and nvl(op.origem, l.origem) = :origem"));

    // The packaging of the product and the tares of the order item.
    const QString pesoEmbalagem = QStringLiteral(
        "nvl(case when nvl(i.tara_ordem_producao, 0) <> 0 then i.tara_ordem_producao "
        "else emb.peso end, 0)");
    // A tare set on the order item replaces the packaging's weight in pesoEmbalagem, but 0 there
    // counts as not set. tara_embalagem works differently: only null is replaced, so a stored 0
    // stays 0. With no item tare, a function result of 1.2 and a packaging weight of 0.8,
    // PESO_EMBALAGEM is 0.8 and tara_embalagem is 1.2 - 0.8 = 0.4. The item's id is tested in the
    // join and not in the where, so a product still gives its row, with the packaging's values,
    // when no item matches.
    c.insert(
        QStringLiteral("Q_Tara"),
        QStringLiteral("select /*PRG #8214*/ nvl(emb.utiliza_embalagem_plastica, 0) "
                       "utiliza_embalagem_plastica, nvl(emb.peso_embalagem_plastica, 0) "
                       "peso_embalagem_plastica, ") +
            pesoEmbalagem +
            QStringLiteral(" PESO_EMBALAGEM, nvl(i.tara_embalagem, 0) + "
                           "nvl(i.tara_ordem_producao, 0) tara_embalagem_prg, "
                           "nvl(i.tara_embalagem, zenta_ven.peso_bruto_produto("
                           "p.sequencial_produto, 0, :p_qtd_pc, 1, i.tara_ordem_producao) - ") +
            pesoEmbalagem +
            QStringLiteral(") tara_embalagem, zenta_ven.peso_bruto_produto("
                           "p.sequencial_produto, 0, :p_qtd_pc, 1, 0) TARA_TOTAL"
                           " from zenta_ven.produto p"
                           " left join zenta_ven.embalagem emb on emb.id_embalagem = "
                           "p.id_embalagem"
                           " left join zenta_pcp.item_tabela_pcp i on i.sequencial_produto = "
                           "p.sequencial_produto and i.id_item_tabela_pcp = "
                           ":id_item_tabela_pcp"
                           " where p.codigo_produto = :codigo_produto"));

    // The text of this statement is built in the labels code, so its columns and parameters are
    // changed there; this entry only makes it available under the name by which it is looked up
    // with the others.
    c.insert(QStringLiteral("Q_ValidarEtiqueta"), labels::SqlPecasRastreaveisRestantes());

    // The destination of the sales order of the order's item of the product.
    c.insert(QStringLiteral("Q_DestinoOP"),
             QStringLiteral(
                 "select /*PRG #8214*/ da.id_destino_abate, da.sigla, da.utiliza_separacao_lote, "
                 "da.qtde_maxima_kg_lote, da.formatacao_lote, da.tempo_parada_lote, "
                 "da.coleta_primeira_caixa_lote, da.coleta_aleatoria_caixa_lote, "
                 "da.qtde_caixa_coleta_lote, da.coleta_ultima_caixa_lote, da.utiliza_coleta_lote, "
                 "da.controle_lote_por_op, t.id_familia, case when i.tipo_unidade_medida = 'P' "
                 "then i.quantidade_produzir else i.quantidade_produzir * p.peso_liquido end "
                 "quantidade_produzir, "
                 "p.peso_liquido peso_liquido_produto"
                 " from zenta_pcp.item_tabela_pcp i"
                 " join zenta_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp"
                 " join zenta_ven.produto p on p.sequencial_produto = i.sequencial_produto"
                 " join zenta_ven.ordem_venda ov on ov.id_ordem_venda = i.id_ordem_venda"
                 " join zenta_pec.destino_abate da on da.id_destino_abate = ov.id_destino_abate"
                 " where i.id_tabela_pcp = :id_tabela_pcp"
                 " and i.sequencial_produto = :sequencial_produto"
                 " order by i.id_item_tabela_pcp"));

    // These are the same nine columns, in the same order, that Q_InsereLoteSeparacao writes. A
    // column added to the lot has to go into both, or a lot read back would lack what was stored
    // with it.
    const QString colunasLote = QStringLiteral(
        "ls.id_lote_separacao, ls.codigo_empresa, ls.data_lote, ls.sequencial_produto, "
        "ls.sequencia_lote, ls.peso_limite_lote, ls.peso_produzido, ls.total_amostras, "
        "ls.situacao");
    // With an id, reads that very lot, and product and day are not checked. With 0, takes the
    // highest id among the product's lots of that day: if these are 40 and 41, 0 gives 41 and 40
    // gives 40. When the day has no lot yet, max returns null, the comparison is not true and no
    // row comes back, which is how the caller sees that there is none. No id must be bound as 0
    // and not as null, since null falls into the else branch and finds nothing. data_lote is
    // compared for equality, so a time of day in the bound date would miss lots stored without
    // one.
    c.insert(QStringLiteral("Q_LoteSeparacao"),
             QStringLiteral("select /*PRG #8214*/ ") + colunasLote +
                 QStringLiteral(" from zenta_pcp.lote_separacao ls"
                                " where ls.id_lote_separacao = case when :id_lote_separacao = 0"
                                " then (select max(l2.id_lote_separacao)"
                                " from zenta_pcp.lote_separacao l2"
                                " where l2.sequencial_produto = :sequencial_produto"
                                " and l2.data_lote = :data_producao)"
                                " else :id_lote_separacao end"));

    // A count without grouping returns one row even for a lot with no pre-labels, so the result is
    // 0 and never an empty set. It counts the pre-labels marked S in amostra, whereas
    // total_amostra_automatica in Q_PreEtiqueta sums the amostra_automatica column; the two
    // figures can differ for the same lot. A null amostra is not counted.
    c.insert(QStringLiteral("Q_PreEtiquetaQtdAmostra"),
             QStringLiteral("select /*PRG #8214*/ count(*) qtd_amostras"
                            " from zenta_pcp.pre_etiqueta pe"
                            " where pe.id_lote_separacao = :id_lote_separacao"
                            " and pe.amostra = 'S'"));

    // A pre-label in a lot of the production day, with its lot's totals (a lot holds one
    // product, so the totals need only that product's pre-labels, and only that lot's).
    // The lot's day, not the box's creation time: a night shift past midnight, or an item
    // produced for another day, finds its lot's boxes as a day shift does.
    c.insert(
        QStringLiteral("Q_PreEtiqueta"),
        QStringLiteral(
            "select /*PRG #8214*/ pe.id_pre_etiqueta, pe.id_linha_producao, "
            "pe.sequencial_produto, pe.peso_liquido, pe.tara, pe.pecas, pe.id_lote_separacao, "
            "pe.data_criacao, pe.sequencia_etiqueta, pe.amostra, pe.amostra_automatica, "
            "pe.user_separacao_amostra, pe.data_separacao_amostra, pe.data_coleta_amostra, "
            "pe.ultima_etiqueta_lote, pe.id_tabela_pcp, ls.sequencia_lote, ls.data_lote, "
            "tot.total_peso_liquido, tot.ultima_sequencia, tot.total_amostra_automatica, "
            "tot.media_peso_liquido, case when pe.amostra = 'S' then 'Pesagem Selecionada "
            "para Amostra' end descricao_amostra, ZENTA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE("
            "ls.data_lote, p.codigo_produto, ls.sequencia_lote, da.formatacao_lote) "
            "etiqueta_lote, da.qtde_maxima_kg_lote, da.qtde_caixa_coleta_lote, "
            "p.codigo_produto, p.descricao descricao_produto, to_char(pe.data_criacao, "
            "'HH24:MI:SS') hora_criacao, lpad(to_char(p.codigo_produto), 9, '0') || "
            "lpad(to_char(pe.id_pre_etiqueta), 10, '0') etiqueta"
            " from zenta_pcp.pre_etiqueta pe"
            " join zenta_pcp.lote_separacao ls on ls.id_lote_separacao = pe.id_lote_separacao"
            " join (select t2.id_lote_separacao, sum(t2.peso_liquido) total_peso_liquido,"
            " max(t2.sequencia_etiqueta) ultima_sequencia,"
            " sum(t2.amostra_automatica) total_amostra_automatica,"
            " round(avg(t2.peso_liquido), 2) media_peso_liquido"
            " from zenta_pcp.pre_etiqueta t2 where t2.id_lote_separacao = (select"
            " p4.id_lote_separacao from zenta_pcp.pre_etiqueta p4 where p4.id_pre_etiqueta ="
            " :ID_PRE_ETIQUETA)"
            " and (:SEQUENCIAL_PRODUTO = 0 or t2.sequencial_produto = :SEQUENCIAL_PRODUTO)"
            " group by t2.id_lote_separacao) tot on tot.id_lote_separacao = pe.id_lote_separacao"
            " left join zenta_pcp.item_tabela_pcp i on i.id_tabela_pcp = pe.id_tabela_pcp"
            " and i.sequencial_produto = pe.sequencial_produto"
            " left join zenta_ven.ordem_venda ov on ov.id_ordem_venda = i.id_ordem_venda"
            " left join zenta_pec.destino_abate da on da.id_destino_abate = ov.id_destino_abate"
            " left join zenta_ven.produto p on p.sequencial_produto = pe.sequencial_produto"
            " where pe.id_pre_etiqueta = :ID_PRE_ETIQUETA"
            " and (:SEQUENCIAL_PRODUTO = 0 or pe.sequencial_produto = :SEQUENCIAL_PRODUTO)"
            " and (:ID_TABELA_PCP = 0 or pe.id_tabela_pcp = :ID_TABELA_PCP)"
            " and ls.data_lote = :DATA_PRODUCAO"));

    // Orders of the line and day with an item of the product for the destination, whose last
    // lot box has not been weighed, and the weight each still lacks. Every part is read through
    // an index, the day as a range of the programming date and the weights per order, so that
    // a box costs the same on a line with years of orders and lot boxes behind it.
    c.insert(
        QStringLiteral("Q_BuscaOPAtiva"),
        QStringLiteral(
            "select /*PRG #8214*/ x.id_tabela_pcp, x.op, x.descricao, x.prioridade, "
            "x.data_fechamento, x.usuario_fechamento, x.data_encerramento, x.situacao_op, "
            "x.quantidade_produzir, x.programado_op, x.qtde_maxima_kg_lote, x.peso_liquido, "
            "x.qtde_maxima_kg_lote - x.peso_liquido restante"
            " from (select t.id_tabela_pcp, t.id_tabela_pcp op, t.descricao, "
            "t.prioridade, h.data_fechamento, h.usuario_fechamento, h.data_encerramento, "
            "ZENTA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.situacao_tabela_pcp(t.id_tabela_pcp) "
            "situacao_op, case when i.tipo_unidade_medida = 'P' then i.quantidade_produzir "
            "else i.quantidade_produzir * p.peso_liquido end quantidade_produzir, "
            "da.programado_op, da.qtde_maxima_kg_lote, "
            "nvl((select sum(pe.peso_liquido) from zenta_pcp.pre_etiqueta pe"
            " where pe.id_tabela_pcp = t.id_tabela_pcp"
            " and pe.sequencial_produto = :sequencial_produto"
            " and pe.id_lote_separacao is not null), 0) peso_liquido"
            " from zenta_pcp.tabela_pcp t"
            " join zenta_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp"
            " and i.sequencial_produto = :sequencial_produto"
            " join zenta_ven.produto p on p.sequencial_produto = i.sequencial_produto"
            " join zenta_ven.ordem_venda ov on ov.id_ordem_venda = i.id_ordem_venda"
            " join zenta_pec.destino_abate da on da.id_destino_abate = ov.id_destino_abate"
            " left join zenta_pcp.historico_horas_tabela_pcp h"
            " on h.id_historico_horas_tabela_pcp = (select max(h2.id_historico_horas_tabela_pcp)"
            " from zenta_pcp.historico_horas_tabela_pcp h2"
            " where h2.id_tabela_pcp = t.id_tabela_pcp)"
            " where t.id_linha_producao = :id_linha_producao"
            " and da.id_destino_abate = :id_destino_abate"
            " and t.data_programacao >= :data_producao and t.data_programacao < :dia_seguinte"
            " and not exists (select 1 from zenta_pcp.pre_etiqueta u"
            " where u.id_tabela_pcp = t.id_tabela_pcp"
            " and u.sequencial_produto = :sequencial_produto and u.ultima_etiqueta_lote = 1)) x"
            " order by x.prioridade nulls last, x.id_tabela_pcp"));

    // The id comes from the caller, as the statement generates none. Ids have to grow as lots are
    // created, because Q_LoteSeparacao takes the highest one of the product and day as the current
    // lot. data_lote must be the same value that is later bound as the production date, since both
    // Q_LoteSeparacao and Q_PreEtiqueta compare it for equality. The lot also has to exist before
    // a pre-label that points to it is read, because Q_PreEtiqueta joins it with an inner join.
    c.insert(
        QStringLiteral("Q_InsereLoteSeparacao"),
        QStringLiteral("insert /*PRG #8214*/ into zenta_pcp.lote_separacao (id_lote_separacao, "
                       "codigo_empresa, data_lote, sequencial_produto, sequencia_lote, "
                       "peso_limite_lote, peso_produzido, total_amostras, situacao) values "
                       "(:id_lote_separacao, :codigo_empresa, :data_lote, :sequencial_produto, "
                       ":sequencia_lote, :peso_limite_lote, :peso_produzido, :total_amostras, "
                       ":situacao)"));

    // Overwrites all the listed columns, so a parameter bound as null clears what was stored; the
    // caller must bind the present value of whatever should stay. Product, line and
    // data_coleta_amostra are left alone. Other statements depend on what is written here:
    // ultima_etiqueta_lote = 1 takes the order out of Q_BuscaOPAtiva for that product, and the
    // weight counts there only while the pre-label has a lot. Q_PreEtiqueta sums its lot totals
    // afresh, so moving a pre-label of 20 from lot 40 to 41 lowers one total and raises the other
    // by 20. An unknown id updates no row and raises no SQL error.
    c.insert(QStringLiteral("Q_AlteraPreEtiqueta"),
             QStringLiteral(
                 "update /*PRG #8214*/ zenta_pcp.pre_etiqueta set peso_liquido = :peso_liquido, "
                 "tara = :tara, pecas = :pecas, id_lote_separacao = :id_lote_separacao, "
                 "data_criacao = :data_criacao, sequencia_etiqueta = :sequencia_etiqueta, "
                 "amostra = :amostra, amostra_automatica = :amostra_automatica, "
                 "user_separacao_amostra = :user_separacao_amostra, "
                 "data_separacao_amostra = :data_separacao_amostra, "
                 "ultima_etiqueta_lote = :ultima_etiqueta_lote, id_tabela_pcp = :id_tabela_pcp"
                 " where id_pre_etiqueta = :id_pre_etiqueta"));
}

} // namespace zenta
