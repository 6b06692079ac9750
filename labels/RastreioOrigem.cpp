/*
 * Computes the weight balance of one traced reception item with a single grouped query over its
 * box rows, and copies the first result row into a TRastreioOrigem. The received and produced sums
 * are built once as SQL text and used both alone and in the balance, so the three figures always
 * follow the same conditions. Result columns are read back by alias, so an alias has to change in
 * the query and in the reads together.
 */
#include "RastreioOrigem.h"

#include "db/Query.h"

namespace zenta::labels {

TRastreioOrigem BuscarRastreioOrigem(double idRecepcaoItemRastreado) {
    // Received: box rows of the reception item; produced: box rows of an order made from it
    // that are not returns.
    const QString recepcionado = QStringLiteral(
        "sum(case when l.id_item_recepcao_produto is not null then l.peso else 0 end)");
    // Boxes of 500 and 300 received, 120 produced and 20 returned from production give 800
    // received, 120 produced and a balance of 680: the return enters neither sum. The "else 0"
    // keeps a sum at 0 instead of null when no row qualifies, which would also make the balance
    // null.
    const QString produzido = QStringLiteral(
        "sum(case when l.id_item_recepcao_produto is null and l.id_tabela_pcp is not null and "
        "l.id_item_lote_devolucao is null then l.peso else 0 end)");
    db::Query q;
    q.add(QStringLiteral("select i.id_recepcao_item_rastreado,"));
    q.add(QStringLiteral("r.id_recepcao_produto id_ordemRecebimento,"));
    q.add(QStringLiteral("r.data_recepcao,"));
    q.add(QStringLiteral("pr.codigo_produto \"Produto\","));
    q.add(QStringLiteral("substr(pr.descricao, 1, 40) \"Descrição\","));
    q.add(QStringLiteral("i.sif \"SIF\","));
    q.add(QStringLiteral("nvl(i.tipo , r.tipo_certificado ) \"Tipo Doc\","));
    q.add(QStringLiteral("nvl(i.documento ,r.certificado_sanitario) \"Documento\","));
    q.add(QStringLiteral("i.data_producao \"Data Produção\","));
    q.add(QStringLiteral("i.data_validade \"Data Validade\","));
    q.add(QStringLiteral("i.lote \"Lote\","));
    q.add(QStringLiteral("pr.codigo_unidade_medida,"));
    q.add(recepcionado + QStringLiteral(" - ") + produzido + QStringLiteral(" \"Saldo\","));
    q.add(recepcionado + QStringLiteral(" \"Recepcionado\","));
    q.add(produzido + QStringLiteral(" \"Produzido\""));
    q.add(QStringLiteral("from zenta_pcp.recepcao_item_rastreado i,"));
    q.add(QStringLiteral("zenta_ven.recepcao_produto r,"));
    q.add(QStringLiteral("zenta_ven.produto pr,"));
    q.add(QStringLiteral("zenta_pcp.lote_entrada l"));
    q.add(QStringLiteral("where r.id_recepcao_produto = i.id_recepcao_produto"));
    q.add(QStringLiteral("and pr.sequencial_produto = i.sequencial_produto"));
    // This is an inner join, so an item without box rows yields no group and no result row.
    q.add(QStringLiteral("and l.id_rastreio_origem = i.id_recepcao_item_rastreado"));
    // A null flag counts as not ignored.
    q.add(QStringLiteral("and nvl(i.ignorar_recepcao,0) = 0"));
    q.add(QStringLiteral("and i.id_recepcao_item_rastreado = :id_recepcao_item_rastreado"));
    // Oracle demands that each selected column outside the sums be grouped, including those used
    // inside nvl and substr.
    q.add(QStringLiteral("group by i.id_recepcao_item_rastreado, pr.codigo_produto, pr.descricao, "
                         "pr.codigo_unidade_medida, i.sif, i.tipo, r.tipo_certificado, "
                         "i.documento, r.certificado_sanitario, i.data_producao, "
                         "i.data_validade, i.lote, r.id_recepcao_produto, r.data_recepcao"));
    q.bind(QStringLiteral("id_recepcao_item_rastreado"), idRecepcaoItemRastreado);
    q.open();

    TRastreioOrigem r;
    // The defaults go back as they are: zero numbers, a null date and an empty unit.
    if (q.eof())
        return r;
    r.idOrdemRecebimento = q.value(QStringLiteral("id_ordemRecebimento")).toDouble();
    r.dataRecebimento = q.value(QStringLiteral("data_recepcao")).toDateTime();
    r.idRastreioOrigem = q.value(QStringLiteral("id_recepcao_item_rastreado")).toDouble();
    r.pesoRecepcionado = q.value(QStringLiteral("Recepcionado")).toDouble();
    r.pesoProduzido = q.value(QStringLiteral("Produzido")).toDouble();
    // The balance is not clamped: 100 received and 130 produced give -30.
    r.saldoProduzir = q.value(QStringLiteral("Saldo")).toDouble();
    r.unidadeMedida = q.value(QStringLiteral("codigo_unidade_medida")).toString();
    return r;
}

} // namespace zenta::labels
