/*
 * Decides whether one label request may be printed, by running a fixed series of checks against
 * the request and the Oracle database. The checks share validouEtq: falha clears it and passes a
 * message to the callback, and the later checks, except the raw-material return balance, do
 * nothing once it is cleared. The database time is read first because the stock horizon and expiry
 * checks depend on it. A failed query is not treated alike everywhere: some checks refuse the
 * label, others log and let it go on. ordemGenerica also writes, closing an item whose planned
 * quantity is exceeded.
 */
#include "ValidarDadosEtiqueta.h"

#include "EtiquetaZPL.h"
#include "PecasRastreaveis.h"
#include "RastreioOrigem.h"
#include "db/DbError.h"
#include "db/Query.h"

#include <QLocale>
#include <QLoggingCategory>
#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcLabels)

namespace zenta::labels {

namespace {

const QString CR = QStringLiteral("\r");

// A null that still carries the type double, so an absent identifier keeps the numeric type of a
// present one.
QVariant nuloNumerico() {
    return QVariant(QMetaType::fromType<double>());
}

// An identifier of the request as a bound number; empty (or not a number) binds NULL.
QVariant numeroOuNulo(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return nuloNumerico();
    // A decimal comma is accepted: "12,5" binds 12.5. "1.234,5" turns into 1.234.5, which does not
    // parse, and binds NULL. In SQL a comparison with NULL is never true, so such a value matches
    // no row instead of raising a conversion error.
    bool ok = false;
    const double d =
        v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? QVariant(d) : nuloNumerico();
}

// Product codes are numbers in the product table; a code that is not one matches no product.
QVariant codigoProduto(const QString& codigo) {
    return numeroOuNulo(codigo);
}

// Weights are compared to the gram, so that a balance used up exactly stays usable.
double gramas(double kg) {
    // 0.1 + 0.2 is slightly above 0.3 in binary, but both round to 0.3, and 12.0004 counts as
    // 12.000.
    return std::round(kg * 1000) / 1000;
}

// A number with a fixed count of decimals, as the plant's masks "0.000" (agrupado false) and
// "#,##0.000" (agrupado true) show it.
QString formata(double valor, int casas, bool agrupado) {
    // The locale is fixed to Brazil so that the text does not follow the machine: 1234.5 with
    // three decimals gives 1234,500, or 1.234,500 when grouped.
    QLocale local(QLocale::Portuguese, QLocale::Brazil);
    local.setNumberOptions(agrupado ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    return local.toString(valor, 'f', casas);
}

QString data(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The state of an order as its hour history tells it ("Iniciada", ...).
QString situacaoDaOrdem(const QString& conexao, const QVariant& idTabelaPcp) {
    // There is no catch here: a failing statement throws to exigeOrdemIniciada, which decides what
    // that means. No row gives an empty string, which is not "Iniciada".
    db::Query q(conexao);
    q.add(QStringLiteral("SELECT /*PRG #8214*/ substr(zenta_pcp.pkg_historico_horas_tabela_pcp."
                         "situacao_tabela_pcp(:id_tabela_pcp),1,30) situacao FROM dual"));
    q.bind(QStringLiteral("id_tabela_pcp"), numeroOuNulo(idTabelaPcp));
    q.open();
    return q.eof() ? QString() : q.value(QStringLiteral("situacao")).toString();
}

// The first column of the first row of a one-parameter lookup; null when there is none or
// the statement fails.
QVariant valorCampo(const QString& conexao, const QString& sql,
                    const QList<QPair<QString, QVariant>>& parametros) {
    // A failing statement looks to the caller like a missing record, so the checks built on this
    // refuse the label in both cases. Parameters are bound by name; "1" stands for :1 in the
    // statement.
    try {
        db::Query q(conexao);
        q.add(sql);
        for (const auto& [nome, valor] : parametros)
            q.bind(nome, valor);
        q.open();
        return q.eof() ? QVariant() : q.value(0);
    } catch (const std::exception& ex) {
        qCWarning(lcLabels).noquote() << "label check lookup failed:" << ex.what();
        return {};
    }
}

bool nulo(const QVariant& v) {
    return v.isNull() || !v.isValid();
}

} // namespace

ValidacaoEtiqueta::ValidacaoEtiqueta(const TEtiqueta& etiqueta, QString conexao, Mensagem mensagem)
    : e(etiqueta), m_conexao(std::move(conexao)), m_mensagem(std::move(mensagem)) {}

// Clears the flag before the callback runs, and also when no callback was given; the font size is
// only handed on.
void ValidacaoEtiqueta::falha(const QString& texto, int tamanhoFonte) {
    validouEtq = false;
    if (m_mensagem)
        m_mensagem(texto, tamanhoFonte);
}

bool ValidacaoEtiqueta::ValidarDadosEtiqueta() {
    validouEtq = true;
    {
        // The time comes from the database, so a wrong clock on this machine does not change the
        // result. This read has no catch: an error leaves the function as an exception, since the
        // date checks cannot work without the time.
        db::Query q(m_conexao);
        q.add(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
        q.open();
        agora = q.value(QStringLiteral("Data")).toDateTime();
    }
    pecasRastreaveis();
    origemEOperacao();
    horizonteDeEstoque();
    validade();
    ordemIniciada();
    parametroRendimento();
    rastreioOrigem();
    // ordemIniciada covers only some yield requests; a raw-material return needs a started order
    // whatever those flags say. If the first call has refused already, this one does nothing.
    if (e.etiquetaRetornoMateriaPrima)
        exigeOrdemIniciada();
    saldoRetornoMateriaPrima();
    return validouEtq;
}

void ValidacaoEtiqueta::pecasRastreaveis() {
    if (!e.validaPcPrdRastreabilidade)
        return;
    // Stays 0 when the query gives no row, so a request for one piece or more is then refused.
    double restante = 0;
    try {
        db::Query q(m_conexao);
        q.add(SqlPecasRastreaveisRestantes());
        q.bind(QStringLiteral("CODIGO_PRODUTO"), codigoProduto(e.codigoProduto));
        q.bind(QStringLiteral("ID_ITEM_TABELA_PCP"), numeroOuNulo(e.idItemTabelaPcp));
        q.open();
        if (!q.eof())
            restante = q.value(0).toDouble();
    } catch (const std::exception& ex) {
        // The label cannot be traced: it is refused, as the operator's screen has no more
        // to say about it than the log.
        qCWarning(lcLabels).noquote() << "traceable pieces not read:" << ex.what();
        validouEtq = false;
        return;
    }
    const auto texto = [restante](int informada) {
        return QStringLiteral("Rastreabilidade Ativada para esta OP!") + CR + CR +
               QStringLiteral("Quantidade de Peças informada (") + QString::number(informada) +
               QStringLiteral(") ultrapassou a quantidade restante possível(") +
               TextoDoValor(restante) +
               QStringLiteral(") em Relação a Matéria Prima que Entrou na Produção!");
    };
    // A return is tested by its number of labels first, but its piece count must fit too: with 5
    // left, 6 labels fail here, while 3 labels with 8 pieces fail in the second test.
    if (e.etiquetaRetornoMateriaPrima && restante < e.qtdEtiquetas)
        falha(texto(e.qtdEtiquetas), 18);
    else if (restante < e.qtdPC)
        falha(texto(e.qtdPC), 18);
}

void ValidacaoEtiqueta::origemEOperacao() {
    if (!validouEtq)
        return;
    // This origin needs nothing but the factory code, and only when the request prints it in the
    // bar code; the order, item and weight checks below are skipped.
    if (e.origemProcessoLinha == QLatin1String("T")) {
        if (e.imprimeCodigoFabricaCodBar && e.codigoFabricaCodBar.trimmed().isEmpty())
            falha(QStringLiteral("É necessário parametrizar o Código de Fábrica no Cadastro de "
                                 "Linhas de Produção! Linha código => ") +
                      TextoDoValor(e.idLinhaProducao),
                  20);
        return;
    }
    // These two screen operations skip the order, lot, item and weight checks, but the later steps
    // of ValidarDadosEtiqueta still run.
    if (e.operacaoProcessoTela == QLatin1String("RE") ||
        e.operacaoProcessoTela == QLatin1String("RP"))
        return;
    // The first step checks that an order, a lot and a product were given; the other three return
    // at once when an earlier one refused, so the item queries do not run on an incomplete
    // request.
    ordemLoteProdutoPesos();
    situacaoDoItem();
    ordemGenerica();
    idiomaDoProduto();
    // Both limits are allowed values: between 10 and 12 kg, 12 passes and 12.001 is refused.
    if (validouEtq && e.validaPesoMinimoMaximo &&
        (e.pesoLiquido > e.pesoMaximo || e.pesoLiquido < e.pesoMinimo))
        falha(QStringLiteral("Peso inválido!") + CR + QStringLiteral("Deve estar entre ") +
                  formata(e.pesoMinimo, 3, false) + QStringLiteral(" Kg e ") +
                  formata(e.pesoMaximo, 3, false) + QStringLiteral(" Kg"),
              23);
}

void ValidacaoEtiqueta::ordemLoteProdutoPesos() {
    // Both lookups run before the tests and only ask whether the record exists; the value read is
    // the one searched for.
    const QVariant op = valorCampo(
        m_conexao,
        QStringLiteral("SELECT ID_TABELA_PCP FROM ZENTA_PCP.TABELA_PCP WHERE ID_TABELA_PCP = :1"),
        {{QStringLiteral("1"), numeroOuNulo(e.idTabelaPcp)}});
    // The lot number is text in the lot parameters.
    const QVariant lote = valorCampo(m_conexao,
                                     QStringLiteral("SELECT Numero_Lote FROM ZENTA_PCP.PARAMETRO_"
                                                    "LOTE WHERE Numero_Lote = :1"),
                                     {{QStringLiteral("1"), TextoDoValor(e.numeroLote)}});
    // One chain, so the operator gets a single message, the first that applies: basic data comes
    // before tare, weight and piece limits. The tests with a flag count only when the request asks
    // for them. A tare of 0 is accepted, and the minimum and maximum piece counts are themselves
    // allowed.
    if (nulo(op))
        falha(QStringLiteral("Ordem de Produção não informada!") + CR +
                  QStringLiteral("É necessário Informar!"),
              24);
    else if (nulo(lote))
        falha(QStringLiteral("Informe o Lote!"), 35);
    else if (e.codigoProduto.trimmed().isEmpty())
        falha(QStringLiteral("Informe o Produto!"), 35);
    else if (e.qtdPC == 0)
        falha(QStringLiteral("Informe a Quantidade de Peças!"), 35);
    else if (e.validaTara && e.tara < 0)
        falha(QStringLiteral("Tara inválida, não pode ser negativa!"), 30);
    else if (e.validaPeso && e.pesoLiquido == 0)
        falha(QStringLiteral("Peso inválido!") + CR + QStringLiteral("Peso 0(zerado)!"), 30);
    else if (e.validaQtdMinima && e.qtdPC < e.qtdPcMinima)
        falha(QStringLiteral("Quantidade inferior à quantidade mínima exigida para cada caixa!") +
                  CR + QStringLiteral("( Mínimo: ") + QString::number(e.qtdPcMinima) +
                  QStringLiteral(" )"),
              20);
    else if (e.validaQtdMaxima && e.qtdPC > e.qtdPcMaxima)
        falha(QStringLiteral("Quantidade superior à quantidade máxima permitida para cada caixa! "
                             "( Máximo: ") +
                  QString::number(e.qtdPcMaxima) + QStringLiteral(" )"),
              20);
}

void ValidacaoEtiqueta::situacaoDoItem() {
    if (!validouEtq)
        return;
    QString situacao;
    double produzida = 0;
    try {
        db::Query q(m_conexao);
        q.add(QStringLiteral("SELECT /*PRG #8214*/ i.situacao ,"));
        q.add(QStringLiteral("i.quantidade_produzida"));
        q.add(QStringLiteral("FROM zenta_pcp.item_tabela_pcp i,"));
        q.add(QStringLiteral("zenta_ven.produto p"));
        q.add(QStringLiteral("WHERE i.sequencial_produto = p.sequencial_produto"));
        q.add(QStringLiteral("AND i.id_item_tabela_pcp = :id_item_tabela_pcp"));
        q.add(QStringLiteral("AND p.codigo_produto     = :codigo_produto"));
        q.bind(QStringLiteral("id_item_tabela_pcp"), numeroOuNulo(e.idItemTabelaPcp));
        q.bind(QStringLiteral("codigo_produto"), codigoProduto(e.codigoProduto));
        q.open();
        if (q.eof())
            return;
        situacao = q.value(QStringLiteral("situacao")).toString();
        produzida = q.value(QStringLiteral("quantidade_produzida")).toDouble();
    } catch (const std::exception& ex) {
        qCWarning(lcLabels).noquote() << "item state not read:" << ex.what();
        falha(db::operatorText(ex), 12);
        return;
    }
    // The state comes before the quantity, so a finished item is reported as finished even when it
    // also has production entered.
    if (situacao == QLatin1String("P"))
        falha(QStringLiteral("Item em Pausa!"), 35);
    else if (situacao == QLatin1String("C"))
        falha(QStringLiteral("Item já concluído!"), 35);
    else if (produzida > 0)
        falha(QStringLiteral("Operação não permitida! Já existe lançamento de produção manual "
                             "para este produto ") +
                  e.codigoProduto + QStringLiteral(" e OP ") + TextoDoValor(e.idTabelaPcp) +
                  QStringLiteral(" !"),
              18);
}

void ValidacaoEtiqueta::ordemGenerica() {
    if (!validouEtq || !e.OrdemProducaoGenerica)
        return;
    bool fechou = false;
    try {
        // The item's quantity is its quantity to produce, in its own unit.
        db::Query q(m_conexao);
        q.add(QStringLiteral("SELECT /*PRG #8214*/ COUNT(1) quantidade,"));
        q.add(QStringLiteral("SUM(l.peso) peso,"));
        q.add(QStringLiteral("i.situacao,"));
        // The limit includes the tolerance in percent: 1000 to produce with a tolerance of 5 gives
        // 1050. A missing tolerance counts as 0.
        q.add(QStringLiteral(
            "i.quantidade_produzir + ((i.quantidade_produzir * nvl(i.tolerancia,0))/100) "
            "quantidade_produzir"));
        q.add(QStringLiteral("FROM zenta_ven.produto p,"));
        q.add(QStringLiteral("zenta_pcp.lote_entrada l,"));
        q.add(QStringLiteral("zenta_pcp.item_tabela_pcp i"));
        q.add(QStringLiteral("WHERE l.id_tabela_pcp      = i.id_tabela_pcp"));
        q.add(QStringLiteral("AND p.sequencial_produto = l.sequencial_produto"));
        q.add(QStringLiteral("AND p.sequencial_produto = i.sequencial_produto"));
        q.add(QStringLiteral("AND l.id_tabela_pcp      = :id_tabela_pcp"));
        q.add(QStringLiteral("AND p.codigo_produto     = :codigo_produto"));
        q.add(QStringLiteral("AND l.id_item_tabela_pcp = :id_item_tabela_pcp"));
        q.add(QStringLiteral("AND i.id_item_tabela_pcp = :id_item_tabela_pcp"));
        q.add(QStringLiteral("GROUP BY i.situacao,"));
        q.add(QStringLiteral("i.quantidade_produzir,"));
        q.add(QStringLiteral("i.tolerancia"));
        q.bind(QStringLiteral("id_tabela_pcp"), numeroOuNulo(e.idTabelaPcp));
        q.bind(QStringLiteral("codigo_produto"), codigoProduto(e.codigoProduto));
        q.bind(QStringLiteral("id_item_tabela_pcp"), numeroOuNulo(e.idItemTabelaPcp));
        q.open();
        // Items in another state than A are left alone, and so is an item without entries, for
        // which the grouped query gives no row.
        if (q.eof() || q.value(QStringLiteral("situacao")).toString() != QLatin1String("A"))
            return;
        double total = 0;
        // The label being checked is added to what is already entered. Unit U counts entries, so a
        // normal label adds 1 and a return adds its number of labels; other units add the weight.
        if (e.unidadeMedidaProduto != QLatin1String("U"))
            total = q.value(QStringLiteral("peso")).toDouble() +
                    (e.etiquetaRetornoMateriaPrima ? e.pesoRetornoMateriaPrima : e.pesoLiquido);
        else
            total = q.value(QStringLiteral("quantidade")).toDouble() +
                    (e.etiquetaRetornoMateriaPrima ? e.qtdEtiquetas : 1);
        // Reaching the limit exactly keeps the item open: against 1050, 1040 entered plus 10
        // returns here, while 1040 plus 10.001 goes on to close the item.
        if (gramas(q.value(QStringLiteral("quantidade_produzir")).toDouble()) >= gramas(total))
            return;
        db::Query fecha(m_conexao);
        fecha.add(QStringLiteral("update /*PRG #8214*/ zenta_pcp.item_tabela_pcp"));
        fecha.add(QStringLiteral("set situacao = 'C'"));
        fecha.add(QStringLiteral("where id_item_tabela_pcp = :id_item_tabela_pcp"));
        fecha.add(QStringLiteral("and sequencial_produto = :sequencial_produto"));
        fecha.bind(QStringLiteral("id_item_tabela_pcp"), numeroOuNulo(e.idItemTabelaPcp));
        fecha.bind(QStringLiteral("sequencial_produto"), e.sequencialProduto);
        fecha.exec();
        fechou = true;
    } catch (const std::exception& ex) {
        qCWarning(lcLabels).noquote() << "generic order quantity not checked:" << ex.what();
        return;
    }
    // A normal label that crosses the limit is still accepted by this check. The item is now in
    // state C, so situacaoDoItem refuses the next one as already concluded. A return is refused at
    // once.
    if (fechou && e.etiquetaRetornoMateriaPrima)
        falha(QStringLiteral("Peso do retorno Matéria-Prima, ultrapassou o item programado na OP!"),
              35);
}

void ValidacaoEtiqueta::idiomaDoProduto() {
    if (!validouEtq || !e.validaIdiomaProduto)
        return;
    // The language is bound, never written into the statement.
    const QVariant descricao =
        valorCampo(m_conexao,
                   QStringLiteral("SELECT DESCRICAO FROM ZENTA_VEN.PRODUTO_PCP WHERE "
                                  "SEQUENCIAL_PRODUTO = :1 AND (ID_IDIOMA = :idioma)"),
                   {{QStringLiteral("1"), e.sequencialProduto},
                    {QStringLiteral("idioma"), numeroOuNulo(e.idIdioma)}});
    // Refused when there is no row, when the description is null and when the language is missing,
    // since a NULL identifier matches nothing.
    if (nulo(descricao))
        falha(QStringLiteral("Idioma não cadastrado para o produto selecionado!"), 20);
}

void ValidacaoEtiqueta::horizonteDeEstoque() {
    if (!validouEtq || !e.validarDataValidade)
        return;
    QDate limite;
    try {
        db::Query q(m_conexao);
        q.add(QStringLiteral(
            "SELECT /*PRG #8214*/ NVL(dias_futuros_estoque,0) dias_futuros_estoque   FROM "
            "zenta_ven.produto pr,        zenta_mat.almoxarifado a,        "
            "zenta_mat.parametro_materiais p  WHERE p.codigo_empresa      = a.codigo_empresa    "
            "AND a.codigo_almoxarifado = pr.codigo_almoxarifado    AND pr.codigo_produto     = "
            ":codigo_produto"));
        q.bind(QStringLiteral("codigo_produto"), codigoProduto(e.codigoProduto));
        q.open();
        if (q.eof())
            return;
        const double dias = q.value(QStringLiteral("dias_futuros_estoque")).toDouble();
        // Whole days only: 2.9 days counts as 2. From the 10th that gives the 12th as the last
        // accepted production date; with the parameter empty or 0 the limit is today.
        limite = agora.date().addDays(static_cast<qint64>(std::floor(dias)));
    } catch (const std::exception& ex) {
        qCWarning(lcLabels).noquote() << "stock horizon not read:" << ex.what();
        return;
    }
    // Only the dates are compared, so the time of day of production plays no part. A request
    // without a valid production date passes.
    if (e.dataProducao.isValid() && e.dataProducao.date() > limite)
        falha(QStringLiteral("Data de Produção(") + data(e.dataProducao.date()) +
                  QStringLiteral(") inválida!!") + CR +
                  QStringLiteral("A maior data possível setada nos parâmetros de Materiais "
                                 "(parâmetro \"Dias Futuro Estoque\") é ") +
                  data(limite) + QStringLiteral(".") + CR +
                  QStringLiteral("Altere o parâmetro ou modifique a data de produção na Ordem "
                                 "de Produção."),
              20);
}

// Unlike the production date, the expiry is compared with its time of day against the database
// time in agora. A missing date is refused as well, and then the brackets in the message are
// empty.
void ValidacaoEtiqueta::validade() {
    // Whatever the request's flags: an expired label is never printed.
    if (validouEtq && (!e.dataValidade.isValid() || e.dataValidade < agora))
        falha(QStringLiteral("Data de Validade(") + data(e.dataValidade.date()) +
                  QStringLiteral(") inválida!!"),
              20);
}

// Applies to yield requests from origin D, except for operation RE; the test itself is shared with
// raw-material returns.
void ValidacaoEtiqueta::ordemIniciada() {
    if (e.utilizaRendimento && e.origemProcessoLinha == QLatin1String("D") &&
        e.operacaoProcessoTela != QLatin1String("RE"))
        exigeOrdemIniciada();
}

void ValidacaoEtiqueta::exigeOrdemIniciada() {
    if (!validouEtq)
        return;
    try {
        if (situacaoDaOrdem(m_conexao, e.idTabelaPcp) != QLatin1String("Iniciada"))
            falha(QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!"), 25);
    } catch (const std::exception& ex) {
        // An unreadable state is only logged and the label goes on, while an empty state from
        // situacaoDaOrdem is refused above.
        qCWarning(lcLabels).noquote() << "order state not read:" << ex.what();
    }
}

void ValidacaoEtiqueta::parametroRendimento() {
    if (!validouEtq || !e.utilizaRendimento || e.origemProcessoLinha != QLatin1String("D") ||
        e.producao != 1)
        return;
    bool temParametro = false;
    try {
        db::Query q(m_conexao);
        // Follows the product through its group and family to the raw materials of that family.
        // One row is enough to show that a parameter exists, so no value is read.
        q.add(QStringLiteral(
            "SELECT /*PRG #8214*/ 1   FROM zenta_ven.produto p,        zenta_pcp.grupo g,        "
            "zenta_pcp.familia f,        zenta_pcp.familia_materia_prima mp,        "
            "zenta_mat.material m,        zenta_ven.produto pmp  WHERE p.sequencial_produto = "
            ":sequencial_produto    AND p.id_grupo           = g.id_grupo    AND g.id_familia      "
            "   = f.id_familia    AND f.id_familia         = mp.id_familia    AND "
            "mp.codigo_material   = m.codigo_material    AND m.codigo_material    = "
            "pmp.codigo_material"));
        q.bind(QStringLiteral("sequencial_produto"), e.sequencialProduto);
        q.open();
        temParametro = !q.eof();
    } catch (const std::exception& ex) {
        qCWarning(lcLabels).noquote() << "yield parameters not read:" << ex.what();
        return;
    }
    if (!temParametro)
        falha(QStringLiteral("Rendimento ativado!!!") + CR + QStringLiteral("Produto ") +
                  e.codigoProduto.trimmed() +
                  QStringLiteral(" não possui \"parâmetro de rendimento\" cadastrado.") + CR +
                  QStringLiteral("Processo abortado!"),
              25);
}

void ValidacaoEtiqueta::rastreioOrigem() {
    if (!validouEtq || nulo(e.idRastreioOrigem))
        return;
    const TRastreioOrigem r = BuscarRastreioOrigem(e.idRastreioOrigem.toDouble());
    // Only an origin measured in KG, in upper or lower case, is tested; other units pass.
    if (r.unidadeMedida.toUpper() != QLatin1String("KG"))
        return;
    // A return uses its own weight and other labels their net weight. Using up the balance exactly
    // is allowed: 25 kg against 25.0004 passes, and against 24.999 is refused.
    const bool insuficiente = e.etiquetaRetornoMateriaPrima
                                  ? gramas(r.saldoProduzir) < gramas(e.pesoRetornoMateriaPrima)
                                  : gramas(e.pesoLiquido) > gramas(r.saldoProduzir);
    if (insuficiente)
        falha(
            QStringLiteral("Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: ") +
                formata(r.pesoRecepcionado, 2, false) +
                QStringLiteral(" Kg, Quantidade Produzida ") + formata(r.pesoProduzido, 2, false) +
                QStringLiteral(" Kg. Ordem de Recebimento ") + TextoDoValor(r.idOrdemRecebimento) +
                QStringLiteral(" de ") + data(r.dataRecebimento.date()) +
                QStringLiteral(" ID. Rastreio: ") + TextoDoValor(r.idRastreioOrigem),
            18);
}

void ValidacaoEtiqueta::saldoRetornoMateriaPrima() {
    // Checked even after another failure: the operator learns both.
    if (!e.etiquetaRetornoMateriaPrima)
        return;
    double saldo = 0;
    try {
        db::Query q(m_conexao);
        q.add(QStringLiteral("SELECT Z.*"));
        q.add(QStringLiteral("FROM ("));
        q.add(QStringLiteral("SELECT T.ID_ORDEM_PRODUCAO"));
        q.add(QStringLiteral(",T.PESO_ENTRADA"));
        // The entry weights are summed per production order in the inner query before the returns
        // are joined; in one single join each return row would repeat the entry weights and
        // inflate the sum. The left join and NVL keep an order without returns, with its full
        // entry as balance.
        q.add(QStringLiteral(",T.PESO_ENTRADA - NVL(SUM(EDR.PESO_RETORNO),0) SALDO_RETORNO"));
        q.add(QStringLiteral("FROM ("));
        q.add(QStringLiteral("SELECT OP.ID_ORDEM_PRODUCAO"));
        q.add(QStringLiteral(",SUM(PD.PESO) PESO_ENTRADA"));
        q.add(QStringLiteral("FROM ZENTA_PEC.PESAGEM_DESOSSA PD"));
        q.add(QStringLiteral(",ZENTA_PCP.ORDEM_PRODUCAO OP"));
        q.add(QStringLiteral(",ZENTA_VEN.PRODUTO P"));
        q.add(QStringLiteral(",ZENTA_PCP.PARAMETROS_PRODUTO_RETORNO PPR"));
        q.add(QStringLiteral(",ZENTA_PCP.PARAMETROS PR"));
        q.add(QStringLiteral(",ZENTA_PCP.TABELA_PCP T"));
        q.add(QStringLiteral("WHERE PD.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO"));
        q.add(QStringLiteral("AND PD.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO"));
        q.add(QStringLiteral("AND P.TIPO_PECA      = PPR.TIPO_PECA_RETORNO"));
        q.add(QStringLiteral("AND OP.ID_TABELA_PCP = :ID_TABELA_PCP"));
        q.add(QStringLiteral("AND PR.ID_PARAMETROS = PPR.ID_PARAMETROS"));
        q.add(QStringLiteral("AND PR.CODIGO_EMPRESA = T.CODIGO_EMPRESA"));
        q.add(QStringLiteral("AND T.ID_TABELA_PCP   = OP.ID_TABELA_PCP"));
        q.add(QStringLiteral("AND PPR.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"));
        q.add(QStringLiteral("GROUP BY OP.ID_ORDEM_PRODUCAO"));
        q.add(QStringLiteral(") T LEFT JOIN ZENTA_PEC.ENTRADA_DESOSSA_RETORNO EDR"));
        q.add(QStringLiteral("ON EDR.ID_ORDEM_PRODUCAO = T.ID_ORDEM_PRODUCAO"));
        q.add(QStringLiteral("GROUP BY T.ID_ORDEM_PRODUCAO"));
        q.add(QStringLiteral(",T.PESO_ENTRADA"));
        // The largest balance comes first and only that row is read, so one production order must
        // hold enough by itself: with balances of 40 and 15, a return of 50 is refused.
        q.add(QStringLiteral(") Z ORDER BY SALDO_RETORNO DESC"));
        q.bind(QStringLiteral("ID_TABELA_PCP"), numeroOuNulo(e.idTabelaPcp));
        q.bind(QStringLiteral("SEQUENCIAL_PRODUTO"), e.sequencialProduto);
        q.open();
        if (q.eof())
            return;
        saldo = q.value(QStringLiteral("SALDO_RETORNO")).toDouble();
    } catch (const std::exception& ex) {
        qCWarning(lcLabels).noquote() << "raw-material return balance not read:" << ex.what();
        return;
    }
    // Compared to the gram, so a return that uses up the balance exactly passes. The message gives
    // the shortfall, not the balance: a return of 50 against 40 reports 10,000Kg.
    if (gramas(saldo) - gramas(e.pesoRetornoMateriaPrima) < 0)
        falha(QStringLiteral("Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta "
                             "operação é necessário que exista ao menos ") +
                  formata(e.pesoRetornoMateriaPrima - saldo, 3, true) +
                  QStringLiteral("Kg lançados na Entrada da Produção !"),
              25);
}

} // namespace zenta::labels
