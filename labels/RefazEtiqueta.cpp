/*
 * Supplies the label of a registered box for display, either the one kept from sending or one
 * rebuilt from the database. The rebuild is a chain in which each query needs the result of the
 * one before: box number to stock entry, stock entry to layout id, layout id to template and SQL,
 * and that SQL to the values merged into the template. Missing data and standard exceptions on the
 * way end as text in the result's erro, with etiqueta left empty.
 */
#include "RefazEtiqueta.h"

#include "EtiquetaZPL.h"
#include "db/Query.h"
#include "db/Relogio.h"
#include "plugin/RotinasBanco.h"

#include <QCoreApplication>

namespace zenta::labels {

namespace {

// The context here must equal the one in the QT_TRANSLATE_NOOP marks below, or the translations of
// those texts are not found.
QString tr(const char* texto) {
    return QCoreApplication::translate("RefazEtiqueta", texto);
}

QString resolucaoDaEstacao(const QSqlDatabase& banco, const QVariant& empresa) {
    db::Query q(banco);
    q.add(QStringLiteral("select b.resolucao_impressora_zebra from zenta_pcp.parametro_balanca b "
                         "where b.codigo_empresa = :codigo_empresa and b.estacao = :estacao"));
    q.bind(QStringLiteral("codigo_empresa"), empresa.toInt());
    q.bind(QStringLiteral("estacao"), RetornaNomeEstacao());
    q.open();
    const QString r = q.eof() ? QString() : q.value(0).toString().trimmed();
    // A station without a row, or with a blank value, works as resolution "1".
    return r.isEmpty() ? QStringLiteral("1") : r;
}

// The layout the box was printed with: its order item's, else its product's material's.
QVariant layoutDaCaixa(const QSqlDatabase& banco, const QVariantMap& caixa) {
    db::Query item(banco);
    item.add(QStringLiteral("select i.id_layout_exp from zenta_pcp.item_tabela_pcp i "
                            "where i.id_tabela_pcp = :id_tabela_pcp "
                            "and i.sequencial_produto = :sequencial_produto "
                            "and i.id_layout_exp is not null"));
    item.bind(QStringLiteral("id_tabela_pcp"), caixa.value(QStringLiteral("ID_TABELA_PCP")));
    item.bind(QStringLiteral("sequencial_produto"),
              caixa.value(QStringLiteral("SEQUENCIAL_PRODUTO")));
    item.open();
    // The query leaves out null layouts, so a row here always carries an id. A box without an
    // order (null id_tabela_pcp) matches nothing and goes on to the material.
    if (!item.eof())
        return item.value(0);
    db::Query material(banco);
    material.add(
        QStringLiteral("select m.id_layout_exp from zenta_ven.produto p "
                       "join zenta_mat.material m on m.codigo_material = p.codigo_material "
                       "where p.sequencial_produto = :sequencial_produto"));
    material.bind(QStringLiteral("sequencial_produto"),
                  caixa.value(QStringLiteral("SEQUENCIAL_PRODUTO")));
    material.open();
    // The result may be null, either because no material was found or because it has no layout;
    // the caller tests for that.
    return material.eof() ? QVariant() : material.value(0);
}

// What a layout query may ask for, as the stock entry holds it.
QVariant valorDoParametro(const QString& nome, const QVariantMap& caixa, const QVariant& empresa) {
    // The stock entry's keys are looked up in upper case, so :peso and :PESO reach the same value.
    const QString n = nome.toUpper();
    const auto campo = [&caixa](const char* coluna) {
        return caixa.value(QString::fromLatin1(coluna));
    };
    if (n == QLatin1String("PESO") || n == QLatin1String("PESO_LIQUIDO"))
        return campo("PESO");
    // Gross weight is not a column of the entry but is added up here: 20.5 net and 1.2 tare give
    // 21.7. A null tare counts as 0.
    if (n == QLatin1String("PESO_BRUTO"))
        return campo("PESO").toDouble() + campo("TARA_TOTAL").toDouble();
    if (n == QLatin1String("DATA"))
        return campo("DATA_PRODUCAO");
    if (n == QLatin1String("DATA_IMPRESSA"))
        return campo("DATA_ETIQUETA");
    if (n == QLatin1String("EMPRESA") || n == QLatin1String("CODIGO_EMPRESA") ||
        n == QLatin1String("EMPRESA_CONECTADA"))
        return empresa;
    // Other names are taken as columns of the box query, such as NUMERO_CAIXA or QUANTIDADE. An
    // unknown name gives an invalid QVariant.
    return caixa.value(n);
}

} // namespace

EtiquetaRefeita RefazEtiquetaDaCaixa(const QString& numeroCaixa, const QSqlDatabase& banco,
                                     const QVariant& empresa, const QString& resolucao) {
    EtiquetaRefeita r;
    try {
        db::Query caixa(banco);
        // A number may occur in several entries; the descending order puts the newest first, and
        // only that row is read. The left join keeps a box whose product row is missing.
        caixa.add(QStringLiteral(
            "select le.id_lote_entrada, le.numero_caixa, le.sequencial_produto, le.id_tabela_pcp, "
            "le.peso, le.tara_total, le.quantidade, le.data_producao, le.data_validade, "
            "le.data_etiqueta, p.codigo_produto from zenta_pcp.lote_entrada le "
            "left join zenta_ven.produto p on p.sequencial_produto = le.sequencial_produto "
            "where le.numero_caixa = :numero_caixa order by le.id_lote_entrada desc"));
        caixa.bind(QStringLiteral("numero_caixa"), numeroCaixa);
        caixa.open();
        if (caixa.eof()) {
            r.erro =
                tr(QT_TRANSLATE_NOOP("RefazEtiqueta", "Caixa %1 não registrada")).arg(numeroCaixa);
            return r;
        }
        // The row is copied into a map before the query is closed, since the later steps still
        // need its values.
        const QVariantMap dados = caixa.row();
        caixa.close();
        const QVariant idLayout = layoutDaCaixa(banco, dados);
        db::Query layout(banco);
        // The fields are read by position below: 0 is the SQL, 1 to 3 the templates by resolution,
        // 4 the layout kind. Changing the select list means changing those indexes.
        layout.add(QStringLiteral(
            "select l.sql, l.layout_etiqueta, l.layout_etiqueta_300dpi, l.layout_etiqueta_600dpi, "
            "nvl(l.novo_layout, 0) novo_layout from zenta_ven.layout_exp l "
            "where l.id_layout_exp = :id_layout_exp"));
        layout.bind(QStringLiteral("id_layout_exp"), idLayout);
        layout.open();
        if (idLayout.isNull() || layout.eof()) {
            r.erro = tr(QT_TRANSLATE_NOOP("RefazEtiqueta", "Caixa %1 sem layout de etiqueta"))
                         .arg(numeroCaixa);
            return r;
        }
        // A null novo_layout becomes 0 through nvl and so counts as a text layout.
        if (layout.value(4).toInt() != 1) {
            r.erro = tr(QT_TRANSLATE_NOOP(
                "RefazEtiqueta",
                "Layout de texto: só a etiqueta enviada por esta estação é mostrada"));
            return r;
        }
        const QString res = resolucao.isEmpty() ? resolucaoDaEstacao(banco, empresa) : resolucao;
        // "2" picks the 300dpi template and "3" the 600dpi one; any other value picks
        // layout_etiqueta. An empty template for the chosen resolution is reported below, not
        // replaced by another one.
        const int coluna = res == QLatin1String("2") ? 2 : res == QLatin1String("3") ? 3 : 1;
        const QString modelo = layout.value(coluna).toString();
        const QString sql = layout.value(0).toString();
        layout.close();
        if (modelo.trimmed().isEmpty() || sql.trimmed().isEmpty()) {
            r.erro = tr(QT_TRANSLATE_NOOP(
                "RefazEtiqueta",
                "Layout de etiqueta sem ZPL ou sem comando SQL para esta resolução"));
            return r;
        }
        db::Query linhas(banco);
        linhas.setText(sql);
        // The parameter names come from the layout's own SQL, so a layout can ask for different
        // values without a change here, as long as valorDoParametro knows them.
        for (const QString& nome : ParametrosDaConsulta(sql))
            linhas.bind(nome, valorDoParametro(nome, dados, empresa));
        linhas.open();
        if (linhas.eof()) {
            r.erro =
                tr(QT_TRANSLATE_NOOP("RefazEtiqueta",
                                     "O comando SQL do layout não devolveu linha para a caixa %1"))
                    .arg(numeroCaixa);
            return r;
        }
        QList<QPair<QString, QVariant>> colunas;
        const QStringList nomes = linhas.columnNames();
        // Only the first row feeds the label. The pairs keep the order of the query's columns,
        // with names in upper case for the merge.
        for (int c = 0; c < nomes.size(); ++c)
            colunas.append({nomes[c].toUpper(), linhas.value(c)});
        // The time is that of the rebuild, not the box's DATA_ETIQUETA. This is set last, so an
        // exception in an earlier step leaves no half-made label.
        r.etiqueta = EtiquetaEnviada{numeroCaixa, MesclaEtiqueta(modelo, colunas), true, res,
                                     relogio::agora()};
    } catch (const std::exception& e) {
        // Database failures also end here, so a caller has to look at erro instead of waiting for
        // an exception.
        r.erro = QString::fromUtf8(e.what());
    }
    return r;
}

EtiquetaRefeita EtiquetaDaCaixa(const QString& numeroCaixa, const QSqlDatabase& banco,
                                const QVariant& empresa) {
    // A kept label wins even if the layout or the stock entry has changed since; banco and empresa
    // then go unused.
    if (auto enviada = EtiquetasEnviadas::instancia().daCaixa(numeroCaixa))
        return {std::move(enviada), QString()};
    // No resolution is passed, so the station's own setting decides the template.
    return RefazEtiquetaDaCaixa(numeroCaixa, banco, empresa);
}

} // namespace zenta::labels
