#pragma once

// Registered boxes of the demo plant as the station writes them, for tests that read a box
// back (its label made again) without running a registration: the stock entry with every
// column the registration fills, on a production-order item that prints its own layout.

#include "DbFixture.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace zenta::test {

// One stock entry, its values as the registration computes them for the box.
struct EntradaCaixa {
    int id;
    QString numero;
    int produto; // sequencial_produto
    double peso; // net
    double taraEmbalagem;
    double taraCaixa;
    int pecas;
    QDateTime producao; // the production day
    QDateTime validade; // the production day plus the product's shelf life
    QDateTime etiqueta; // when the box was registered
    int ordem;          // id_tabela_pcp
    int item;           // id_item_tabela_pcp
    int ordemVenda;
    QVariant parametroLote; // the item's lot rule; null when it has none
    int linha;
    int processo;
};

// Inserts `e` with the registration's own column list and constants (a production entry,
// not reversed, not reprocessed, from the station ESTACAO-DEMO, SIF 1234).
inline void registraEntradaCaixa(const EntradaCaixa& e) {
    executa(
        QStringLiteral(
            "insert into zenta_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
            "data_producao, sequencial_produto, peso, tipo_movimento, especie_movimento, "
            "data_validade, quantidade, tipo_embalagem, tara_total, estorno, segunda_via, "
            "reprocessamento, reimpressao, producao, liberado, codigo_almoxarifado, "
            "tara_embalagem, tara_caixa, data_etiqueta, usuario_criacao, id_idioma, "
            "data_impressa, sexo, origem, nome_terminal, id_tabela_pcp, id_item_tabela_pcp, "
            "id_parametro_lote, id_linha_producao, codigo_sif, utiliza_processo_producao, "
            "peso_recipiente, qtde_vara, tara_total_vara, id_ordem_venda, data_abate, "
            "peso_padrao_real, id_processo) values (:id, :numero, :producao, :produto, :peso, 1, "
            "'PRD', :validade, :pecas, '1', :tara_total, 0, 0, 0, 0, 1, 0, 10, :tara_embalagem, "
            ":tara_caixa, :etiqueta, user, 1, :producao, null, 'P', 'ESTACAO-DEMO', :ordem, "
            ":item, :lote, :linha, '1234', 0, 0, 0, 0, :ordem_venda, null, null, :processo)"),
        {{QStringLiteral("id"), e.id},
         {QStringLiteral("numero"), e.numero},
         {QStringLiteral("producao"), e.producao},
         {QStringLiteral("produto"), e.produto},
         {QStringLiteral("peso"), e.peso},
         {QStringLiteral("validade"), e.validade},
         {QStringLiteral("pecas"), e.pecas},
         {QStringLiteral("tara_total"), e.taraEmbalagem + e.taraCaixa},
         {QStringLiteral("tara_embalagem"), e.taraEmbalagem},
         {QStringLiteral("tara_caixa"), e.taraCaixa},
         {QStringLiteral("etiqueta"), e.etiqueta},
         {QStringLiteral("ordem"), e.ordem},
         {QStringLiteral("item"), e.item},
         {QStringLiteral("lote"),
          e.parametroLote.isNull() ? QVariant(QMetaType::fromType<double>()) : e.parametroLote},
         {QStringLiteral("linha"), e.linha},
         {QStringLiteral("ordem_venda"), e.ordemVenda},
         {QStringLiteral("processo"), e.processo}});
}

// The demo's export item (order 2, Picanha) prints a layout of its own, 103, whose label
// carries the box's fields as text and, for a barcode reader, as a second barcode
// "net|gross|pieces|production|expiry|order"; the item follows lot rule 7.
inline void layoutDoItemDeExportacao() {
    const QString campos =
        QStringLiteral("<<PESO>>|<<PESO_BRUTO>>|<<QUANTIDADE>>|<<DATA_PRODUCAO>>|<<DATA_VALIDADE>>|"
                       "<<ID_TABELA_PCP>>");
    executa(
        QStringLiteral("insert into zenta_ven.layout_exp (id_layout_exp, descricao, tipo, ativo, "
                       "novo_layout, sql, layout_etiqueta, layout_etiqueta_300dpi) values (103, "
                       "'Caixa - exportação', 'E', 1, 1, :sql, :zpl203, :zpl300)"),
        {{QStringLiteral("sql"),
          QStringLiteral(
              "select p.codigo_produto, p.descricao, :numero_caixa numero_caixa, "
              "to_char(:peso, 'FM990.00') peso, to_char(:peso_bruto, 'FM990.00') peso_bruto, "
              "to_char(:quantidade, 'FM990') quantidade, "
              "to_char(:data_producao, 'DD/MM/YYYY') data_producao, "
              "to_char(:data_validade, 'DD/MM/YYYY') data_validade, "
              "to_char(:id_tabela_pcp, 'FM9990') id_tabela_pcp from zenta_ven.produto p "
              "where p.sequencial_produto = :sequencial_produto")},
         {QStringLiteral("zpl203"),
          QStringLiteral("^XA^CI28^FO40,30^A0N,40,40^FD<<DESCRICAO>>^FS"
                         "^FO40,80^A0N,30,30^FDProduto <<CODIGO_PRODUTO>> OP <<ID_TABELA_PCP>>^FS"
                         "^FO40,120^A0N,30,30^FDLiquido <<PESO>> kg Bruto <<PESO_BRUTO>> kg "
                         "<<QUANTIDADE>> pecas^FS"
                         "^FO40,160^A0N,30,30^FDProducao <<DATA_PRODUCAO>> Validade "
                         "<<DATA_VALIDADE>>^FS"
                         "^FO40,210^BY2^BCN,80,N,N,N^FD<<NUMERO_CAIXA>>^FS"
                         "^FO40,330^BY1^BCN,80,N,N,N^FD") +
              campos + QStringLiteral("^FS^XZ")},
         {QStringLiteral("zpl300"),
          QStringLiteral("^XA^CI28^FO60,45^A0N,60,60^FD<<DESCRICAO>>^FS"
                         "^FO60,120^BY4^BCN,150,N,N,N^FD<<NUMERO_CAIXA>>^FS"
                         "^FO60,300^BY2^BCN,120,N,N,N^FD") +
              campos + QStringLiteral("^FS^XZ")}});
    executa(QStringLiteral("insert into zenta_pcp.parametro_lote (id_parametro_lote, descricao, "
                           "operacao_lote, numero_lote) values (7, 'Lote de exportação', 'D', "
                           "'UE')"));
    executa(QStringLiteral("update zenta_pcp.item_tabela_pcp set id_layout_exp = 103, "
                           "id_parametro_lote = 7 where id_item_tabela_pcp = 101"));
}

} // namespace zenta::test
