/*
 * Registers a resolved box in the database and then prints its label. RegistraCaixa drives it: one
 * transaction locks the pre-label and the order item, numbers the box, writes the stock entry,
 * closes the item when its quantity is reached and writes the registration record. The label is
 * made only after the commit, so a printing failure never undoes a box; its outcome goes into the
 * registration record instead. The functions share their state through the TThreadLeitura they
 * receive, whose fields the earlier box steps must have filled. The remaining functions refuse
 * boxes already registered or without a number and warn the operator about labels that did not
 * come out.
 */
#include "RegistroCaixa.h"

#include "CaixasSemEtiqueta.h"
#include "EtiquetasEstacao.h"
#include "PassosCaixa.h"
#include "TextosErro.h"
#include "db/Database.h"
#include "db/Query.h"
#include "labels/EtiquetaZPL.h"
#include "labels/GeraEtiquetaTesteira.h"
#include "labels/NumeroCaixa.h"
#include "plugin/ErrorHandler.h"
#include "plugin/RotinasBanco.h"
#include "station/EstacaoProducao.h"
#include "station/ThreadLeitura.h"

#include <QLoggingCategory>
#include <cmath>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcStation)

namespace zenta {

namespace {

// A null that still carries the double type, so a numeric parameter is bound with its type even
// when it has no value.
const QVariant kNumeroNulo{QMetaType::fromType<double>()};

// The box's label has no layout to print with; the text says which.
class SemLayout : public std::runtime_error {
public:
    // The base class takes a std::string, while the operator's log and complementoErro take a
    // QString, so the text is kept in both forms.
    explicit SemLayout(const QString& motivo)
        : std::runtime_error(motivo.toStdString()), texto(motivo) {}
    // Read by GeraEtiqueta, which catches this type apart from other failures to tell the operator
    // what to set up.
    QString texto;
};
const QVariant kDataNula{QMetaType::fromType<QDateTime>()};

// Only null and invalid values become a null parameter. Text that is no number converts to 0, not
// to null.
QVariant numeroOuNulo(const QVariant& v) {
    return v.isNull() || !v.isValid() ? kNumeroNulo : QVariant(v.toDouble());
}

// A value that does not convert to a valid date-time is written as null too, so a bad date does
// not reach the database.
QVariant dataOuNula(const QVariant& v) {
    return v.isNull() || !v.isValid() || !v.toDateTime().isValid() ? kDataNula
                                                                   : QVariant(v.toDateTime());
}

// A column missing from the row comes back as an invalid QVariant, which answers true to isNull(),
// so callers treat it like a null column.
QVariant detalhe(const TThreadLeitura& t, const char* coluna) {
    return t.detalhesProduto.value(QString::fromLatin1(coluna));
}

// The box's order: the ORDEM_PRODUCAO parameter of Q_DetalhesProduto.
QVariant ordemDaCaixa(const TThreadLeitura& t) {
    // An order set on the box wins over the one in the product details. With neither, the result
    // is a null number, and the box is written without an order.
    if (t.ordem_producao > 0)
        return t.ordem_producao;
    return numeroOuNulo(detalhe(t, "ID_TABELA_PCP"));
}

double idiomaDaCaixa(const TThreadLeitura& t) {
    // Language 0 stands for none chosen, and the default one takes its place in both the stock
    // entry and the label.
    return t.idioma != 0 ? t.idioma : t.idioma_padrao;
}

// The stock entry of the box, as the window's Q_InsereLoteEntrada writes it.
const char* const kInsereLoteEntrada =
    "insert /*PRG #8214*/ into zenta_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
    "data_producao, sequencial_produto, peso, tipo_movimento, especie_movimento, data_validade, "
    "quantidade, tipo_embalagem, tara_total, estorno, segunda_via, reprocessamento, reimpressao, "
    "producao, liberado, codigo_almoxarifado, tara_embalagem, tara_caixa, data_etiqueta, "
    "usuario_criacao, id_idioma, data_impressa, sexo, origem, nome_terminal, id_tabela_pcp, "
    "id_item_tabela_pcp, id_parametro_lote, id_linha_producao, codigo_sif, "
    "utiliza_processo_producao, peso_recipiente, qtde_vara, tara_total_vara, id_ordem_venda, "
    "data_abate, peso_padrao_real, id_processo) values (:id_lote_entrada, :numero_caixa, "
    ":data_producao, :sequencial_produto, :peso, :tipo_movimento, :especie_movimento, "
    ":data_validade, :quantidade, :tipo_embalagem, :tara_total, 0, 0, :reprocessa, "
    ":reimpressao, 1, 0, :codigo_almoxarifado, :tara_embalagem, :tara_caixa, :data_etiqueta, "
    "user, :id_idioma, :data_impressa, :sexo, :origem, :nome_terminal, :id_tabela_pcp, "
    ":id_item_tabela_pcp, :id_parametro_lote, :id_linha_producao, :codigo_sif, 0, 0, 0, 0, "
    ":id_ordem_venda, :data_abate, nullif(:peso_padrao_real, 0), nullif(:id_processo, 0))";

// A record of the station for the box (registration or label failure); its id.
double gravaRegistroCaixa(TThreadLeitura& t, const QString& consulta, const QString& mensagem,
                          double idLoteEntrada) {
    // Draws the id from the sequence before the insert, so that it can be returned: RegistraCaixa
    // needs it to mark how the label ended. The statement is picked by name, and both statements
    // used in this code must accept the same parameters.
    db::Query seq;
    seq.add(QStringLiteral(
        "select zenta_pcp.sq_producao_automatica.nextval id_producao_automatica from dual"));
    seq.open();
    bool numero = false;
    const double preEtiqueta = t.FNumeroCaixa.trimmed().toDouble(&numero);
    db::Query q;
    const double id = seq.value(0).toDouble();
    q.add(EstacaoProducao::consulta(consulta));
    q.bind(QStringLiteral("id_producao_automatica"), id);
    q.bind(QStringLiteral("id_linha_producao"), t.vLinhaProducao);
    q.bind(QStringLiteral("id_pre_etiqueta"), numero ? QVariant(preEtiqueta) : kNumeroNulo);
    // An id of 0 means no stock entry and must be written as null: RecusaCaixaRegistrada takes
    // each record with a non-null id as proof that the pre-label has a registered box.
    q.bind(QStringLiteral("id_lote_entrada"),
           idLoteEntrada > 0 ? QVariant(idLoteEntrada) : kNumeroNulo);
    q.bind(QStringLiteral("data_producao"), dataOuNula(t.data_producao));
    q.bind(QStringLiteral("string_plc"), TThreadLeitura::textoDoRegistro(t.FRetorno));
    q.bind(QStringLiteral("mensagem_erro"), TThreadLeitura::textoDoRegistro(mensagem));
    q.bind(QStringLiteral("id_tabela_pcp"),
           t.numero_op.isEmpty() ? kNumeroNulo : QVariant(t.numero_op.toDouble()));
    q.exec();
    return id;
}

// The registration record's label is on its way: "sent, not confirmed" (2) until it ends.
void marcaEtiquetaEnviada(double idRegistro) {
    // Has no catch of its own, unlike marcaEtiquetaImpressa: the exception must reach the code
    // about to send the label so that nothing is printed without this mark.
    db::Query q;
    q.add(QStringLiteral("update /*PRG #8214*/ zenta_pcp.producao_automatica set "
                         "etiqueta_impressa = 2 where id_producao_automatica = "
                         ":id_producao_automatica"));
    q.bind(QStringLiteral("id_producao_automatica"), idRegistro);
    q.exec();
}

// The registration record's label came out (1), went out unconfirmed (2) or failed (0). The box is
// registered either way: a failure here only leaves the record saying "not printed", and the
// operator log says why.
void marcaEtiquetaImpressa(TThreadLeitura& t, double idRegistro, labels::EstadoEtiqueta estado) {
    // Runs after the box is committed, so an exception must not leave here: it would make a
    // registered box look like a failed one.
    try {
        db::Query q;
        q.add(QStringLiteral("update /*PRG #8214*/ zenta_pcp.producao_automatica set "
                             "etiqueta_impressa = :etiqueta_impressa where "
                             "id_producao_automatica = :id_producao_automatica"));
        // The numbers of the enum are stored as they are. RecusaCaixaRegistrada compares the
        // column with 0, so renumbering the enum would change what old records mean.
        q.bind(QStringLiteral("etiqueta_impressa"), static_cast<int>(estado));
        q.bind(QStringLiteral("id_producao_automatica"), idRegistro);
        q.exec();
    } catch (...) {
        // The 'f' format with no decimals writes the ids in full. The default format keeps six
        // significant digits and would show 12345678 as 1.23457e+07.
        const QString texto =
            QStringLiteral("Estado da etiqueta não marcado no registro %1 (lote entrada %2): ")
                .arg(QString::number(idRegistro, 'f', 0),
                     QString::number(t.vIdLoteEntrada, 'f', 0)) +
            exceptionMessage(std::current_exception());
        t.Monitoragem(texto);
        qCWarning(lcStation).noquote() << texto;
    }
}

// Locks the pre-label for this transaction and refuses it when it already has a registered
// box. Two stations reading the same pre-label register it once: the second waits here for
// the first to commit and then finds its record.
bool preEtiquetaJaRegistrada(TThreadLeitura& t, const QString& numero) {
    // A number that cannot be read has no row to lock and is let through as not registered.
    bool ok = false;
    const double id = numero.trimmed().toDouble(&ok);
    if (!ok)
        return false;
    // Must come after the transaction is open, as SET LOCAL lasts only until its end, and before
    // the first lock. The limit then also covers the wait for the order item in itemFechado.
    caixa::limitaEsperaPorTrava();
    db::Query trava;
    // Setting the id to itself changes no data. It is there for the row lock, which the database
    // holds until the transaction ends.
    trava.add(QStringLiteral("update zenta_pcp.pre_etiqueta set id_pre_etiqueta = "
                             "id_pre_etiqueta where id_pre_etiqueta = :id_pre_etiqueta"));
    trava.bind(QStringLiteral("id_pre_etiqueta"), id);
    trava.exec();
    // The records are read only after the lock is held. Read before it, the record another station
    // is about to commit would be missed and the box registered twice.
    return RecusaCaixaRegistrada(t, id);
}

// Locks the box's order item for this transaction and refuses the box when the item has
// been closed since the box was resolved (ERROR_0016). Stations registering boxes of one item
// count its boxes one after the other: the item closes on the box that reaches its quantity.
bool itemFechado(TThreadLeitura& t) {
    // A box without an order item has nothing to close or lock, so it passes.
    const QVariant item = numeroOuNulo(detalhe(t, "ID_ITEM_TABELA_PCP"));
    if (item.isNull())
        return false;
    // The same kind of update as for the pre-label, kept for its lock. It makes the count in
    // VerificaQuantidadeProduzida include the boxes other stations have committed for this item.
    db::Query trava;
    trava.add(QStringLiteral("update zenta_pcp.item_tabela_pcp set id_item_tabela_pcp = "
                             "id_item_tabela_pcp where id_item_tabela_pcp = :id_item_tabela_pcp"));
    trava.bind(QStringLiteral("id_item_tabela_pcp"), item);
    trava.exec();
    db::Query q;
    q.add(QStringLiteral("select /*PRG #8214*/ i.situacao from zenta_pcp.item_tabela_pcp i "
                         "where i.id_item_tabela_pcp = :id_item_tabela_pcp"));
    q.bind(QStringLiteral("id_item_tabela_pcp"), item);
    // Reads the state after taking the lock, so a closing just committed by another station is
    // seen. "C" is the value VerificaQuantidadeProduzida writes; a missing row or a null state
    // counts as open.
    if (caixa::texto(caixa::primeiraLinha(q), "SITUACAO") != QLatin1String("C"))
        return false;
    t.erro(Erro::E0016);
    return true;
}

// Inserts the stock entry of the box, as the window's Q_InsereLoteEntrada writes it.
void insereLoteEntrada(TThreadLeitura& t, double idLoteEntrada, const QString& numeroCaixa) {
    // Runs inside the transaction of RegistraCaixa and relies on v_especieMovimento having been
    // loaded there first. Parameter names must match those in kInsereLoteEntrada, where the fixed
    // columns, such as producao = 1, are written as literals.
    db::Query q;
    q.add(QString::fromLatin1(kInsereLoteEntrada));
    q.bind(QStringLiteral("id_lote_entrada"), idLoteEntrada);
    q.bind(QStringLiteral("numero_caixa"), numeroCaixa);
    q.bind(QStringLiteral("data_producao"), dataOuNula(t.data_producao));
    q.bind(QStringLiteral("sequencial_produto"), t.FSequencialProduto.toDouble());
    q.bind(QStringLiteral("peso"), t.Peso_Gravar);
    q.bind(QStringLiteral("tipo_movimento"),
           numeroOuNulo(t.estacao()->parametros().value(QStringLiteral("PRODUCAO"))));
    q.bind(QStringLiteral("especie_movimento"), t.v_especieMovimento);
    q.bind(QStringLiteral("data_validade"), dataOuNula(t.data_Validade));
    q.bind(QStringLiteral("quantidade"), t.FPecas.toDouble());
    q.bind(QStringLiteral("tipo_embalagem"), QStringLiteral("1"));
    q.bind(QStringLiteral("tara_total"), t.p_tara);
    q.bind(QStringLiteral("reprocessa"), t.reprocessa ? 1 : 0);
    q.bind(QStringLiteral("reimpressao"), t.reimpressao ? 1 : 0);
    q.bind(QStringLiteral("codigo_almoxarifado"), t.codigo_almoxarifado);
    q.bind(QStringLiteral("tara_embalagem"), t.tara_embalagem);
    q.bind(QStringLiteral("tara_caixa"), t.peso_embalagem_externa);
    q.bind(QStringLiteral("data_etiqueta"), DataHoraServidor());
    q.bind(QStringLiteral("id_idioma"), idiomaDaCaixa(t));
    q.bind(QStringLiteral("data_impressa"), dataOuNula(t.data_impressa));
    // A null sex is bound as a null of text type, since numeroOuNulo would turn the column into a
    // number.
    q.bind(QStringLiteral("sexo"), detalhe(t, "SEXO").isNull()
                                       ? QVariant(QMetaType::fromType<QString>())
                                       : QVariant(detalhe(t, "SEXO").toString()));
    q.bind(QStringLiteral("origem"), t.Origem);
    q.bind(QStringLiteral("nome_terminal"), t.estacao()->nomeEstacao());
    q.bind(QStringLiteral("id_tabela_pcp"), ordemDaCaixa(t));
    q.bind(QStringLiteral("id_item_tabela_pcp"), numeroOuNulo(detalhe(t, "ID_ITEM_TABELA_PCP")));
    q.bind(QStringLiteral("id_parametro_lote"), t.parametro_lote);
    q.bind(QStringLiteral("id_linha_producao"), t.vLinhaProducao);
    // Comes from the station, where PassoPreEtiqueta stored it for the company of this box's line.
    q.bind(QStringLiteral("codigo_sif"), QString::number(t.estacao()->codigoSIF.load()));
    q.bind(QStringLiteral("id_ordem_venda"), numeroOuNulo(detalhe(t, "ID_ORDEM_VENDA")));
    q.bind(QStringLiteral("data_abate"), dataOuNula(t.data_abate));
    // A 0 here, and in id_processo below, is turned into null by the nullif of the statement.
    q.bind(QStringLiteral("peso_padrao_real"), t.vPesoPadraoReal);
    q.bind(QStringLiteral("id_processo"), t.vIdProcesso);
    q.exec();
}

// The log line `aviso` (count, then names) of `caixas`; nothing when there are none.
void avisaCaixas(TThreadLeitura& t, const QList<CaixaSemEtiqueta>& caixas, const QString& aviso) {
    // A day of unprinted labels is a printer down for a day: the line names the first ones.
    constexpr qsizetype kListadas = 50;
    if (caixas.isEmpty())
        return;
    // With 53 boxes the line names the first 50 and ends with "e mais 3", while the count in front
    // still says 53.
    QStringList nomes;
    for (qsizetype i = 0; i < caixas.size() && i < kListadas; ++i)
        nomes << TThreadLeitura::tr("caixa %1 (pré-etiqueta %2)")
                     .arg(caixas[i].numeroCaixa, QString::number(caixas[i].preEtiqueta));
    if (caixas.size() > kListadas)
        nomes << TThreadLeitura::tr("e mais %1").arg(caixas.size() - kListadas);
    // The count fills %1 first and the names fill %2 last, so a percent sign inside a name is not
    // taken for a placeholder.
    t.Monitoragem(aviso.arg(caixas.size()).arg(nomes.join(QStringLiteral(", "))));
}

} // namespace

// Rounds kilograms to the gram, halves away from zero: 1.23456 becomes 1234.56, then 1235, then
// 1.235. Comparing rounded values keeps tiny binary fractions left by sums from deciding whether
// an item is complete.
double arredonda3(double x) {
    return std::round(x * 1000.0) / 1000.0;
}

// Takes the box from resolved to registered and labelled. It has two phases: up to the commit, a
// return or an exception undoes the work; after it, the box stands whatever happens to the label.
// Moving transacaoLote into a local hands its ownership over, so leaving early also drops the lot
// step's changes.
void RegistraCaixa(TThreadLeitura& t) {
    // The box's place in its separation lot, when the lot step gave it one, commits with the
    // registration or is undone with it.
    std::unique_ptr<db::Transaction> tx = std::move(t.transacaoLote);
    // Without a resolved product there is no box to register; the cycle records the fault.
    if (t.FSequencialProduto.trimmed().isEmpty())
        return;
    t.cronometro.marca(EtapaCaixa::Resolucao);
    const Registro parametros = t.estacao()->parametros();
    double idLoteEntrada = 0;
    double idRegistro = 0;
    QString numeroCaixa;
    bool semNumero = false;
    {
        // A new transaction is opened only when the lot step left none, so the lot place and the
        // registration share a single commit.
        if (!tx)
            tx = std::make_unique<db::Transaction>();
        // The pre-label is locked before the item, and the item is not touched when the first
        // check refuses the box. Whichever refuses has already raised its error, so returning is
        // enough.
        if (preEtiquetaJaRegistrada(t, t.FNumeroCaixa) || itemFechado(t))
            return;
        db::Query seq;
        seq.add(
            QStringLiteral("select zenta_pcp.sq_lote_entrada.nextval id_lote_entrada from dual"));
        seq.open();
        idLoteEntrada = seq.value(0).toDouble();
        const QVariant producao = parametros.value(QStringLiteral("PRODUCAO"));
        // Looks up the species of the production movement type. It must be set before the insert
        // below, and MontaEtiqueta uses it again for the label of an ordinary box.
        t.v_especieMovimento =
            RetornaValorCampo(QStringLiteral("ZENTA_MAT.TIPO_MOVIMENTACAO"),
                              QStringLiteral("CODIGO_ESPECIE"),
                              QStringLiteral("CODIGO_TIPO_MOVIMENTACAO"), QString(), producao)
                .toString();
        t.Monitoragem(QStringLiteral("Gerando Numero Caixa"));
        numeroCaixa = GeraNumeroCaixa(t);
        t.Monitoragem(QStringLiteral("Gerado Numero Caixa:") + numeroCaixa);
        // A box without a number is not registered: the transaction is dropped (a failed
        // numbering statement may have left it aborted) and the box refused after it.
        semNumero = numeroCaixa.isEmpty();
        if (!semNumero) {
            insereLoteEntrada(t, idLoteEntrada, numeroCaixa);
            // Must follow the insert: it counts the stock entries of the item, and this box has to
            // be among them for the item to close on the box that completes it.
            VerificaQuantidadeProduzida(t);
            // Written in the same transaction as the stock entry, so the record that marks the
            // pre-label as registered cannot exist without its entry, nor the entry without it.
            idRegistro = gravaRegistroCaixa(t, QStringLiteral("Q_InsereRegistroCaixa"),
                                            QStringLiteral("Gerado Lote Entrada"), idLoteEntrada);
            tx->commit();
        }
        // Ends the transaction before going on. Its locks are not held while a label prints, and
        // the query of RecusaCaixaSemNumero does not run inside a transaction that may be aborted.
        tx.reset();
    }
    if (semNumero) {
        RecusaCaixaSemNumero(t);
        return;
    }
    // Only a committed box is the cycle's: an error after this point records it.
    t.vIdLoteEntrada = idLoteEntrada;
    // Set together with vIdLoteEntrada and only after the commit. Set earlier, a rolled back box
    // could be recorded with a stock entry that does not exist.
    t.caixaRegistrada = true;
    t.cronometro.marca(EtapaCaixa::Registro);
    // Write ahead: the record says "sent, not confirmed" before the label's bytes leave (a
    // record that cannot say so stops the label), and how it ended once it has.
    const labels::EstadoEtiqueta estado =
        GeraEtiqueta(t, 1, numeroCaixa, [idRegistro] { marcaEtiquetaEnviada(idRegistro); });
    marcaEtiquetaImpressa(t, idRegistro, estado);
    t.cronometro.marca(EtapaCaixa::Etiqueta);
}

// Raises the error first and looks for the cause afterwards, so the box is refused even when that
// search fails. The cause goes to complementoErro and to the operator's log.
void RecusaCaixaSemNumero(TThreadLeitura& t) {
    t.erro(Erro::E9999);
    // Which setting is missing: the factory code the company's box number carries, or the
    // numbering itself.
    QString motivo;
    try {
        db::Query q;
        // With the left join, a company without numbering parameters still yields the row of the
        // line. Its imprime_empresa then reads as 0, and the general text is used.
        q.add(QStringLiteral("select /*PRG #8214*/ lp.codigo_fabrica, pn.imprime_empresa from "
                             "zenta_pcp.linha_producao lp left join "
                             "zenta_pcp.parametro_numero_etiqueta pn on pn.codigo_empresa = "
                             "lp.codigo_empresa where lp.id_linha_producao = :id_linha_producao"));
        q.bind(QStringLiteral("id_linha_producao"), t.vLinhaProducao);
        const Registro linha = caixa::primeiraLinha(q);
        bool numerico = false;
        // Only the flag matters; the converted number is thrown away. An empty code also leaves
        // the flag false.
        caixa::texto(linha, "CODIGO_FABRICA").trimmed().toDouble(&numerico);
        if (caixa::numero(linha, "IMPRIME_EMPRESA") == 1 &&
            (caixa::nulo(linha, "CODIGO_FABRICA") || !numerico))
            motivo = TThreadLeitura::tr(
                         "Caixa não registrada: a linha %1 não tem código de fábrica numérico "
                         "(zenta_pcp.linha_producao.codigo_fabrica), que o número da caixa leva "
                         "quando a empresa imprime o código (parametro_numero_etiqueta."
                         "imprime_empresa = 1)")
                         .arg(t.vLinhaProducao);
    } catch (...) {
        // The general text below says where to look.
    }
    if (motivo.isEmpty())
        motivo = TThreadLeitura::tr("Caixa não registrada: não foi possível numerar a caixa "
                                    "(zenta_pcp.parametro_numero_etiqueta da empresa, sequência "
                                    "zenta_pcp.sq_numero_caixa)");
    t.complementoErro = motivo;
    t.Monitoragem(t.vERRO + QStringLiteral(" - ") + motivo);
}

// Returns true, with E0005 raised, when the pre-label already has a registered box.
// PassoPreEtiqueta calls it early to spare the rest of the cycle, and preEtiquetaJaRegistrada
// calls it again under the lock, where the answer is final.
bool RecusaCaixaRegistrada(TThreadLeitura& t, double idPreEtiqueta) {
    db::Query q;
    // Every record carrying the box's stock entry says it is registered; only the
    // registration record says whether its label printed (the others leave it null).
    q.add(QStringLiteral("select /*PRG #8214*/ count(*) n, max(pa.id_lote_entrada) "
                         "id_lote_entrada, min(pa.etiqueta_impressa) etiqueta_impressa from "
                         "zenta_pcp.producao_automatica pa where pa.id_pre_etiqueta = "
                         ":id_pre_etiqueta and pa.id_lote_entrada is not null"));
    q.bind(QStringLiteral("id_pre_etiqueta"), idPreEtiqueta);
    q.open();
    // An aggregate without group by returns one row even when nothing matches, so there is no
    // eof() test: the count tells the two cases apart.
    if (q.value(0).toInt() == 0)
        return false;
    t.erro(Erro::E0005);
    const QVariant impressa = q.value(QStringLiteral("ETIQUETA_IMPRESSA"));
    // The null test comes first because a null also converts to 0 and would be reported as a label
    // that failed. The min() in the query skips nulls, so records that leave the column empty do
    // not hide the 0 of the registration record.
    if (!impressa.isNull() && impressa.toInt() == 0) {
        t.complementoErro = TThreadLeitura::tr("Caixa registrada sem etiqueta impressa "
                                               "(lote entrada %1): reimprimir a etiqueta")
                                .arg(QString::number(q.value(1).toDouble(), 'f', 0));
        t.Monitoragem(t.vERRO + QStringLiteral(" - ") + t.complementoErro);
    }
    return true;
}

// Tells the operator which recent boxes need a look and changes nothing. A failure to read the
// list becomes a log line, so it does not stop the caller.
void AvisaCaixasSemEtiqueta(TThreadLeitura& t, int idLinha) {
    try {
        QList<CaixaSemEtiqueta> falhas;
        QList<CaixaSemEtiqueta> naoConfirmadas;
        // Unconfirmed labels go to their own list because the operator acts differently on them:
        // those boxes are checked, the others lack a printed label. States other than
        // NaoConfirmada count as failures.
        for (const CaixaSemEtiqueta& c : CaixasSemEtiqueta(LinhasDaEstacao(*t.estacao(), idLinha)))
            (c.estado == labels::EstadoEtiqueta::NaoConfirmada ? naoConfirmadas : falhas).append(c);
        avisaCaixas(t, falhas,
                    TThreadLeitura::tr("Caixas registradas sem etiqueta impressa nas últimas "
                                       "24 horas (%1): %2"));
        // The printer took these labels without saying whether they came out: the operator
        // checks the boxes.
        avisaCaixas(t, naoConfirmadas,
                    TThreadLeitura::tr("Caixas com etiqueta não confirmada pela impressora nas "
                                       "últimas 24 horas (%1), conferir: %2"));
    } catch (...) {
        const QString texto =
            TThreadLeitura::tr("Não foi possível listar as caixas sem etiqueta impressa: ") +
            exceptionMessage(std::current_exception());
        t.Monitoragem(texto);
        qCWarning(lcStation).noquote() << texto;
    }
}

void AvisaResolucaoSemImpressora(TThreadLeitura& t) {
    try {
        const QString resolucao = labels::ResolucaoDaEstacao();
        // The setting is compared as text, so "01" or "1 " is reported as a wrong value just like
        // "4".
        if (resolucao == QLatin1String("1") || resolucao == QLatin1String("2") ||
            resolucao == QLatin1String("3"))
            return;
        const QString texto =
            TThreadLeitura::tr("A resolução de impressora desta estação é %1 (não 1, 2 ou 3): "
                               "as etiquetas ZPL não serão impressas.")
                .arg(resolucao);
        t.Monitoragem(texto);
        qCWarning(lcStation).noquote() << texto;
    } catch (...) {
        // The first label says what is wrong with the setting.
    }
}

// Returns an empty text when the box cannot be numbered, which RegistraCaixa turns into a refusal.
// A lost server has to leave as an exception instead, so that it is not reported as a missing
// setting.
QString GeraNumeroCaixa(TThreadLeitura& t) {
    const QString numero =
        labels::NovoNumeroCaixaDaLinha(t.vLinhaProducao, QString::fromLatin1(db::kDataBase));
    if (numero.isEmpty()) {
        // The numbering gives no reason for an empty number: a server that went away is an
        // outage (ConnectionLost from here: inside the registration's transaction the
        // connection is not reopened), not a missing numbering setting.
        db::Query servidor;
        servidor.add(QStringLiteral("select 1 from dual"));
        // Opening the query is the whole test and its row is not read. If the server answers, the
        // empty number is returned to the caller.
        servidor.open();
    }
    return numero;
}

// Closes the order item once the boxes in stock reach its quantity. It relies on the item lock
// taken in itemFechado: without it, two stations could each count without the other's box and both
// leave the item open.
void VerificaQuantidadeProduzida(TThreadLeitura& t) {
    const QVariant item = detalhe(t, "ID_ITEM_TABELA_PCP");
    db::Query q;
    q.add(QStringLiteral(
        "select /*PRG# 4902*/ nvl(i.quantidade_produzir, 0) quantidade_produzir, "
        "nvl(i.tipo_unidade_medida, 'U') tipo_unidade_medida, "
        "(select count(*) from zenta_pcp.lote_entrada le where le.id_item_tabela_pcp = "
        "i.id_item_tabela_pcp and le.producao = 1) caixas, "
        "(select nvl(sum(le.peso), 0) from zenta_pcp.lote_entrada le where le.id_item_tabela_pcp "
        "= i.id_item_tabela_pcp and le.producao = 1) peso "
        "from zenta_pcp.item_tabela_pcp i where i.id_item_tabela_pcp = :id_item_tabela_pcp"));
    // A box without an item binds null, which equals no id, so the query is empty and the function
    // returns at the eof() test.
    q.bind(QStringLiteral("id_item_tabela_pcp"), numeroOuNulo(item));
    q.open();
    if (q.eof())
        return;
    // The unit decides what is added up: "U", also used when the unit is null, counts boxes, and
    // other units sum the weights.
    const bool unidades =
        q.value(QStringLiteral("TIPO_UNIDADE_MEDIDA")).toString() == QLatin1String("U");
    const double produzido = unidades ? q.value(QStringLiteral("CAIXAS")).toDouble()
                                      : q.value(QStringLiteral("PESO")).toDouble();
    // Weights are compared as stored: to the gram.
    if (arredonda3(q.value(QStringLiteral("QUANTIDADE_PRODUZIR")).toDouble()) >
        arredonda3(produzido))
        return;
    db::Query fecha;
    // The product is part of the condition, so the item is closed only when it belongs to the
    // product of this box.
    fecha.add(QStringLiteral("update /*PRG# 4902*/ zenta_pcp.item_tabela_pcp set situacao = 'C' "
                             "where id_item_tabela_pcp = :id_item_tabela_pcp and "
                             "sequencial_produto = :sequencial_produto"));
    fecha.bind(QStringLiteral("id_item_tabela_pcp"), numeroOuNulo(item));
    fecha.bind(QStringLiteral("sequencial_produto"), t.FSequencialProduto.toDouble());
    fecha.exec();
}

// Copies the state of the box, the line and the station into the label's data. It writes nothing
// to the database, but it does query it through BuscaLayout, which may throw SemLayout, so it has
// to be called where that is caught.
labels::TEtiqueta MontaEtiqueta(TThreadLeitura& t, int qtdEtiquetas, const QString& numeroCaixa) {
    const Registro parametros = t.estacao()->parametros();
    const Registro processo = t.estacao()->processos().value(0);
    labels::TEtiqueta e;
    e.geraLoteEntrada = false;
    e.validaTesteira = false;
    e.imprimeTesteira = true;
    e.qtdEtiquetas = qtdEtiquetas;
    e.numeroCaixa = numeroCaixa;
    e.usaSpoolImpressora = false;
    e.atualizaPrateleira = false;
    e.imprimeCodigoFabricaCodBar = parametros.value(QStringLiteral("IMPRIME_EMPRESA")).toInt() == 1;
    e.codigoFabricaCodBar = t.linhaProducao.value(QStringLiteral("CODIGO_FABRICA")).toString();
    e.codigoCliente = e.codigoProdutoSimilar = e.sequencialProdutoSimilar = e.idLocalProducao =
        e.idLoteAnteriorRep = QVariant();
    e.dataProducao = t.data_producao.toDateTime();
    e.dataImpressa = QDateTime(t.p_data, QTime(0, 0));
    e.OrdemProducaoGenerica = t.generica == 0;
    e.utilizaRendimento = t.utiliza_rendimento.toInt() == 1;
    e.origemProcessoLinha = t.v_origem;
    e.operacaoProcessoTela = t.Operacao;
    bool loteNumero = false;
    // A lot number that is not numeric goes to the label as 0.
    const double lote = t.numero_lote.toDouble(&loteNumero);
    e.numeroLote = loteNumero ? lote : 0;
    e.pesoLiquido = t.Peso_Gravar;
    e.pesoPadraoReal = t.vPesoPadraoReal;
    // Gross is the net weight plus taraAgregada alone; the other tares have their own fields
    // below.
    e.pesoBruto = t.Peso_Gravar + t.taraAgregada;
    e.qtdPcMinima = detalhe(t, "QTD_MINIMA_PECAS").toInt();
    e.qtdPcMaxima = detalhe(t, "QTD_MAXIMA_PECAS").toInt();
    e.unidadeMedidaProduto = detalhe(t, "TIPO_UNIDADE_MEDIDA").toString();
    e.idIdioma = idiomaDaCaixa(t);
    // May be 0 when neither the order item nor the material gives a usable layout.
    e.idLayoutImpressao = BuscaLayout(t);
    e.portaImpressora =
        t.estacao()->parametrosProducao().value(QStringLiteral("PORTA_IMPRESSORA_1")).toString();
    e.pesoMinimo = t.peso_minimo;
    e.pesoMaximo = t.peso_maximo;
    e.codigoSif = QString::number(t.estacao()->codigoSIF.load());
    e.idParametroLote = t.parametro_lote;
    e.tipoEmbalagem = 1;
    // The movement type of production is the starting value. The branches below replace it only
    // when the station has a type of its own for reprocessing or reclassification.
    e.tipoMovimento = parametros.value(QStringLiteral("PRODUCAO")).toDouble();
    // Reprocessing is tested first and wins when a box is marked for both. The species falls back
    // to "REP", or to "RCL" in the next branch, when none was loaded.
    if (t.operacao_lote == QLatin1String("RP") || t.reprocessa) {
        e.especieMovimento = t.v_especieReprocessamento.isEmpty() ? QStringLiteral("REP")
                                                                  : t.v_especieReprocessamento;
        if (!parametros.value(QStringLiteral("REPROCESSAMENTO")).isNull())
            e.tipoMovimento = parametros.value(QStringLiteral("REPROCESSAMENTO")).toDouble();
    } else if (t.operacao_lote == QLatin1String("RC") || t.reclassifica) {
        e.especieMovimento = t.v_especieReclassificacao.isEmpty() ? QStringLiteral("RCL")
                                                                  : t.v_especieReclassificacao;
        if (!parametros.value(QStringLiteral("RECLASSIFICACAO")).isNull())
            e.tipoMovimento = parametros.value(QStringLiteral("RECLASSIFICACAO")).toDouble();
    } else {
        e.especieMovimento = t.v_especieMovimento;
    }
    // Each subtraction is rounded to the gram before the next, so binary remainders do not pile
    // up. With p_tara 1.250, p_pesoCarretilha 0.300, p_pesoGancheira 0.200,
    // peso_embalagem_agregado 0.050 and taraAgregada 0.100, it goes 0.950, 0.750, 0.700 and ends
    // at 0.800.
    e.tara =
        arredonda3(arredonda3(arredonda3(arredonda3(t.p_tara) - arredonda3(t.p_pesoCarretilha)) -
                              arredonda3(t.p_pesoGancheira)) -
                   arredonda3(t.peso_embalagem_agregado)) +
        arredonda3(t.taraAgregada);
    e.taraEmbalagem = t.tara_embalagem;
    e.taraCaixa = t.peso_embalagem_externa;
    e.idLinhaProducao = t.vLinhaProducao;
    e.producao = e.reimpressao = e.reprocessamento = e.reclassificacao = 0;
    e.dataValidade = t.data_Validade.toDateTime();
    // Operation "RE" or origin "T" switches this off, and the label then carries no slaughter
    // date, freezing date or sex.
    const bool deAbate = t.Operacao != QLatin1String("RE") && t.Origem != QLatin1String("T");
    const QVariant dataAbate = detalhe(t, "DATA_ABATE");
    e.dataAbate = deAbate && !dataAbate.isNull() ? QVariant(dataAbate.toDate()) : QVariant();
    const int diasCongelamento = detalhe(t, "DIAS_CONGELAMENTO").toInt();
    // Counts from p_data and falls on midnight of the resulting day. With 0 days, or no value in
    // the column, the label has no freezing date.
    e.dataCongelamento = deAbate && diasCongelamento > 0
                             ? QVariant(QDateTime(t.p_data.addDays(diasCongelamento), QTime(0, 0)))
                             : QVariant();
    e.sexo = deAbate ? detalhe(t, "SEXO") : QVariant();
    e.idOrdemVenda = detalhe(t, "ID_ORDEM_VENDA");
    e.idTabelaPcp = ordemDaCaixa(t);
    e.idItemTabelaPcp = detalhe(t, "ID_ITEM_TABELA_PCP");
    e.sequencialProduto = detalhe(t, "SEQUENCIAL_PRODUTO").toDouble();
    e.codigoProduto = detalhe(t, "CODIGO_PRODUTO").toString();
    e.qtdPC = 0;
    e.validaPcPrdRastreabilidade = t.utilizaControlePC;
    e.nomeTerminal = t.estacao()->nomeEstacao();
    e.idProcesso = processo.value(QStringLiteral("ID_PROCESSO")).toDouble();
    e.agruparProcesso = processo.value(QStringLiteral("AGRUPAR")).toString();
    e.utilizaProcessoProducao = processo.value(QStringLiteral("POSSUI_PROCESSO_IRMAO")).toInt() > 1;
    return e;
}

// Prints the label of a box that is already committed, so failures while building or sending it
// come back as Falhou instead of an exception. A failure raises E9992 and adds a record of its
// own; an unconfirmed label only adds a log line.
labels::EstadoEtiqueta GeraEtiqueta(TThreadLeitura& t, int qtdEtiquetas, const QString& numeroCaixa,
                                    std::function<void()> antesDeEnviar) {
    // Without a product code there is nothing to look a layout up with, so it ends before raising
    // an error or writing a record.
    if (t.FCodigoProduto.trimmed().isEmpty())
        return labels::EstadoEtiqueta::Falhou;
    auto estado = labels::EstadoEtiqueta::Falhou;
    QString motivo;
    try {
        labels::TEtiqueta etq = MontaEtiqueta(t, qtdEtiquetas, numeroCaixa);
        // The callback is handed over with the label data, to run before the bytes leave. If it
        // throws, the label must not be sent.
        etq.antesDeEnviar = std::move(antesDeEnviar);
        t.Monitoragem(QStringLiteral("Inicio TGeraEtiquetaTesteira.CriarEtq(etq)"));
        const auto processo = t.estacao()->etiquetas().CriarEtq(etq);
        t.Monitoragem(QStringLiteral("Fim TGeraEtiquetaTesteira.CriarEtq(etq)"));
        // The state is read only after this wait, since before it the label may still be on its
        // way.
        t.estacao()->etiquetas().espera(*processo);
        // A label that never reached a printer is no printed label.
        estado = processo->estado();
    } catch (const SemLayout& e) {
        // Only this failure brings a text meant for the operator. Others are recorded with the
        // general error alone.
        motivo = e.texto;
    } catch (...) {
        estado = labels::EstadoEtiqueta::Falhou;
    }
    if (estado == labels::EstadoEtiqueta::NaoConfirmada)
        t.Monitoragem(TThreadLeitura::tr("Etiqueta da caixa %1 enviada, sem confirmação da "
                                         "impressora")
                          .arg(numeroCaixa));
    if (estado != labels::EstadoEtiqueta::Falhou)
        return estado;
    t.erro(Erro::E9992);
    if (!motivo.isEmpty()) {
        t.complementoErro = motivo;
        t.Monitoragem(t.vERRO + QStringLiteral(" - ") + motivo);
    }
    // Carries the stock entry of the box, so RecusaCaixaRegistrada counts this record as well. The
    // call is outside the try above, so a database failure here reaches the caller.
    gravaRegistroCaixa(t, QStringLiteral("Q_InsereProducao_Automatica"),
                       motivo.isEmpty() ? t.vERRO : t.vERRO + QStringLiteral(" - ") + motivo,
                       t.vIdLoteEntrada);
    return estado;
}

// Looks for the layout on the order item first and then on the product's material. Operation "RE"
// goes straight to the material. The result is 0 when the material has no active layout.
double BuscaLayout(TThreadLeitura& t) {
    if (t.Operacao != QLatin1String("RE")) {
        // Both conditions are needed: with the parameter off, an "RP" box takes the normal layout
        // of the item.
        const bool reprocesso =
            t.estacao()->parametros().value(QStringLiteral("INFORMAR_LAYOUT_REPROCESSO")).toInt() ==
                1 &&
            t.Operacao == QLatin1String("RP");
        db::Query q;
        // The same case expression picks the column, joins the layout and filters the rows, so the
        // three must stay alike. An item whose chosen layout is null gives no row and leads to the
        // fallback or to the exception below.
        q.add(QStringLiteral(
            "select /*PRG #8214*/ case when :layout_reprocesso = 'S' then "
            "i.id_layout_exp_reprocesso else i.id_layout_exp end id_layout_exp, i.id_idioma, "
            "i.id_layout_exp_reprocesso, l.ativo from zenta_pcp.item_tabela_pcp i "
            "join zenta_ven.produto p on p.sequencial_produto = i.sequencial_produto "
            "left join zenta_ven.layout_exp l on l.id_layout_exp = case when "
            ":layout_reprocesso = 'S' then i.id_layout_exp_reprocesso else i.id_layout_exp end "
            "where i.id_tabela_pcp = :id_tabela_pcp and p.codigo_produto = :codigo_produto "
            "and case when :layout_reprocesso = 'S' then i.id_layout_exp_reprocesso else "
            "i.id_layout_exp end is not null"));
        q.bind(QStringLiteral("layout_reprocesso"),
               reprocesso ? QStringLiteral("S") : QStringLiteral("N"));
        q.bind(QStringLiteral("id_tabela_pcp"), ordemDaCaixa(t));
        q.bind(QStringLiteral("codigo_produto"), numeroOuNulo(detalhe(t, "CODIGO_PRODUTO")));
        q.open();
        if (!q.eof())
            return q.value(QStringLiteral("ID_LAYOUT_EXP")).toDouble();
        // A reprocessed box never goes out on the normal layout in place of the reprocess one.
        if (reprocesso)
            throw SemLayout(
                TThreadLeitura::tr("O item do produto %1 na O.P %2 não tem layout de reprocesso "
                                   "(item_tabela_pcp.id_layout_exp_reprocesso)")
                    .arg(detalhe(t, "CODIGO_PRODUTO").toString(),
                         QString::number(ordemDaCaixa(t).toDouble(), 'f', 0)));
    }
    // Reached by "RE" boxes and by boxes whose order item has no normal layout; a box that needs
    // the reprocess layout has returned or thrown before this.
    db::Query q;
    q.add(QStringLiteral("select /*PRG #8214*/ m.id_layout_exp, le.id_idioma, le.ativo from "
                         "zenta_ven.produto p join zenta_mat.material m on m.codigo_material = "
                         "p.codigo_material left join zenta_ven.layout_exp le on "
                         "le.id_layout_exp = m.id_layout_exp where p.codigo_produto = "
                         ":codigo_produto"));
    q.bind(QStringLiteral("codigo_produto"), numeroOuNulo(detalhe(t, "CODIGO_PRODUTO")));
    q.open();
    // A material without a layout gives a null ATIVO through the left join, which reads as 0, so
    // it ends here together with inactive layouts.
    if (q.eof() || q.value(QStringLiteral("ATIVO")).toInt() == 0)
        return 0;
    return q.value(QStringLiteral("ID_LAYOUT_EXP")).toDouble();
}

} // namespace zenta
