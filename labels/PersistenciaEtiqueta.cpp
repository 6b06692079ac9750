// Database writes of the label thread: the box row and its companions, the cancellation that
// undoes a box whose label will not be printed, slaughter-lot counts, shelf positions,
// second copies and printed marks. The host's PL/SQL blocks are transactions here.

#include "GeraEtiquetaTesteira.h"
#include "db/Database.h"
#include "db/Query.h"
#include "plugin/RotinasBanco.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLabels)

namespace zenta::labels {

namespace {

// Missing, null and blank values become a null that still carries the number type, so the
// parameter is bound as a number. With zeroNulo a zero becomes null too, for columns where 0 means
// "none". Text that is not a number converts to 0 and follows the same rule: "abc" gives 0, or
// null with zeroNulo.
QVariant numeroOuNulo(const QVariant& v, bool zeroNulo) {
    if (v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty())
        return QVariant(QMetaType::fromType<double>());
    const double d = v.toDouble();
    if (zeroNulo && d == 0)
        return QVariant(QMetaType::fromType<double>());
    return d;
}

// A value that does not convert to a valid date and time becomes a typed null instead of raising
// an error, so a badly written date is stored as no date.
QVariant dataOuNula(const QVariant& v) {
    if (v.isNull() || !v.isValid() || !v.toDateTime().isValid())
        return QVariant(QMetaType::fromType<QDateTime>());
    return v.toDateTime();
}

// Blank text is kept as text here, unlike in numeroOuNulo; only a null or invalid value becomes
// null.
QVariant textoOuNulo(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return v.toString();
}

// A variable of ZENTA_PCP.PKG_LOTE_ENTRADA, kept as a session setting named like the
// package's functions.
void defineVariavel(const QString& conexao, const char* nome, const QVariant& valor) {
    db::Query q(conexao);
    // The name is pasted into the SQL text, so it must be a fixed identifier from the code. The
    // value, which may be free text such as an error message, goes in as a parameter.
    q.add(
        QStringLiteral("SELECT SESSION_SET('zenta_pcp__pkg_lote_entrada__%1', :valor) X FROM DUAL")
            .arg(QLatin1String(nome)));
    // Bound as text whatever its type: the flags 1 and 0 arrive as "1" and "0".
    q.bind(QStringLiteral("valor"), valor.toString());
    // The setting changes as a side effect of running the select, so the query has to be opened
    // although its row is not read.
    q.open();
}

// The pieces of a box in the production record: the read text, the pre-label's count and
// the weight in grams.
QString textoDoPesoEmGramas(double kg) {
    // Fifteen significant digits hide binary rounding noise: 1.005 kg times 1000 is slightly under
    // 1005 in a double but prints as "1005". QString::number writes a point whatever the locale,
    // and it is turned into a comma, so 12.3456 kg becomes "12345,6".
    return QString::number(kg * 1000, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The box a reprocessed one replaces: cancelled, and its stock leaves the lot's ledger. A box
// that does not exist (or whose product has no material) is left alone.
void cancelaCaixaReprocessada(const QString& conexao, const QVariant& idAnterior) {
    // The row is read before the update, and its values are then passed to the ledger procedure.
    // The caller's transaction covers both writes, so the old box is cancelled only together with
    // the registration of the new one. CancelarImpressao holds the reverse of these two steps, and
    // a change here needs its counterpart there.
    db::Query c(conexao);
    c.add(QStringLiteral(
        "SELECT /*PRG #8214*/ l.id_lote_entrada, l.sequencial_produto, "
        "nvl(l.codigo_almoxarifado,m.codigo_almoxarifado) codigo_almoxarifado, l.numero_caixa, "
        "l.data_producao, l.peso, l.tipo_movimento, l.especie_movimento FROM zenta_mat.material "
        "m, zenta_ven.produto p, zenta_pcp.lote_entrada l WHERE l.sequencial_produto = "
        "p.sequencial_produto AND p.codigo_material = m.codigo_material AND l.id_lote_entrada = "
        ":id_lote_entrada"));
    c.bind(QStringLiteral("id_lote_entrada"), idAnterior);
    c.open();
    // A null idAnterior ends here as well, because the comparison with null finds no row.
    if (c.eof())
        return;
    db::Query u(conexao);
    u.add(QStringLiteral("UPDATE ZENTA_PCP.LOTE_ENTRADA SET REPROCESSAMENTO = 1, CANCELADO = 1 "
                         "WHERE ID_LOTE_ENTRADA = :id_lote_entrada"));
    u.bind(QStringLiteral("id_lote_entrada"), idAnterior);
    u.exec();
    // Nulls are rebuilt with an explicit type, so that an empty column reaches the procedure as
    // null and not as 0.
    const auto numero = [&](const char* nome) {
        const QVariant v = c.value(QString::fromLatin1(nome));
        return v.isNull() ? QVariant(QMetaType::fromType<double>()) : QVariant(v.toDouble());
    };
    const auto texto = [&](const char* nome) {
        const QVariant v = c.value(QString::fromLatin1(nome));
        return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v.toString());
    };
    db::Query conta(conexao);
    // The block names :id_lote_entrada twice, as the first argument and again after the weight, so
    // both places receive the id of the replaced box and not that of the new one.
    conta.add(QStringLiteral(
        "Begin zenta_pcp.pkg_conta_corrente_lote.incluir(:id_lote_entrada, NULL, NULL, NULL, "
        "NULL, NULL, :sequencial_produto, :codigo_almoxarifado, :numero_caixa, :data_producao, "
        ":peso, :id_lote_entrada, :tipo_movimento, :especie_movimento, NULL, 'S', 0); End;"));
    conta.bind(QStringLiteral("id_lote_entrada"), numero("ID_LOTE_ENTRADA"));
    conta.bind(QStringLiteral("sequencial_produto"), numero("SEQUENCIAL_PRODUTO"));
    conta.bind(QStringLiteral("codigo_almoxarifado"), numero("CODIGO_ALMOXARIFADO"));
    conta.bind(QStringLiteral("numero_caixa"), texto("NUMERO_CAIXA"));
    conta.bind(QStringLiteral("data_producao"),
               dataOuNula(c.value(QStringLiteral("DATA_PRODUCAO"))));
    conta.bind(QStringLiteral("peso"), numero("PESO"));
    conta.bind(QStringLiteral("tipo_movimento"), numero("TIPO_MOVIMENTO"));
    conta.bind(QStringLiteral("especie_movimento"), texto("ESPECIE_MOVIMENTO"));
    conta.exec();
}

} // namespace

// Stores the box and everything that depends on it in one transaction: the box row, the
// cancellation of a replaced box, the links of the inner labels and the automatic production
// record. On failure it reports the error, calls CancelarImpressao and leaves with
// AbortoSilencioso. AlocarPrateleira and AtualizarLoteAbate rely on the row or the id produced
// here, so they must come later.
void TGeraEtiquetaTesteira::RegistrarLoteEntrada() {
    if (!validouEtq)
        return;
    try {
        const QSqlDatabase conexao = db::ConnectionRegistry::database(dataBaseNameThread);
        // The transaction is opened on the connection that the queries below reach by name. A
        // query on another connection would fall outside it.
        db::Transaction tx(conexao);
        const double id = ProximoSequencial(QStringLiteral("zenta_pcp.sq_lote_entrada"));
        // Set before the insert, so after a failure the label carries an id that has no row.
        // registroGravado, and not this id, tells whether the box exists.
        etiqueta.idLoteEntradaGerado = id;
        db::Query q(dataBaseNameThread);
        q.add(QStringLiteral(
            "INSERT INTO /*PRG #8214*/ zenta_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
            "data_producao, sequencial_produto, peso, tipo_movimento, especie_movimento, "
            "id_parametro_lote, data_validade, quantidade, tipo_embalagem, tara_total, "
            "reimpressao, producao, reprocessamento, tara_embalagem, tara_caixa, id_tabela_pcp, "
            "id_idioma, id_item_tabela_pcp, data_impressa, data_abate, id_lote_anterior, "
            "data_congelamento, sexo, codigo_sif, id_local_producao, id_linha_producao, "
            "id_ordem_venda , id_pallet , nome_terminal , peso_padrao_real  , ID_PROCESSO   , "
            "AGRUPARPROCESSO  , UTILIZA_PROCESSO_PRODUCAO , QTDE_VARA , ID_RECIPIENTE_INDUSTRIAL "
            ", TARA_TOTAL_VARA , PESO_RECIPIENTE , ID_RECEPCAO_ORIGEM  , ID_RASTREIO_ORIGEM )"));
        // Production, expiry and print dates lose their time of day through trunc, while slaughter
        // and freezing dates are stored as bound. The order of the values must follow the column
        // list above.
        q.add(QStringLiteral(
            "VALUES (:id_lote_entrada, :numero_caixa, trunc(:data_producao), "
            ":sequencial_produto, :peso, :tipo_movimento, :especie_movimento, "
            ":id_parametro_lote, trunc(:data_validade), :quantidade, :tipo_embalagem, "
            ":tara_total, :reimpressao, :producao, :reprocessamento, :tara_embalagem, "
            ":tara_caixa, :id_tabela_pcp, :id_idioma, :id_item_tabela_pcp, "
            "trunc(:data_impressa ), :data_abate, :id_lote_anterior, :data_congelamento, :sexo, "
            ":codigo_sif , :id_local_producao, :id_linha_producao , :id_ordem_venda , "
            ":id_pallet , :nome_terminal , :peso_padrao_real , :ID_PROCESSO   , "
            ":AGRUPARPROCESSO  , :UTILIZA_PROCESSO_PRODUCAO  , :QTDE_VARA , "
            ":ID_RECIPIENTE_INDUSTRIAL , :TARA_TOTAL_VARA , :PESO_RECIPIENTE      , "
            ":ID_RECEPCAO_ORIGEM      , :ID_RASTREIO_ORIGEM      )"));
        // A reference and not a copy, so changes made to etiqueta during the registration show
        // through e.
        const TEtiqueta& e = etiqueta;
        q.bind(QStringLiteral("id_lote_entrada"), id);
        q.bind(QStringLiteral("numero_caixa"), e.numeroCaixa);
        q.bind(QStringLiteral("data_producao"), dataOuNula(e.dataProducao));
        q.bind(QStringLiteral("sequencial_produto"), e.sequencialProduto);
        q.bind(QStringLiteral("peso"), e.pesoLiquido);
        q.bind(QStringLiteral("tipo_movimento"), e.tipoMovimento);
        q.bind(QStringLiteral("especie_movimento"), e.especieMovimento);
        q.bind(QStringLiteral("id_parametro_lote"), e.idParametroLote);
        q.bind(QStringLiteral("data_validade"), dataOuNula(e.dataValidade));
        q.bind(QStringLiteral("quantidade"), e.qtdPC);
        // With false a zero packaging type is stored as 0; only an empty one becomes null. The
        // optional ids bound this way below follow the same rule.
        q.bind(QStringLiteral("tipo_embalagem"), numeroOuNulo(e.tipoEmbalagem, false));
        q.bind(QStringLiteral("tara_total"), e.tara);
        q.bind(QStringLiteral("reimpressao"), e.reimpressao);
        q.bind(QStringLiteral("producao"), e.producao);
        q.bind(QStringLiteral("reprocessamento"), e.reprocessamento);
        q.bind(QStringLiteral("tara_embalagem"), e.taraEmbalagem);
        q.bind(QStringLiteral("tara_caixa"), e.taraCaixa);
        q.bind(QStringLiteral("id_tabela_pcp"), numeroOuNulo(e.idTabelaPcp, false));
        q.bind(QStringLiteral("id_idioma"), numeroOuNulo(e.idIdioma, false));
        q.bind(QStringLiteral("id_item_tabela_pcp"), numeroOuNulo(e.idItemTabelaPcp, false));
        q.bind(QStringLiteral("data_impressa"), dataOuNula(e.dataImpressa));
        q.bind(QStringLiteral("data_abate"), dataOuNula(e.dataAbate));
        q.bind(QStringLiteral("id_lote_anterior"), numeroOuNulo(e.idLoteAnteriorRep, false));
        q.bind(QStringLiteral("data_congelamento"), dataOuNula(e.dataCongelamento));
        q.bind(QStringLiteral("sexo"), textoOuNulo(e.sexo));
        q.bind(QStringLiteral("codigo_sif"), e.codigoSif);
        q.bind(QStringLiteral("id_local_producao"), numeroOuNulo(e.idLocalProducao, false));
        q.bind(QStringLiteral("id_linha_producao"), e.idLinhaProducao);
        q.bind(QStringLiteral("id_ordem_venda"), numeroOuNulo(e.idOrdemVenda, false));
        q.bind(QStringLiteral("id_pallet"), numeroOuNulo(e.idPallet, false));
        q.bind(QStringLiteral("nome_terminal"), e.nomeTerminal);
        // With true a zero is stored as null. The standard weight and the process, container,
        // reception and tracing ids below treat 0 as "not given", so no row refers to an id 0.
        q.bind(QStringLiteral("peso_padrao_real"), numeroOuNulo(e.pesoPadraoReal, true));
        q.bind(QStringLiteral("ID_PROCESSO"), numeroOuNulo(e.idProcesso, true));
        q.bind(QStringLiteral("AGRUPARPROCESSO"), e.agruparProcesso);
        q.bind(QStringLiteral("UTILIZA_PROCESSO_PRODUCAO"), e.utilizaProcessoProducao ? 1.0 : 0.0);
        q.bind(QStringLiteral("QTDE_VARA"), e.qtdeVara);
        q.bind(QStringLiteral("ID_RECIPIENTE_INDUSTRIAL"),
               numeroOuNulo(e.idRecipienteIndustrial, true));
        q.bind(QStringLiteral("TARA_TOTAL_VARA"), e.taraTotalVara);
        q.bind(QStringLiteral("PESO_RECIPIENTE"), e.pesoRecipiente);
        q.bind(QStringLiteral("ID_RECEPCAO_ORIGEM"), numeroOuNulo(e.idRecepcaoOrigem, true));
        q.bind(QStringLiteral("ID_RASTREIO_ORIGEM"), numeroOuNulo(e.idRastreioOrigem, true));
        q.exec();

        // Runs after the insert and inside the same transaction: if a later step fails, the old
        // box keeps its state together with the loss of the new one.
        if (e.reprocessamento == 1)
            cancelaCaixaReprocessada(dataBaseNameThread, numeroOuNulo(e.idLoteAnteriorRep, false));
        // The inner labels are optional: a missing or closed window is skipped.
        if (ConsultaJanela* internas = e.Q_EtiquetaInterna; internas && internas->aberta()) {
            // The loop header has no step of its own; the call to proximo at the end of the body
            // moves on and also ends the loop. An empty window never enters it.
            for (internas->primeiro(); !internas->vazia();) {
                db::Query u(dataBaseNameThread);
                u.add(QStringLiteral("UPDATE ZENTA_PCP.ETIQUETA_INTERNA SET ID_LOTE_ENTRADA  = "
                                     ":id_lote_entrada WHERE ID_ETIQUETA_INTERNA = "
                                     ":ID_ETIQUETA_INTERNA"));
                u.bind(QStringLiteral("id_lote_entrada"), id);
                u.bind(QStringLiteral("ID_ETIQUETA_INTERNA"),
                       internas->valor(QStringLiteral("ID")).toDouble());
                u.exec();
                if (!internas->proximo())
                    break;
            }
            // The window is closed and opened again after the updates but before the commit, so an
            // exception from here still takes the failure path below.
            internas->close();
            internas->open();
        }
        if (e.geraProducaoAutomatica) {
            // The key is drawn in a query of its own because it has to be known when the insert is
            // bound.
            db::Query seq(dataBaseNameThread);
            seq.add(QStringLiteral("select zenta_pcp.sq_producao_automatica.nextval "
                                   "id_producao_automatica from dual"));
            seq.open();
            db::Query p(dataBaseNameThread);
            p.add(QStringLiteral("insert into zenta_pcp.producao_automatica"));
            p.add(QStringLiteral("(id_producao_automatica, id_linha_producao,  id_pre_etiqueta, "
                                 "id_lote_entrada,"));
            p.add(QStringLiteral("data_producao, data_criacao, usuario_criacao, string_plc, "
                                 "mensagem_erro, id_tabela_pcp, origem_automatica)"));
            p.add(QStringLiteral("values"));
            p.add(QStringLiteral("(:id_producao_automatica, :id_linha_producao, "
                                 ":id_pre_etiqueta, :id_lote_entrada,"));
            p.add(QStringLiteral(":data_producao, sysdate, user, :string_plc, :mensagem_erro, "
                                 ":id_tabela_pcp, :origem_automatica)"));
            p.bind(QStringLiteral("id_producao_automatica"), seq.value(0).toDouble());
            p.bind(QStringLiteral("id_pre_etiqueta"), e.PreEtiquetaID);
            p.bind(QStringLiteral("id_lote_entrada"), id);
            p.bind(QStringLiteral("id_tabela_pcp"), numeroOuNulo(e.idTabelaPcp, false));
            p.bind(QStringLiteral("data_producao"), dataOuNula(e.dataProducao));
            p.bind(QStringLiteral("id_linha_producao"), e.idLinhaProducao);
            // The column is named for errors, but this text records a normal event: the stock
            // entry was generated.
            p.bind(QStringLiteral("mensagem_erro"),
                   QStringLiteral("Gerado Lote Entrada (Saída de Produção)"));
            p.bind(QStringLiteral("origem_automatica"), 0.0);
            // Joins the reading, the piece count and the weight in grams with percent signs:
            // reading "ABC", 5 pieces and 12.5 kg give "ABC%05%12500g". The count loses any
            // fraction and is padded to two digits, but a longer one is not cut. Only the count
            // goes through arg, so a "%1" inside the reading is not taken for a place marker.
            p.bind(QStringLiteral("string_plc"),
                   e.PreEtiquetasLeitura + QLatin1Char('%') +
                       QStringLiteral("%1").arg(static_cast<int>(e.PreEtiquetaQtdePecas), 2, 10,
                                                QLatin1Char('0')) +
                       QLatin1Char('%') + textoDoPesoEmGramas(e.pesoLiquido) + QLatin1Char('g'));
            p.exec();
        }
        tx.commit();
        // Raised only after the commit succeeded. CancelarImpressao depends on this order: raised
        // earlier, a failed commit would make it undo a registration that was never stored.
        registroGravado = true;
    } catch (const std::exception& falha) {
        // Leaving the try block has already destroyed the uncommitted transaction, so the
        // cancellation below starts one of its own.
        const QString texto = QStringLiteral("Problemas ao gerar Etiqueta Testeira! \r") +
                              QString::fromUtf8(falha.what());
        mensagem(texto, 12);
        // The number in front tells which step failed: "05-" is the registration, "01-" the shelf
        // allocation and "06-" the slaughter lots.
        CancelarImpressao(QStringLiteral("05-") + texto);
        throw AbortoSilencioso{};
    }
}

void TGeraEtiquetaTesteira::CancelarImpressao(const QString& motivo) {
    // Only what this label's registration wrote is undone: after a failed registration its
    // stock-entry id may be another box's, and today's newest ledger entry of the replaced box
    // belongs to something else.
    const bool apagaCaixa = etiqueta.geraLoteEntrada && registroGravado;
    const bool desfazReprocesso = etiqueta.reprocessamento == 1 && registroGravado;
    // With nothing to undo it returns before opening a transaction or writing to the log, so
    // failure paths may call it without checking first.
    const bool algum = etiqueta.atualizaPrateleira || apagaCaixa || desfazReprocesso;
    if (!algum)
        return;
    // Only the log gets the shortened reason; the session setting below receives the whole text.
    qCInfo(lcLabels).noquote() << "cancelling box" << etiqueta.idLoteEntradaGerado.toString()
                               << motivo.left(200);
    const QSqlDatabase conexao = db::ConnectionRegistry::database(dataBaseNameThread);
    db::Transaction tx(conexao);
    // An empty id becomes null, which equals no row, so the statements below then change nothing.
    const QVariant id = numeroOuNulo(etiqueta.idLoteEntradaGerado, false);
    // The slot is released before the box row is deleted, so that at no point does it refer to a
    // deleted box.
    if (etiqueta.atualizaPrateleira) {
        db::Query q(dataBaseNameThread);
        q.add(QStringLiteral("UPDATE /*PRG #8214*/ zenta_pcp.item_prateleira SET id_lote_entrada "
                             "= null WHERE id_lote_entrada = :id_lote_entrada"));
        q.bind(QStringLiteral("id_lote_entrada"), id);
        q.exec();
    }
    if (apagaCaixa) {
        // The database side learns that this deletion is a cancelled print, and why.
        defineVariavel(dataBaseNameThread, "v_cancelando_impressao", 1);
        // Both settings must be in place before the delete runs, since they describe that very
        // statement to the database side.
        defineVariavel(dataBaseNameThread, "v_motivo_nao_impressao", motivo);
        try {
            db::Query q(dataBaseNameThread);
            q.add(QStringLiteral("delete zenta_pcp.lote_entrada where id_lote_entrada = "
                                 ":id_lote_entrada"));
            q.bind(QStringLiteral("id_lote_entrada"), id);
            q.exec();
        } catch (...) {
            // Later deletions of this session are no cancelled prints.
            try {
                defineVariavel(dataBaseNameThread, "v_cancelando_impressao", 0);
            } catch (...) {
                // The transaction is lost; its rollback undoes the setting where it can.
            }
            // Passes on the error of the delete itself; a failure while clearing the flag was
            // swallowed above and does not replace it.
            throw;
        }
        defineVariavel(dataBaseNameThread, "v_cancelando_impressao", 0);
    }
    // Mirrors cancelaCaixaReprocessada: the flags go back to 0 and the ledger entry it added is
    // removed.
    if (desfazReprocesso) {
        const QVariant anterior = numeroOuNulo(etiqueta.idLoteAnteriorRep, false);
        db::Query u(dataBaseNameThread);
        u.add(QStringLiteral("UPDATE ZENTA_PCP.LOTE_ENTRADA SET REPROCESSAMENTO = 0, CANCELADO = "
                             "0 WHERE ID_LOTE_ENTRADA = :id_lote_entrada"));
        u.bind(QStringLiteral("id_lote_entrada"), anterior);
        u.exec();
        db::Query d(dataBaseNameThread);
        // Picks the newest entry of the replaced box created since midnight. When there is none
        // today, max gives null and nothing is deleted, so entries of earlier days are left alone.
        d.add(QStringLiteral(
            "DELETE zenta_pcp.conta_corrente_lote WHERE id_conta_corrente_lote IN (SELECT "
            "max(id_conta_corrente_lote) FROM zenta_pcp.conta_corrente_lote cc2 WHERE "
            "cc2.id_lote_entrada = :id_lote_entrada AND cc2.data_criacao >= trunc(SYSDATE))"));
        d.bind(QStringLiteral("id_lote_entrada"), anterior);
        d.exec();
    }
    // Slot, box and replaced box are undone together; an exception before this point leaves none
    // of the three steps committed.
    tx.commit();
}

// Type "P" uses the shelves reserved for the label's product and "A" those without a product; for
// other types there is nothing to do and the answer is true. It is also true when no slot is free.
// False means that an error occurred and CancelarImpressao has already run. Unlike the
// registration it does not throw AbortoSilencioso, so the caller has to look at the result.
bool TGeraEtiquetaTesteira::AlocarPrateleira() {
    const QString tipo = etiqueta.tipoPrateleira;
    if (tipo != QLatin1String("P") && tipo != QLatin1String("A"))
        return true;
    try {
        const QSqlDatabase conexao = db::ConnectionRegistry::database(dataBaseNameThread);
        db::Transaction tx(conexao);
        const bool produto = tipo == QLatin1String("P");
        // This condition goes into each search below and always uses the alias pa. A query that
        // uses it must give the shelf table that alias or rewrite it, as the search on full
        // shelves does with p2.
        const QString conjunto = produto
                                     ? QStringLiteral("pa.sequencial_produto = :sequencial_produto")
                                     : QStringLiteral("pa.sequencial_produto IS NULL");
        // The product is bound only for type "P", because the text for "A" has no such parameter.
        const auto abre = [&](const QString& sql, db::Query& q) {
            q.setText(sql);
            if (produto)
                q.bind(QStringLiteral("sequencial_produto"), etiqueta.sequencialProduto);
            q.open();
        };
        // Full: the last slot of some shelf is taken.
        db::Query cheia(dataBaseNameThread);
        // The last slot is the one with the highest id_item_prateleira, not the highest ordem,
        // among shelves with the same number and the same product, or both without one.
        abre(QStringLiteral("SELECT count(*) N FROM zenta_pcp.item_prateleira i JOIN "
                            "zenta_pcp.prateleira pa ON pa.id_prateleira = i.id_prateleira "
                            "WHERE ") +
                 conjunto +
                 QStringLiteral(" AND i.id_lote_entrada IS NOT NULL AND i.id_item_prateleira = "
                                "(SELECT max(i2.id_item_prateleira) FROM zenta_pcp.item_prateleira "
                                "i2 JOIN zenta_pcp.prateleira p2 ON p2.id_prateleira = "
                                "i2.id_prateleira WHERE p2.numero_prateleira = "
                                "pa.numero_prateleira AND (p2.sequencial_produto = "
                                "pa.sequencial_produto OR (p2.sequencial_produto IS NULL AND "
                                "pa.sequencial_produto IS NULL)))"),
             cheia);
        const bool estaCheia = cheia.value(0).toInt() > 0;
        db::Query cand(dataBaseNameThread);
        // While no shelf is full, the next position follows the highest one taken, and gaps are
        // passed over: with 1 and 3 taken, 4 is next, and an empty set starts at 1. The inner pa
        // hides the outer one there, so that highest position is taken over the whole set, not
        // shelf by shelf. Once a shelf is full, gaps are used: with 1, 3 and 4 taken, 2 is next.
        if (estaCheia)
            abre(QStringLiteral("SELECT i.id_item_prateleira FROM zenta_pcp.item_prateleira i JOIN "
                                "zenta_pcp.prateleira pa ON pa.id_prateleira = i.id_prateleira "
                                "WHERE ") +
                     conjunto +
                     // The lowest free slot of that shelf number within this set: a shelf
                     // of the same number in another set must not decide it.
                     QStringLiteral(" AND i.id_lote_entrada IS NULL AND i.ordem = (SELECT "
                                    "nvl(min(i2.ordem), 0) FROM zenta_pcp.item_prateleira i2 JOIN "
                                    "zenta_pcp.prateleira p2 ON p2.id_prateleira = "
                                    "i2.id_prateleira WHERE p2.numero_prateleira = "
                                    "pa.numero_prateleira AND ") +
                     QString(conjunto).replace(QStringLiteral("pa."), QStringLiteral("p2.")) +
                     QStringLiteral(" AND i2.id_lote_entrada IS NULL) ORDER "
                                    "BY pa.corredor, pa.numero_prateleira"),
                 cand);
        else
            abre(QStringLiteral("SELECT i.id_item_prateleira FROM zenta_pcp.item_prateleira i JOIN "
                                "zenta_pcp.prateleira pa ON pa.id_prateleira = i.id_prateleira "
                                "WHERE ") +
                     conjunto +
                     QStringLiteral(" AND i.id_lote_entrada IS NULL AND i.ordem = (SELECT "
                                    "nvl(max(i2.ordem), 0) + 1 FROM zenta_pcp.item_prateleira i2 "
                                    "JOIN zenta_pcp.prateleira pa ON pa.id_prateleira = "
                                    "i2.id_prateleira WHERE ") +
                     conjunto +
                     QStringLiteral(" AND i2.id_lote_entrada IS NOT NULL) ORDER BY pa.corredor, "
                                    "pa.numero_prateleira"),
                 cand);
        // The first row wins, meaning the lowest aisle and then the lowest shelf number. Without a
        // row the box simply stays without a slot.
        if (!cand.eof()) {
            db::Query u(dataBaseNameThread);
            // The box is looked up by its number, so its row must already be stored; otherwise the
            // subselect gives null and the slot stays free.
            u.add(QStringLiteral("UPDATE zenta_pcp.item_prateleira SET id_lote_entrada = (SELECT "
                                 "id_lote_entrada FROM zenta_pcp.lote_entrada WHERE numero_caixa "
                                 "= :numero_caixa) WHERE id_item_prateleira = :id"));
            u.bind(QStringLiteral("numero_caixa"), etiqueta.numeroCaixa);
            u.bind(QStringLiteral("id"), cand.value(0).toDouble());
            u.exec();
        }
        tx.commit();
        return true;
    } catch (const std::exception& falha) {
        // The box was committed by its own earlier transaction, so ending this one does not remove
        // it; the cancellation has to.
        CancelarImpressao(QStringLiteral("01-") + QString::fromUtf8(falha.what()));
        return false;
    }
}

// Adds the label's pieces to the link between the box and each slaughter lot. It needs the id set
// by RegistrarLoteEntrada, and does nothing without a validated label or a list.
void TGeraEtiquetaTesteira::AtualizarLoteAbate() {
    if (!validouEtq || !etiqueta.listaLoteAbate)
        return;
    try {
        for (const TLoteAbate& lote : std::as_const(*etiqueta.listaLoteAbate)) {
            // Drawn for every lot before it is known whether an insert is needed; when the update
            // finds a row, the value goes unused.
            const double idLigacao =
                ProximoSequencial(QStringLiteral("ZENTA_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE"));
            const QSqlDatabase conexao = db::ConnectionRegistry::database(dataBaseNameThread);
            // Each lot has its own transaction: if the third fails, the first two are already
            // committed.
            db::Transaction tx(conexao);
            db::Query u(dataBaseNameThread);
            u.add(QStringLiteral("update/*prg #8214*/ zenta_pcp.lote_entrada_lote_abate set "
                                 "quantidade_peca = quantidade_peca + :quantidade_peca where "
                                 "id_lote_entrada = :id_lote_entrada and id_lote_abate = "
                                 ":id_lote_abate"));
            u.bind(QStringLiteral("quantidade_peca"), lote.quantidadePeca.toDouble());
            u.bind(QStringLiteral("id_lote_entrada"),
                   numeroOuNulo(etiqueta.idLoteEntradaGerado, false));
            u.bind(QStringLiteral("id_lote_abate"), lote.idLoteAbate.toDouble());
            u.exec();
            // No row changed means the box has no link to this lot yet, so one is inserted. A lot
            // listed twice, with 3 and then 2 pieces, is inserted with 3 and raised to 5.
            if (u.rowsAffected() == 0) {
                db::Query i(dataBaseNameThread);
                i.add(QStringLiteral("insert into  zenta_pcp.lote_entrada_lote_abate "
                                     "(quantidade_peca , id_lote_entrada_lote_abate , "
                                     "id_lote_entrada , id_lote_abate ) values (:quantidade_peca "
                                     ", :id_lote_entrada_lote_abate , :id_lote_entrada , "
                                     ":id_lote_abate )"));
                i.bind(QStringLiteral("quantidade_peca"), lote.quantidadePeca.toDouble());
                i.bind(QStringLiteral("id_lote_entrada_lote_abate"), idLigacao);
                i.bind(QStringLiteral("id_lote_entrada"),
                       numeroOuNulo(etiqueta.idLoteEntradaGerado, false));
                i.bind(QStringLiteral("id_lote_abate"), lote.idLoteAbate.toDouble());
                i.exec();
            }
            tx.commit();
        }
        // The quantities are added and not replaced, so a second pass over the same list would
        // count the pieces twice. Dropping the list makes a repeated call return at once.
        etiqueta.listaLoteAbate->clear();
        etiqueta.listaLoteAbate.reset();
    } catch (const std::exception& falha) {
        // Dropped on failure too, because some lots may already be committed and must not be added
        // again.
        etiqueta.listaLoteAbate.reset();
        const QString texto = QStringLiteral("Problemas ao gerar Etiqueta Testeira! \r") +
                              QString::fromUtf8(falha.what());
        mensagem(texto, 12);
        CancelarImpressao(QStringLiteral("06-") + texto);
        throw AbortoSilencioso{};
    }
}

// Works on the label passed in, not on the member etiqueta. Errors are not caught here and reach
// the caller.
void TGeraEtiquetaTesteira::MarcarRegistroAbateImpresso(const TEtiqueta& etq) {
    // Returns the number of rows changed, which the second-copy branch uses to choose its next
    // step. The statements share the same three parameters, so one set of binds serves them all.
    const auto marca = [&](const QString& sql) {
        db::Query q(dataBaseNameThread);
        q.setText(sql);
        q.bind(QStringLiteral("CRACHA"), etq.cracha);
        q.bind(QStringLiteral("DATA_ABATE"), dataOuNula(etq.dataAbate));
        q.bind(QStringLiteral("CODIGO_EMPRESA"), numeroOuNulo(etq.codigoEmpresa, false));
        q.exec();
        return q.rowsAffected();
    };
    // Only the first four characters of the badge count, so "12345" and "12349" mark the same
    // records. The date is compared with its time of day, and a null date or company matches
    // nothing.
    const QString onde = QStringLiteral(
        " WHERE SUBSTR(CRACHA,1,4) = SUBSTR(:CRACHA,1,4) AND DATA_ABATE     = :DATA_ABATE AND "
        "CODIGO_EMPRESA = :CODIGO_EMPRESA");
    const QString imprimiu =
        QStringLiteral("UPDATE ZENTA_PEC.REGISTRO_ABATE SET IMPRIMIU = 1") + onde;
    if (etq.seta2ViaImpressa) {
        const QSqlDatabase conexao = db::ConnectionRegistry::database(dataBaseNameThread);
        db::Transaction tx(conexao);
        // A second copy is recorded only on records already marked as printed. If there are none,
        // this was in fact the first print, and the plain mark is set instead. Both attempts share
        // one transaction.
        if (marca(QStringLiteral("UPDATE ZENTA_PEC.REGISTRO_ABATE SET SEGUNDA_VIA = 1, "
                                 "USUARIO_SEGUNDA_VIA = TRIM(USER)") +
                  onde + QStringLiteral(" AND NVL(IMPRIMIU,0) = 1")) == 0)
            marca(imprimiu);
        tx.commit();
    } else {
        marca(imprimiu);
    }
}

// The number goes straight into the SQL text, which its int type allows; the box number is bound.
// The box is found by its number, not by its id.
void TGeraEtiquetaTesteira::marcaSegundaVia(int valor) {
    db::Query q(dataBaseNameThread);
    q.add(QStringLiteral("update /*PRG #8214*/ zenta_pcp.lote_entrada set segunda_via = %1 where "
                         "numero_caixa = :numero_caixa")
              .arg(valor));
    q.bind(QStringLiteral("numero_caixa"), etiqueta.numeroCaixa);
    q.exec();
}

// Records who-printed-where for a copy as box, reason and station. It takes idLoteEntrada and not
// idLoteEntradaGerado, which RegistrarLoteEntrada fills for a newly created box. An empty box id
// or reason is sent as null.
void TGeraEtiquetaTesteira::registraSegundaVia() {
    db::Query q(dataBaseNameThread);
    q.add(QStringLiteral("INSERT INTO ZENTA_PCP.SEGUNDA_VIA ( ID_LOTE_ENTRADA, "
                         "ID_MOTIVO_SEGUNDA_VIA, ESTACAO) VALUES ( :ID_LOTE_ENTRADA, "
                         ":ID_MOTIVO_SEGUNDA_VIA, :ESTACAO )"));
    q.bind(QStringLiteral("ID_LOTE_ENTRADA"), numeroOuNulo(etiqueta.idLoteEntrada, false));
    q.bind(QStringLiteral("ID_MOTIVO_SEGUNDA_VIA"),
           numeroOuNulo(etiqueta.idMotivoSegundaVia, false));
    q.bind(QStringLiteral("ESTACAO"), etiqueta.nomeTerminal);
    q.exec();
}

} // namespace zenta::labels
