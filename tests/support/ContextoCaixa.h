/*
 * Parses the box string held in the thread's FRetorno, looks up its pre-label together with the
 * product and order item, and copies the first row into the thread's fields. Fields taken from the
 * string are set before the query, so they stay set when the lookup fails.
 */
#pragma once

// A stand-in for the box resolution steps, for tests and benchmarks of registration: product,
// order item, line, net weight and dates of the box, read from its pre-label.

#include "db/Query.h"
#include "station/ThreadLeitura.h"
#include "station/caixa/RegistroCaixa.h"
#include "station/caixa/StringCaixa.h"
#include "station/caixa/TextosErro.h"

#include <QDateTime>

namespace zenta::test {

inline void contextoDaPreEtiqueta(TThreadLeitura& t) {
    const StringCaixa caixa = StringCaixa::parse(t.FRetorno);
    // Going through a number drops leading zeros: "000123" becomes "123", and text that is not a
    // number becomes "0".
    t.FCodigoProduto = QString::number(caixa.codigoProduto.toLongLong());
    t.FNumeroCaixa = caixa.numeroPreEtiqueta;
    t.FPecas = caixa.pecas.right(2);
    db::Query q;
    q.add(QStringLiteral(
        "select pe.id_linha_producao, p.sequencial_produto, p.codigo_produto, p.tara_producao, "
        "i.id_tabela_pcp, i.id_item_tabela_pcp, i.tipo_unidade_medida, i.id_idioma "
        "from zenta_pcp.pre_etiqueta pe join zenta_ven.produto p on p.sequencial_produto = "
        "pe.sequencial_produto join zenta_pcp.item_tabela_pcp i on i.sequencial_produto = "
        "p.sequencial_produto where pe.id_pre_etiqueta = :id"));
    q.bind(QStringLiteral("id"), caixa.numeroPreEtiqueta.toDouble());
    q.open();
    // The joins are inner, so a pre-label whose product or order item is missing also ends here
    // with E0004.
    if (q.eof()) {
        t.erro(Erro::E0004);
        return;
    }
    t.detalhesProduto = q.row();
    t.vLinhaProducao = q.value(QStringLiteral("ID_LINHA_PRODUCAO")).toInt();
    t.abreLinhaProducao(t.vLinhaProducao);
    t.FSequencialProduto = q.value(QStringLiteral("SEQUENCIAL_PRODUTO")).toString();
    t.numero_op = q.value(QStringLiteral("ID_TABELA_PCP")).toString();
    t.idioma_padrao = q.value(QStringLiteral("ID_IDIOMA")).toDouble();
    t.p_tara = q.value(QStringLiteral("TARA_PRODUCAO")).toDouble();
    // Grams to kilograms, less the tare: 18450 g with a tare of 0.45 gives 18.0.
    t.Peso_Gravar = arredonda3(caixa.pesoGramas.toDouble() / 1000.0 - t.p_tara);
    t.data_producao = QDateTime(QDate::currentDate(), QTime(0, 0));
    t.p_data = QDate::currentDate();
    t.data_impressa = t.data_producao;
}

} // namespace zenta::test
