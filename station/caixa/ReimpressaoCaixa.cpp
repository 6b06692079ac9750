/*
 * Prints again the label of a registered box and keeps the box's label state and the reprint's own
 * record in step with the result. The box's row is read into a map, reserved in one short
 * transaction, printed with no transaction of this code open, and settled in a second transaction.
 * The map and the Reserva carry what the later steps need. Once the reservation has committed, the
 * settling step must run however the print went, because it replaces the in-progress text and the
 * provisional state.
 */
#include "ReimpressaoCaixa.h"

#include "EtiquetasEstacao.h"
#include "PassosCaixa.h"
#include "TextosErro.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "plugin/ErrorHandler.h"
#include "plugin/RotinasBanco.h"
#include "station/EstacaoProducao.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStation)

namespace zenta {

namespace {

// Free functions have no class to supply a translation context, so it is fixed here; the
// Portuguese text itself is the lookup key.
QString tr(const char* texto) {
    return QCoreApplication::translate("Reimpressao", texto);
}

// A null that still carries the type double, so that an absent id is bound as a number and not as
// an untyped value.
const QVariant kNumeroNulo{QMetaType::fromType<double>()};

// Keeps "no value" apart from 0: a null or absent column becomes the typed null, while a value
// that does not convert becomes 0.
QVariant numeroOuNulo(const QVariant& v) {
    return v.isNull() || !v.isValid() ? kNumeroNulo : QVariant(v.toDouble());
}

// The box's label layout, chosen as its registration chose it: the order item's (its
// reprocess layout on a reprocessing line when the station asks for one), else the product
// material's when active. A reprocessed box never goes out on the normal layout.
double layoutDaCaixa(const EstacaoProducao& estacao, const QVariantMap& caixa) {
    // The operation is the process type of the line in the box's stock entry. "RE" skips the order
    // item altogether and goes straight to the product material's layout.
    const QString operacao = caixa.value(QStringLiteral("OPERACAO")).toString().trimmed();
    if (operacao != QLatin1String("RE")) {
        // Both conditions are needed: an "RP" line with the parameter at 1 reads
        // id_layout_exp_reprocesso, while the same line with it at 0 reads id_layout_exp.
        const bool reprocesso =
            estacao.parametros().value(QStringLiteral("INFORMAR_LAYOUT_REPROCESSO")).toInt() == 1 &&
            operacao == QLatin1String("RP");
        db::Query q;
        // The "is not null" filter makes an item without a layout look like a missing item: either
        // way there is no row, and eof alone decides whether to fall back.
        q.add(QStringLiteral(
            "select /*PRG #8214*/ case when :layout_reprocesso = 'S' then "
            "i.id_layout_exp_reprocesso else i.id_layout_exp end id_layout_exp "
            "from zenta_pcp.item_tabela_pcp i where i.id_item_tabela_pcp = :id_item_tabela_pcp "
            "and case when :layout_reprocesso = 'S' then i.id_layout_exp_reprocesso else "
            "i.id_layout_exp end is not null"));
        q.bind(QStringLiteral("layout_reprocesso"),
               reprocesso ? QStringLiteral("S") : QStringLiteral("N"));
        q.bind(QStringLiteral("id_item_tabela_pcp"),
               numeroOuNulo(caixa.value(QStringLiteral("ID_ITEM_TABELA_PCP"))));
        q.open();
        if (!q.eof())
            return q.value(0).toDouble();
        // Must come before the material query below, which would otherwise give a reprocessed box
        // the ordinary layout. The exception ends as a failed reprint carrying this text.
        if (reprocesso)
            throw db::DbError(tr("O item da caixa não tem layout de reprocesso "
                                 "(item_tabela_pcp.id_layout_exp_reprocesso)"));
    }
    db::Query m;
    m.add(QStringLiteral("select /*PRG #8214*/ m.id_layout_exp, le.ativo from zenta_ven.produto p "
                         "join zenta_mat.material m on m.codigo_material = p.codigo_material "
                         "left join zenta_ven.layout_exp le on le.id_layout_exp = "
                         "m.id_layout_exp where p.sequencial_produto = :sequencial_produto"));
    m.bind(QStringLiteral("sequencial_produto"),
           numeroOuNulo(caixa.value(QStringLiteral("SEQUENCIAL_PRODUTO"))));
    m.open();
    // The layout is left-joined, so a material without one has a null ATIVO, which reads as 0 and
    // is treated like an inactive layout.
    if (m.eof() || m.value(QStringLiteral("ATIVO")).toInt() == 0)
        return 0;
    return m.value(0).toDouble();
}

// The station's label printer as set now: the operator may have fixed it since the failure.
QString portaDaEstacao(const EstacaoProducao& estacao, const QVariant& idLinha) {
    // A station name can have a row in several companies. The row of the line's company sorts
    // first, then the lowest company code; with a null line no row is preferred and the company
    // code decides. Only the first row is used.
    db::Query q;
    q.add(QStringLiteral(
        "select /*PRG #8214*/ p.porta_impressora_1 from zenta_pcp.parametro_balanca p where "
        "upper(p.estacao) = :estacao order by case when p.codigo_empresa = (select "
        "l.codigo_empresa from zenta_pcp.linha_producao l where l.id_linha_producao = "
        ":id_linha_producao) then 0 else 1 end, p.codigo_empresa"));
    q.bind(QStringLiteral("estacao"), estacao.nomeEstacao().toUpper());
    q.bind(QStringLiteral("id_linha_producao"), numeroOuNulo(idLinha));
    q.open();
    // A row that exists wins even when its printer is blank; the parameters already loaded in the
    // station serve only when there is no row.
    if (!q.eof())
        return q.value(0).toString().trimmed();
    return estacao.parametrosProducao()
        .value(QStringLiteral("PORTA_IMPRESSORA_1"))
        .toString()
        .trimmed();
}

// A reprint that started and has not ended yet; older than this, its station is gone.
constexpr int kReimpressaoAbandonadaS = 120;

// Locks the box's registration record for this transaction (a second reprint of the box, from
// this station or another, waits here) and returns its label state.
int travaEstado(double idRegistro) {
    // Call this with a transaction already open: the row lock taken below lasts until that
    // transaction ends, and both callers rely on it to cover their later writes.
    caixa::limitaEsperaPorTrava();
    db::Query trava;
    // Setting the column to itself changes no data but takes the row lock. The select has to
    // follow it, so that it sees what the previous holder committed.
    trava.add(QStringLiteral("update /*PRG #8214*/ zenta_pcp.producao_automatica set "
                             "etiqueta_impressa = etiqueta_impressa where "
                             "id_producao_automatica = :id_producao_automatica"));
    trava.bind(QStringLiteral("id_producao_automatica"), idRegistro);
    trava.exec();
    db::Query q;
    q.add(QStringLiteral("select /*PRG #8214*/ etiqueta_impressa from "
                         "zenta_pcp.producao_automatica where id_producao_automatica = "
                         ":id_producao_automatica"));
    q.bind(QStringLiteral("id_producao_automatica"), idRegistro);
    q.open();
    // A missing record and a null state both read as 0, that is, neither printed (1) nor
    // unconfirmed (2).
    return q.eof() ? 0 : q.value(0).toInt();
}

// Writes without checking what is there, so the caller must hold the lock from travaEstado and
// have chosen the state beforehand.
void atualizaEstado(double idRegistro, int estado) {
    db::Query q;
    q.add(QStringLiteral("update /*PRG #8214*/ zenta_pcp.producao_automatica set "
                         "etiqueta_impressa = :etiqueta_impressa where id_producao_automatica = "
                         ":id_producao_automatica"));
    q.bind(QStringLiteral("etiqueta_impressa"), estado);
    q.bind(QStringLiteral("id_producao_automatica"), idRegistro);
    q.exec();
}

// The box's state once a reprint ended: a label that printed once stays printed, one that
// may have printed stays unconfirmed.
int estadoApos(int antes, labels::EstadoEtiqueta reimpressao) {
    // The states are ranked, not compared by number: 1 (printed) ranks highest, 2 (unconfirmed)
    // next, anything else lowest. Before 1 and after 2 gives ranks 2 and 1, so 1 stays; before 2
    // and after 1 gives 1. On a tie the new state is taken.
    const int depois = static_cast<int>(reimpressao);
    const auto ordem = [](int e) {
        return e == 1 ? 2 : e == 2 ? 1 : 0;
    };
    return ordem(depois) >= ordem(antes) ? depois : antes;
}

// Carries the reservation over to gravaReimpressao. On a refusal idRegistro stays 0 and the caller
// must not print.
struct Reserva {
    double idRegistro = 0; // the reprint's own record
    int estadoAntes = 0;   // the box's label state when the reprint took it
};

// Takes the box for this reprint: its state read under the lock, refused while another
// reprint of it is under way, and the reprint's own record written ahead ("in progress").
// The box is "sent, not confirmed" from here until the reprint ends, unless it was printed.
Reserva reservaCaixa(const QVariantMap& caixa, QString* recusa) {
    // Two records are in play: this one is the box's registration, which holds the label state and
    // serves as the lock; r.idRegistro is the new row of this reprint.
    const double idRegistro = caixa.value(QStringLiteral("ID_REGISTRO")).toDouble();
    db::Transaction tx;
    Reserva r;
    // The lock comes before the count, so two reprints of one box cannot both count zero: the
    // second waits, then finds the row the first has committed.
    r.estadoAntes = travaEstado(idRegistro);
    db::Query outra;
    outra.add(
        QStringLiteral("select /*PRG #8214*/ count(*) from zenta_pcp.producao_automatica where "
                       "id_lote_entrada = :id_lote_entrada and mensagem_erro = :em_andamento and "
                       "data_criacao >= :desde"));
    outra.bind(QStringLiteral("id_lote_entrada"),
               caixa.value(QStringLiteral("ID_LOTE_ENTRADA")).toDouble());
    outra.bind(QStringLiteral("em_andamento"), QString::fromLatin1(kReimpressaoEmAndamento));
    // With a limit of 120 seconds, a row created at 10:00:00 still blocks at 10:02:00 and no
    // longer at 10:02:01. A reprint that never got settled therefore cannot block its box for
    // good.
    outra.bind(QStringLiteral("desde"), DataHoraServidor().addSecs(-kReimpressaoAbandonadaS));
    outra.open();
    // Leaves without a commit; up to here the only write was the column set to itself.
    if (outra.value(0).toInt() > 0) {
        *recusa = tr("A etiqueta da caixa %1 já está sendo reimpressa.")
                      .arg(caixa.value(QStringLiteral("NUMERO_CAIXA")).toString());
        return r;
    }
    db::Query seq;
    seq.add(QStringLiteral(
        "select zenta_pcp.sq_producao_automatica.nextval id_producao_automatica from dual"));
    // The id is drawn before the insert because gravaReimpressao needs it later to find this row
    // again.
    seq.open();
    r.idRegistro = seq.value(0).toDouble();
    db::Query q;
    q.add(EstacaoProducao::consulta(QStringLiteral("Q_InsereProducao_Automatica")));
    q.bind(QStringLiteral("id_producao_automatica"), r.idRegistro);
    // Each parameter name in upper case is also the column name in the box's map, so a name added
    // here needs a column of that name in the caller's query.
    for (const char* c :
         {"id_linha_producao", "id_pre_etiqueta", "id_lote_entrada", "id_tabela_pcp"})
        q.bind(QLatin1String(c), numeroOuNulo(caixa.value(QString::fromLatin1(c).toUpper())));
    // As with the numbers, an absent date is bound as a null of its own type.
    const QVariant data = caixa.value(QStringLiteral("DATA_PRODUCAO"));
    q.bind(QStringLiteral("data_producao"),
           data.isNull() ? QVariant(QMetaType::fromType<QDateTime>()) : data);
    q.bind(QStringLiteral("string_plc"), caixa.value(QStringLiteral("STRING_PLC")).toString());
    q.bind(QStringLiteral("mensagem_erro"), QString::fromLatin1(kReimpressaoEmAndamento));
    q.exec();
    // Written before anything is sent, so that a station stopping halfway leaves the box
    // unconfirmed and not unprinted. A box at 1 is left alone, since its first label did print.
    if (r.estadoAntes != 1)
        atualizaEstado(idRegistro, 2);
    // Committing here frees the lock before the slow print; from now on the in-progress row keeps
    // other reprints out.
    tx.commit();
    return r;
}

// The reprint's end: the box's state from what it was and how the reprint ended, read under
// the lock, and the reprint's record says how it ended.
void gravaReimpressao(const QVariantMap& caixa, const Reserva& reserva,
                      labels::EstadoEtiqueta estado) {
    const double idRegistro = caixa.value(QStringLiteral("ID_REGISTRO")).toDouble();
    db::Transaction tx;
    // The returned state is ignored on purpose: for a box not yet printed it is normally the 2 the
    // reservation wrote. Deciding from it would turn a failed reprint of a never-printed box into
    // "unconfirmed", hence the use of estadoAntes.
    travaEstado(idRegistro);
    atualizaEstado(idRegistro, estadoApos(reserva.estadoAntes, estado));
    db::Query q;
    q.add(QStringLiteral("update /*PRG #8214*/ zenta_pcp.producao_automatica set "
                         "mensagem_erro = :mensagem_erro where id_producao_automatica = "
                         ":id_producao_automatica"));
    // Only a failure gets the error text; a label sent but not confirmed also counts as reprinted
    // here, and the doubt shows in the box's state alone.
    q.bind(QStringLiteral("mensagem_erro"), estado == labels::EstadoEtiqueta::Falhou
                                                ? textoErro(Erro::E9992)
                                                : QString::fromLatin1(kEtiquetaReimpressa));
    q.bind(QStringLiteral("id_producao_automatica"), reserva.idRegistro);
    q.exec();
    tx.commit();
}

} // namespace

// Database errors do not leave this function as exceptions: they come back in the result's text
// or, when settling fails, go to the logs. The returns before the reservation leave the box as it
// was.
Reimpressao ReimprimeEtiqueta(EstacaoProducao& estacao, qint64 idRegistro) {
    Reimpressao r;
    QVariantMap caixa;
    try {
        db::Query q;
        // pa is the record the operator picked, reg the one that registered the same stock entry.
        // Picking error record 500 of a box registered by record 480 gives ID_REGISTRO 480, so
        // lock and state always land on the registration. The left joins keep a box whose product,
        // packaging, lot or line row is missing.
        q.add(QStringLiteral(
            "select /*PRG #8214*/ reg.id_producao_automatica id_registro, reg.id_linha_producao, "
            "reg.id_pre_etiqueta, reg.id_tabela_pcp, reg.string_plc, reg.data_producao, "
            "le.id_lote_entrada, le.numero_caixa, le.peso, le.tara_total, le.tara_embalagem, "
            "le.tara_caixa, le.data_validade, le.data_impressa, le.data_abate, le.id_idioma, "
            "le.id_item_tabela_pcp, le.sequencial_produto, le.codigo_sif, le.sexo, "
            "le.id_parametro_lote, le.tipo_movimento, le.especie_movimento, le.id_ordem_venda, "
            "le.quantidade, le.id_tabela_pcp id_tabela_pcp_caixa, pr.codigo_produto, "
            "lp.tipo_processo operacao, pl.numero_lote, lp.codigo_fabrica, "
            "nvl(emb.utiliza_embalagem_plastica, 0) utiliza_embalagem_plastica"
            " from zenta_pcp.producao_automatica pa"
            " join zenta_pcp.lote_entrada le on le.id_lote_entrada = pa.id_lote_entrada"
            " join zenta_pcp.producao_automatica reg on reg.id_lote_entrada = le.id_lote_entrada"
            " and reg.mensagem_erro = 'Gerado Lote Entrada'"
            " left join zenta_ven.produto pr on pr.sequencial_produto = le.sequencial_produto"
            " left join zenta_ven.embalagem emb on emb.id_embalagem = pr.id_embalagem"
            " left join zenta_pcp.parametro_lote pl on pl.id_parametro_lote = "
            "le.id_parametro_lote"
            " left join zenta_pcp.linha_producao lp on lp.id_linha_producao = "
            "le.id_linha_producao"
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
    // A column the query does not return gives an invalid value, which converts silently to 0 or
    // empty text; the names must match the query's aliases in upper case.
    const auto v = [&caixa](const char* c) {
        return caixa.value(QString::fromLatin1(c));
    };
    QString recusa;
    Reserva reserva;
    try {
        reserva = reservaCaixa(caixa, &recusa);
    } catch (...) {
        r.erro = exceptionMessage(std::current_exception());
        return r;
    }
    if (!recusa.isEmpty()) {
        r.erro = recusa;
        return r;
    }
    // The box is now reserved, so nothing in this block may return early or let an exception out,
    // or the settling below would be skipped.
    try {
        // The registration's own inputs, so that the reprint differs from the first label
        // only by the second-copy mark.
        labels::TEtiqueta e;
        e.imprimeTesteira = true;
        e.qtdEtiquetas = 1;
        e.numeroCaixa = v("NUMERO_CAIXA").toString();
        e.seta2ViaImpressa = true;
        e.idLayoutImpressao = layoutDaCaixa(estacao, caixa);
        e.portaImpressora = portaDaEstacao(estacao, v("ID_LINHA_PRODUCAO"));
        e.nomeTerminal = estacao.nomeEstacao();
        e.idLinhaProducao = v("ID_LINHA_PRODUCAO").toDouble();
        e.dataProducao = v("DATA_PRODUCAO").toDateTime();
        e.dataImpressa = v("DATA_IMPRESSA").toDateTime();
        e.dataValidade = v("DATA_VALIDADE").toDateTime();
        // A null date is passed on as an empty variant, because toDate would turn it into an
        // invalid date that still counts as a value of type date.
        e.dataAbate = v("DATA_ABATE").isNull() ? QVariant() : QVariant(v("DATA_ABATE").toDate());
        e.pesoLiquido = v("PESO").toDouble();
        e.tara = v("TARA_TOTAL").toDouble();
        // The registration's gross weight: the net weight plus the outer packaging a plastic
        // bag adds.
        e.pesoBruto =
            e.pesoLiquido +
            (v("UTILIZA_EMBALAGEM_PLASTICA").toInt() == 1 ? v("TARA_CAIXA").toDouble() : 0.0);
        // The lot number is text in the database but a number on the label: "1234" gives 1234,
        // "A12" gives 0.
        bool loteNumero = false;
        const double lote = v("NUMERO_LOTE").toString().toDouble(&loteNumero);
        e.numeroLote = loteNumero ? lote : 0;
        e.codigoFabricaCodBar = v("CODIGO_FABRICA").toString();
        e.imprimeCodigoFabricaCodBar =
            estacao.parametros().value(QStringLiteral("IMPRIME_EMPRESA")).toInt() == 1;
        e.taraEmbalagem = v("TARA_EMBALAGEM").toDouble();
        e.taraCaixa = v("TARA_CAIXA").toDouble();
        e.idIdioma = v("ID_IDIOMA");
        // This is the stock entry's table id; the registration record's own ID_TABELA_PCP goes
        // only into the reprint's record.
        e.idTabelaPcp = v("ID_TABELA_PCP_CAIXA");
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
        estacao.Monitoragem(tr("Reimpressão da etiqueta da caixa %1").arg(e.numeroCaixa));
        // The state is read only after the wait, when the job has ended. The handle is held in
        // this scope until then.
        const auto processo = estacao.etiquetas().CriarEtq(e);
        estacao.etiquetas().espera(*processo);
        r.estado = processo->estado();
    } catch (...) {
        r.estado = labels::EstadoEtiqueta::Falhou;
        r.erro = exceptionMessage(std::current_exception());
    }
    // A failure here does not alter r: the operator is still told how the print itself ended.
    try {
        gravaReimpressao(caixa, reserva, r.estado);
    } catch (...) {
        // The box stays "sent, not confirmed" and its reprint "in progress": both true.
        const QString texto =
            tr("Reimpressão da caixa %1 não registrada: ").arg(v("NUMERO_CAIXA").toString()) +
            exceptionMessage(std::current_exception());
        estacao.Monitoragem(texto);
        qCWarning(lcStation).noquote() << texto;
    }
    return r;
}

} // namespace zenta
