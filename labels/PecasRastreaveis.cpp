/*
 * Supplies one SQL text that works out how many pieces of a product may still be labelled for an
 * order item. The inner query computes four quantities for the item, and the outer one subtracts
 * the last three from the first. Heads and pieces are made comparable through the
 * fator_rastreabilidade_desossa of the items, a null factor counting as 1. Running the text,
 * binding its two parameters and comparing the result are left to the caller.
 */
#include "PecasRastreaveis.h"

namespace zenta::labels {

// With factor 2 and 10 heads, E is 20. Own pieces of 4 make S 4; 8 pieces of a group product with
// factor 4 stand for 2 heads and make G 4; with C at 1 the result is 20 - 9 = 11. Nothing holds
// the result at zero, so it turns negative once more is labelled than entered. No row comes back
// when the item's product does not have the given code.
QString SqlPecasRastreaveisRestantes() {
    // Pieces still available from the raw material that entered the order: E - (S + G + C).
    // E: heads that entered (deboning weighings of the order, carcass weighings of its
    // item) times the item's traceability factor; S: pieces of this product in the order;
    // G: pieces of the other products of its group, by their own factors; C: pieces of
    // the composition family.
    const QString destinoDoItem =
        QStringLiteral("nvl((select ov.id_destino_abate from zenta_ven.ordem_venda ov"
                       " where ov.id_ordem_venda = i.id_ordem_venda),"
                       " (select min(d.id_destino_abate) from zenta_pec.destino_abate d"
                       " where d.mercado_interno = 1 and d.tipo_destino = 'D'))");
    // Deboning weighings count when their material is listed for the product's group or for no
    // group at all. For carcasses, the model of the item's destination picks the classifications:
    // 'N' takes EX and NR, 'S' and 'B' take EX alone. In G a zero factor divides as 1, which
    // avoids a division by zero, and the 1.0 keeps the division fractional. C takes the largest
    // single-product total among the groups listed for this product, not their sum, and adds every
    // piece of the products whose composition lists this product's group.
    return QStringLiteral(
               "select /*PRG #8214*/ round(x.e - (x.s + x.g + x.c), 2) QUANTIDADE_PC_RESTANTE"
               " from (select nvl(i.fator_rastreabilidade_desossa, 1) * ("
               "(select count(*) from zenta_pec.pesagem_desossa pd"
               " join zenta_pcp.ordem_producao o on o.id_ordem_producao = pd.id_ordem_producao"
               " join zenta_pcp.linha_producao lp on lp.id_linha_producao = o.id_linha_producao"
               " where o.id_tabela_pcp = i.id_tabela_pcp and lp.tipo_processo = 'D'"
               " and (pd.codigo_material in (select g.codigo_material from "
               "zenta_pcp.grupo_materia_prima g where g.id_grupo = p.id_grupo)"
               " or pd.codigo_material not in (select g.codigo_material from "
               "zenta_pcp.grupo_materia_prima g)))"
               " + (select count(*) from zenta_pec.carcaca_pesagem cp"
               " join zenta_pec.registro_abate ra on ra.id_registro_abate = cp.id_registro_abate"
               " join zenta_pec.lote_abate la on la.id_lote_abate = ra.id_lote_abate"
               " join zenta_pec.ordem_compra_gado ocg on ocg.id_ordem_compra_gado = "
               "la.id_ordem_compra_gado"
               " join zenta_pcp.linha_producao lp on lp.id_linha_producao = cp.id_linha_producao"
               " join zenta_pec.destino_abate da on da.id_destino_abate = ") +
           destinoDoItem +
           QStringLiteral(
               " where trunc(la.data_abate) = trunc(t.data_programacao)"
               " and ocg.codigo_empresa = t.codigo_empresa and lp.tipo_processo = 'M'"
               " and cp.id_item_tabela_pcp = i.id_item_tabela_pcp"
               " and ((da.modelo_rastreabilidade = 'N' and cp.resultado_classificacao in "
               "('EX', 'NR')) or (da.modelo_rastreabilidade in ('S', 'B') and "
               "cp.resultado_classificacao = 'EX')))) e,"
               " nvl((select sum(le.quantidade) from zenta_pcp.lote_entrada le"
               " where le.sequencial_produto = p.sequencial_produto"
               " and le.id_tabela_pcp = i.id_tabela_pcp), 0) s,"
               " nvl(i.fator_rastreabilidade_desossa, 1) * nvl(round((select "
               "sum(le.quantidade * 1.0 / case when nvl(ii.fator_rastreabilidade_desossa, 1) = 0 "
               "then 1 else nvl(ii.fator_rastreabilidade_desossa, 1) end)"
               " from zenta_pcp.lote_entrada le"
               " join zenta_pcp.item_tabela_pcp ii on ii.id_item_tabela_pcp = "
               "le.id_item_tabela_pcp"
               " join zenta_ven.produto pp on pp.sequencial_produto = le.sequencial_produto"
               " where ii.id_tabela_pcp = i.id_tabela_pcp and pp.id_grupo = p.id_grupo"
               " and pp.sequencial_produto <> p.sequencial_produto), 2), 0) g,"
               " nvl((select max(q.quantidade) from (select sum(le.quantidade) quantidade"
               " from zenta_pcp.lote_entrada le"
               " join zenta_ven.produto pp on pp.sequencial_produto = le.sequencial_produto"
               " where le.id_tabela_pcp = i.id_tabela_pcp and pp.id_grupo in (select "
               "fc.id_grupo from zenta_pcp.familia_composicao_produto fc"
               " where fc.sequencial_produto = p.sequencial_produto)"
               " group by le.sequencial_produto) q), 0)"
               " + nvl((select sum(le.quantidade) from zenta_pcp.lote_entrada le"
               " where le.id_tabela_pcp = i.id_tabela_pcp and le.sequencial_produto in (select "
               "fc.sequencial_produto from zenta_pcp.familia_composicao_produto fc"
               " where fc.id_grupo = p.id_grupo)), 0) c"
               " from zenta_pcp.item_tabela_pcp i"
               " join zenta_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp"
               " join zenta_ven.produto p on p.sequencial_produto = i.sequencial_produto"
               " where i.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP"
               " and p.codigo_produto = :CODIGO_PRODUTO) x");
}

} // namespace zenta::labels
