/*
 * Finds the boxes that still need a label by reading their registration records. LinhasDaEstacao
 * reduces the station's choice of line to a list of ids, and CaixasSemEtiqueta turns that list
 * into one query and copies each row into a struct. The second step works from the ids alone and
 * never touches the station object, so the ids have to be gathered first.
 */
#include "CaixasSemEtiqueta.h"

#include "db/Query.h"
#include "plugin/RotinasBanco.h"
#include "station/EstacaoProducao.h"

#include <QStringList>
#include <cmath>

namespace zenta {

QList<int> LinhasDaEstacao(const EstacaoProducao& estacao, int idLinha) {
    if (idLinha != 0)
        return {idLinha};
    QList<int> ids;
    for (const Registro& l : estacao.linhas()) {
        const int id = l.value(QStringLiteral("ID_LINHA_PRODUCAO")).toInt();
        // Id 0 names no single line, so an entry carrying it would add nothing to the search.
        if (id != 0)
            ids.append(id);
    }
    return ids;
}

QList<CaixaSemEtiqueta> CaixasSemEtiqueta(const QList<int>& linhas) {
    QList<CaixaSemEtiqueta> caixas;
    // With no lines the query would contain "in ()", which is not valid SQL.
    if (linhas.isEmpty())
        return caixas;
    QStringList marcadores;
    // One named marker per line: three lines give ":l0, :l1, :l2". The bind loop below must
    // produce the same names.
    for (qsizetype i = 0; i < linhas.size(); ++i)
        marcadores << QStringLiteral(":l%1").arg(i);
    // Only the registration record carries the label state; the station's other records of
    // the box leave it null.
    db::Query q;
    // The left joins keep a box whose lot or product is missing; it is listed without those
    // details.
    q.add(QStringLiteral(
              "select /*PRG #8214*/ pa.id_producao_automatica, pa.data_criacao, "
              "pa.id_linha_producao, pa.id_pre_etiqueta, pa.etiqueta_impressa, le.numero_caixa, "
              "p.codigo_produto, p.descricao from zenta_pcp.producao_automatica pa "
              "left join zenta_pcp.lote_entrada le on le.id_lote_entrada = pa.id_lote_entrada "
              "left join zenta_ven.produto p on p.sequencial_produto = le.sequencial_produto "
              "where pa.id_linha_producao in (%1) and pa.etiqueta_impressa in (0, 2) "
              "and pa.data_criacao >= :desde "
              "order by pa.data_criacao, pa.id_producao_automatica")
              .arg(marcadores.join(QStringLiteral(", "))));
    for (qsizetype i = 0; i < linhas.size(); ++i)
        q.bind(QStringLiteral("l%1").arg(i), linhas[i]);
    q.bind(QStringLiteral("desde"), DataHoraServidor().addDays(-1));
    q.open();
    for (; !q.eof(); q.next()) {
        CaixaSemEtiqueta c;
        c.idRegistro = std::llround(q.value(QStringLiteral("ID_PRODUCAO_AUTOMATICA")).toDouble());
        c.registrada = q.value(QStringLiteral("DATA_CRIACAO")).toDateTime();
        c.idLinha = q.value(QStringLiteral("ID_LINHA_PRODUCAO")).toInt();
        c.numeroCaixa = q.value(QStringLiteral("NUMERO_CAIXA")).toString().trimmed();
        c.preEtiqueta = std::llround(q.value(QStringLiteral("ID_PRE_ETIQUETA")).toDouble());
        const QVariant produto = q.value(QStringLiteral("CODIGO_PRODUTO"));
        // A null code would convert to 0 and read as product "0", so the field stays empty. Format
        // 'f' with no decimals keeps long codes out of exponent notation.
        if (!produto.isNull())
            c.codigoProduto = QString::number(produto.toDouble(), 'f', 0);
        c.descricaoProduto = q.value(QStringLiteral("DESCRICAO")).toString().trimmed();
        // The query admits only 0 and 2, so whatever is not 2 here is a failed label.
        c.estado = q.value(QStringLiteral("ETIQUETA_IMPRESSA")).toInt() == 2
                       ? labels::EstadoEtiqueta::NaoConfirmada
                       : labels::EstadoEtiqueta::Falhou;
        caixas.append(c);
    }
    return caixas;
}

} // namespace zenta
