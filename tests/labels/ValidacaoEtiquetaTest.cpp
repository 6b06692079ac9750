// The checks of a label against the production records (both engines), and a validated label
// run printed to the printer simulator.

#include "DbFixture.h"
#include "ImpressoraSimulada.h"
#include "db/Query.h"
#include "labels/GeraEtiquetaTesteira.h"
#include "labels/RastreioOrigem.h"
#include "labels/ValidarDadosEtiqueta.h"

#include <QThreadPool>
#include <gtest/gtest.h>
#include <mutex>

using namespace zenta;
using namespace zenta::labels;
using test::executa;

namespace {

// Separates the lines of the expected messages. It stands above kExpirada and kCasos because
// namespace-scope objects of one file are built in order of definition, and kCasos joins its texts
// with it at start-up.
const QString CR = QStringLiteral("\r");

// One call of the message callback: the text and the number that came with it. The defaults, empty
// text and 0, also stand for "no message" when a test reads past the end of an empty list.
struct Mensagem {
    QString texto;
    int fonte = 0;
};

// The return value of a check together with the messages in the order they were raised, so a test
// can tell a silent refusal from an explained one.
struct Resultado {
    bool passou = false;
    QList<Mensagem> mensagens;
};

// Reads the first column of the first row. An empty result gives a null QVariant, which the
// callers' toString() and toInt() turn into an empty string or 0 instead of an error.
QVariant valor(const QString& sql) {
    db::Query q;
    q.add(sql);
    q.open();
    return q.eof() ? QVariant() : q.value(0);
}

// Today shifted by a number of days, in the day/month/year form the messages use: hoje(-1) is
// yesterday, hoje(5) the last day of the stock horizon.
QString hoje(int dias = 0) {
    return QDate::currentDate().addDays(dias).toString(QStringLiteral("dd/MM/yyyy"));
}

// Order 1 of line 1 with item 11 of product 1001 (100 kg, open), lot "55", the product in
// language 1, stock dated up to 5 days ahead, and a traced reception item 1 of 100.3 kg of
// which 90.2 kg have been produced.
class ValidacaoEtiquetaTest : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A skip raised in the base set-up only leaves that function, so without this return the
        // inserts below would still run for a skipped test.
        if (IsSkipped())
            return;
        // Boxes 901 and 902 carry the traced origin's balance, 100.3 - 90.2 = 10.1 kg. Neither
        // names an item, and 902 belongs to order 2, so item 11 starts with no boxes and a
        // produced quantity of 0. A box tied to item 11 here would shift the closing and counting
        // tests.
        for (const char* sql : {
                 "INSERT INTO ZENTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'F')",
                 "INSERT INTO ZENTA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, "
                 "DESCRICAO, CODIGO_FABRICA, TIPO_PROCESSO) VALUES (1, 1, 'L', 7, 'D')",
                 "INSERT INTO ZENTA_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, "
                 "ID_LINHA_PRODUCAO) VALUES (1, 1, 1)",
                 "INSERT INTO ZENTA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO) VALUES (1, 'M')",
                 "INSERT INTO ZENTA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
                 "CODIGO_ALMOXARIFADO, CODIGO_UNIDADE_MEDIDA, ID_GRUPO, CODIGO_MATERIAL) VALUES "
                 "(1, 1001, 'Picanha', 10, 'KG', 1, 1)",
                 "INSERT INTO ZENTA_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, ID_TABELA_PCP, "
                 "SEQUENCIAL_PRODUTO, SITUACAO, QUANTIDADE_PRODUZIR, TOLERANCIA, "
                 "QUANTIDADE_PRODUZIDA) "
                 "VALUES (11, 1, 1, 'A', 100, 0, 0)",
                 "INSERT INTO ZENTA_PCP.PARAMETRO_LOTE (ID_PARAMETRO_LOTE, NUMERO_LOTE) VALUES "
                 "(1, '55')",
                 "INSERT INTO ZENTA_VEN.PRODUTO_PCP (SEQUENCIAL_PRODUTO, ID_IDIOMA, DESCRICAO) "
                 "VALUES (1, 1, 'Picanha')",
                 "INSERT INTO ZENTA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA) "
                 "VALUES (10, 1)",
                 "INSERT INTO ZENTA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, "
                 "DIAS_FUTUROS_ESTOQUE) VALUES (1, 5)",
                 "INSERT INTO ZENTA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, DATA_RECEPCAO) "
                 "VALUES (3, SYSDATE)",
                 "INSERT INTO ZENTA_PCP.RECEPCAO_ITEM_RASTREADO (ID_RECEPCAO_ITEM_RASTREADO, "
                 "ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO) VALUES (1, 3, 1)",
                 "INSERT INTO ZENTA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, SEQUENCIAL_PRODUTO, PESO, "
                 "ID_ITEM_RECEPCAO_PRODUTO, ID_RASTREIO_ORIGEM) VALUES (901, 1, 100.3, 1, 1)",
                 "INSERT INTO ZENTA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, SEQUENCIAL_PRODUTO, PESO, "
                 "ID_TABELA_PCP, ID_RASTREIO_ORIGEM) VALUES (902, 1, 90.2, 2, 1)",
             })
            executa(QString::fromUtf8(sql));
    }

    // A request every check passes with.
    static TEtiqueta pedido() {
        TEtiqueta e;
        e.validaTesteira = true;
        e.qtdEtiquetas = 1;
        e.origemProcessoLinha = QStringLiteral("D");
        e.operacaoProcessoTela = QStringLiteral("PR");
        e.idLinhaProducao = 1;
        e.idTabelaPcp = 1;
        e.idItemTabelaPcp = 11;
        // Matches the row whose NUMERO_LOTE is the text '55'; the cases use 56 as the unknown lot.
        e.numeroLote = 55;
        e.sequencialProduto = 1;
        e.codigoProduto = QStringLiteral("1001");
        // With "P" the generic-order test adds up weights; with "U" it counts boxes.
        e.unidadeMedidaProduto = QStringLiteral("P");
        // The piece limits in the cases are set around this 10: a minimum of 11 and a maximum of 9
        // refuse, and 10 for both passes.
        e.qtdPC = 10;
        // More than the 10.1 kg left on traced origin 1, so a case that merely names that origin
        // is refused for lack of balance.
        e.pesoLiquido = 12.5;
        // PRODUTO_PCP has a description of the product in language 1 alone; 2 and 9 are the
        // languages without one.
        e.idIdioma = 1;
        e.dataProducao = QDate::currentDate().startOfDay();
        e.dataValidade = QDate::currentDate().addDays(30).startOfDay();
        return e;
    }

    // Runs the checks once on the calling thread and collects what they say. The callback holds r
    // by reference, which works because the validator is a local that ends with this call.
    static Resultado valida(const TEtiqueta& e) {
        Resultado r;
        ValidacaoEtiqueta v(e, QStringLiteral("data_base"), [&r](const QString& t, int fonte) {
            r.mensagens.append({t, fonte});
        });
        r.passou = v.ValidarDadosEtiqueta();
        return r;
    }

    // Reads the item's status back from the table, since a check can change it: on a generic order
    // it may move from 'A' to 'C'. A missing row gives an empty string.
    static QString situacaoDoItem() {
        return valor(QStringLiteral("SELECT SITUACAO FROM ZENTA_PCP.ITEM_TABELA_PCP WHERE "
                                    "ID_ITEM_TABELA_PCP = 11"))
            .toString();
    }
};

// One row of the table test: what to change in the passing request and in the database, and the
// single message that must follow. Rows are written as aggregates, so the order of the fields
// matters, and a fonte left out stays 0.
struct Caso {
    const char* nome;
    // Applied to a fresh pedido(), so a case states just its difference from a request that
    // passes.
    std::function<void(TEtiqueta&)> muda;
    QStringList sql;  // run before the check, rolled back after it
    QString mensagem; // empty: the label passes
    // Stays 0 for a passing case, which equals the default Mensagem the test compares with when
    // nothing was raised.
    int fonte = 0;
};

// A re-entry on which every check it skips would refuse.
void tudoErrado(TEtiqueta& e) {
    // "RE" is the operation that makes the checks below be skipped. The reprocessing case
    // overwrites it with "RP" after this function has run, so it must not be set again later.
    e.operacaoProcessoTela = QStringLiteral("RE");
    e.idTabelaPcp = 99;
    e.numeroLote = 56;
    e.codigoProduto = QStringLiteral(" ");
    // Breaks two rules at once: the pieces must not be zero, and they fall short of the minimum of
    // 5 set below.
    e.qtdPC = 0;
    e.validaTara = true;
    e.tara = -1;
    e.validaPeso = true;
    // Fails the zero-weight check and, with the minimum of 1 set further down, the weight range as
    // well.
    e.pesoLiquido = 0;
    e.validaQtdMinima = true;
    e.qtdPcMinima = 5;
    e.validaIdiomaProduto = true;
    e.idIdioma = 9;
    e.validaPesoMinimoMaximo = true;
    e.pesoMinimo = 1;
    // The expiry date is left valid on purpose: that check still applies to a re-entry, and a bad
    // date would make the skipping cases fail.
    e.OrdemProducaoGenerica = true;
}

// The refusal of a label that expired yesterday, shared by the table and the later tests. It is
// worked out once at start-up and must come before kCasos, which copies it.
const QString kExpirada =
    QStringLiteral("Data de Validade(") + hoje(-1) + QStringLiteral(") inválida!!");

// The rows run in this order within one test, each in its own rolled-back transaction. The UPDATE
// statements need no WHERE because the fixture holds a single row in each table they touch. An
// empty message means the label must pass.
const QList<Caso> kCasos{
    {"EverythingInOrderPasses", [](TEtiqueta&) {}, {}, {}},
    {"UnknownOrder",
     [](TEtiqueta& e) { e.idTabelaPcp = 99; },
     {},
     QStringLiteral("Ordem de Produção não informada!") + CR +
         QStringLiteral("É necessário Informar!"),
     24},
    {"EmptyOrder",
     [](TEtiqueta& e) { e.idTabelaPcp = QVariant(); },
     {},
     QStringLiteral("Ordem de Produção não informada!") + CR +
         QStringLiteral("É necessário Informar!"),
     24},
    {"UnknownLot",
     [](TEtiqueta& e) { e.numeroLote = 56; },
     {},
     QStringLiteral("Informe o Lote!"),
     35},
    {"BlankProduct",
     [](TEtiqueta& e) { e.codigoProduto = QStringLiteral("  "); },
     {},
     QStringLiteral("Informe o Produto!"),
     35},
    {"NoPieces",
     [](TEtiqueta& e) { e.qtdPC = 0; },
     {},
     QStringLiteral("Informe a Quantidade de Peças!"),
     35},
    {"NegativeTare",
     [](TEtiqueta& e) {
         // The sign is checked only under this flag; the next case has the same negative tare
         // without it and passes.
         e.validaTara = true;
         e.tara = -0.1;
     },
     {},
     QStringLiteral("Tara inválida, não pode ser negativa!"),
     30},
    {"NegativeTareUnchecked", [](TEtiqueta& e) { e.tara = -0.1; }, {}, {}},
    {"ZeroWeight",
     [](TEtiqueta& e) {
         // The weight check is optional too: the same zero weight passes in the following case,
         // where the flag stays off.
         e.validaPeso = true;
         e.pesoLiquido = 0;
     },
     {},
     QStringLiteral("Peso inválido!") + CR + QStringLiteral("Peso 0(zerado)!"),
     30},
    {"ZeroWeightUncheckedPasses", [](TEtiqueta& e) { e.pesoLiquido = 0; }, {}, {}},
    {"FewerPiecesThanTheMinimum",
     [](TEtiqueta& e) {
         // The request has 10 pieces, one short of 11. The message quotes the limit, not the
         // pieces entered.
         e.validaQtdMinima = true;
         e.qtdPcMinima = 11;
     },
     {},
     QStringLiteral("Quantidade inferior à quantidade mínima exigida para cada caixa!") + CR +
         QStringLiteral("( Mínimo: 11 )"),
     20},
    {"MorePiecesThanTheMaximum",
     [](TEtiqueta& e) {
         // One piece over: 10 against a maximum of 9.
         e.validaQtdMaxima = true;
         e.qtdPcMaxima = 9;
     },
     {},
     QStringLiteral("Quantidade superior à quantidade máxima permitida para cada caixa! "
                    "( Máximo: 9 )"),
     20},
    {"PiecesAtBothLimitsPass",
     [](TEtiqueta& e) {
         // Both limits are inclusive: 10 pieces pass a minimum and a maximum of 10.
         e.validaQtdMinima = e.validaQtdMaxima = true;
         e.qtdPcMinima = e.qtdPcMaxima = 10;
     },
     {},
     {}},
    {"PausedItem",
     [](TEtiqueta&) {},
     {QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET SITUACAO = 'P'")},
     QStringLiteral("Item em Pausa!"),
     35},
    {"ConcludedItem",
     [](TEtiqueta&) {},
     {QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET SITUACAO = 'C'")},
     QStringLiteral("Item já concluído!"),
     35},
    {"ManualProductionOfTheItem",
     [](TEtiqueta&) {},
     {QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET QUANTIDADE_PRODUZIDA = 2")},
     QStringLiteral("Operação não permitida! Já existe lançamento de produção manual para este "
                    "produto 1001 e OP 1 !"),
     18},
    {"LanguageWithoutDescription",
     [](TEtiqueta& e) {
         // The product exists but has no PRODUTO_PCP row for language 2, so the lookup finds
         // nothing.
         e.validaIdiomaProduto = true;
         e.idIdioma = 2;
     },
     {},
     QStringLiteral("Idioma não cadastrado para o produto selecionado!"),
     20},
    {"LanguageWithDescription", [](TEtiqueta& e) { e.validaIdiomaProduto = true; }, {}, {}},
    // A language is a value, never statement text.
    {"LanguageTextIsNotSql",
     [](TEtiqueta& e) {
         // Spliced into a statement, this text would make the condition true for the fixture's row
         // and the label would pass. The refusal shows that it was compared as a value.
         e.validaIdiomaProduto = true;
         e.idIdioma = QStringLiteral("2 OR 1 = 1");
     },
     {},
     QStringLiteral("Idioma não cadastrado para o produto selecionado!"),
     20},
    {"WeightOutOfRange",
     [](TEtiqueta& e) {
         // 12.5 kg lies under the minimum of 13. The message shows both limits with three decimals
         // and a decimal comma, so 20.25 becomes 20,250.
         e.validaPesoMinimoMaximo = true;
         e.pesoMinimo = 13;
         e.pesoMaximo = 20.25;
     },
     {},
     QStringLiteral("Peso inválido!") + CR +
         QStringLiteral("Deve estar entre 13,000 Kg e 20,250 Kg"),
     23},
    {"WeightAtTheLimitsPasses",
     [](TEtiqueta& e) {
         // The range includes its ends: 12.5 kg passes when both limits are 12.5.
         e.validaPesoMinimoMaximo = true;
         e.pesoMinimo = e.pesoMaximo = 12.5;
     },
     {},
     {}},
    {"ReEntrySkipsTheOrderChecks",
     tudoErrado,
     {QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET SITUACAO = 'P'")},
     {}},
    {"ReprocessingSkipsTheOrderChecks",
     [](TEtiqueta& e) {
         // The order matters: tudoErrado sets "RE", and the next line replaces it with the
         // operation under test.
         tudoErrado(e);
         e.operacaoProcessoTela = QStringLiteral("RP");
     },
     {},
     {}},
    {"ReEntryStillChecksExpiry",
     [](TEtiqueta& e) {
         // Everything a re-entry skips is wrong here as well, yet the one message is the expiry
         // one, so none of the skipped checks speaks up before it.
         tudoErrado(e);
         e.dataValidade = QDate::currentDate().addDays(-1).startOfDay();
     },
     {},
     kExpirada,
     20},
    {"FactoryLineWithoutFactoryCode",
     [](TEtiqueta& e) {
         e.origemProcessoLinha = QStringLiteral("T");
         e.imprimeCodigoFabricaCodBar = true;
     },
     {},
     QStringLiteral("É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de "
                    "Produção! Linha código => 1"),
     20},
    {"FactoryLineWithFactoryCodeSkipsOrderAndLot",
     [](TEtiqueta& e) {
         // With the factory code filled in, the same kind of line passes although order 99 and lot
         // 56 do not exist: neither is looked at for it.
         e.origemProcessoLinha = QStringLiteral("T");
         e.imprimeCodigoFabricaCodBar = true;
         e.codigoFabricaCodBar = QStringLiteral("7");
         e.idTabelaPcp = 99;
         e.numeroLote = 56;
     },
     {},
     {}},
    {"ExpiredAnHourAgoWithoutTheDateFlag",
     [](TEtiqueta& e) { e.dataValidade = QDateTime::currentDateTime().addSecs(-3600); },
     {},
     QStringLiteral("Data de Validade(") + hoje(QTime::currentTime().hour() == 0 ? -1 : 0) +
         QStringLiteral(") inválida!!"),
     20},
    {"ProductionBeyondTheStockHorizon",
     [](TEtiqueta& e) {
         // The fixture allows 5 days ahead, so 6 is the first refused day. The message gives both
         // the date asked for and the last one possible.
         e.validarDataValidade = true;
         e.dataProducao = QDate::currentDate().addDays(6).startOfDay();
     },
     {},
     QStringLiteral("Data de Produção(") + hoje(6) + QStringLiteral(") inválida!!") + CR +
         QStringLiteral("A maior data possível setada nos parâmetros de Materiais (parâmetro "
                        "\"Dias Futuro Estoque\") é ") +
         hoje(5) + QStringLiteral(".") + CR +
         QStringLiteral("Altere o parâmetro ou modifique a data de produção na Ordem de "
                        "Produção."),
     20},
    {"ProductionOnTheLastDayOfTheHorizon",
     [](TEtiqueta& e) {
         // The horizon is compared by day: 23 hours into the fifth day still passes, where a
         // comparison with that day's midnight would refuse it.
         e.validarDataValidade = true;
         e.dataProducao = QDate::currentDate().addDays(5).startOfDay().addSecs(23 * 3600);
     },
     {},
     {}},
    {"YieldNeedsTheOrderStarted",
     [](TEtiqueta& e) { e.utilizaRendimento = true; },
     {},
     QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!"),
     25},
    {"YieldOnAReEntryDoesNotNeedTheOrderStarted",
     [](TEtiqueta& e) {
         // Same yield flag and still no start recorded for the order, but the operation "RE" lifts
         // the requirement.
         e.utilizaRendimento = true;
         e.operacaoProcessoTela = QStringLiteral("RE");
     },
     {},
     {}},
    {"YieldNeedsTheProductsParameters",
     [](TEtiqueta& e) {
         // The inserted history row has a start and no end, which gets the request past the "not
         // started" refusal and on to the product's yield parameters.
         e.utilizaRendimento = true;
         e.producao = 1;
     },
     {QStringLiteral("INSERT INTO ZENTA_PCP.HISTORICO_HORAS_TABELA_PCP "
                     "(ID_HISTORICO_HORAS_TABELA_PCP, ID_TABELA_PCP, DATA_INICIO) VALUES "
                     "(1, 1, SYSDATE)")},
     QStringLiteral("Rendimento ativado!!!") + CR +
         QStringLiteral("Produto 1001 não possui \"parâmetro de rendimento\" cadastrado.") + CR +
         QStringLiteral("Processo abortado!"),
     25},
    {"YieldWithParametersPasses",
     [](TEtiqueta& e) {
         // The inserted rows complete a chain from the product to its parameters: its group 1
         // belongs to family 1, and that family lists material 1, the product's own. The previous
         // case lacks these rows and is refused.
         e.utilizaRendimento = true;
         e.producao = 1;
     },
     {QStringLiteral("INSERT INTO ZENTA_PCP.HISTORICO_HORAS_TABELA_PCP "
                     "(ID_HISTORICO_HORAS_TABELA_PCP, ID_TABELA_PCP, DATA_INICIO) VALUES "
                     "(1, 1, SYSDATE)"),
      QStringLiteral("INSERT INTO ZENTA_PCP.FAMILIA (ID_FAMILIA) VALUES (1)"),
      QStringLiteral("INSERT INTO ZENTA_PCP.GRUPO (ID_GRUPO, ID_FAMILIA) VALUES (1, 1)"),
      QStringLiteral("INSERT INTO ZENTA_PCP.FAMILIA_MATERIA_PRIMA (ID_FAMILIA_MATERIA_PRIMA, "
                     "ID_FAMILIA, CODIGO_MATERIAL) VALUES (1, 1, 1)")},
     {}},
    {"NoRawMaterialForTraceablePieces",
     [](TEtiqueta& e) { e.validaPcPrdRastreabilidade = true; },
     {},
     QStringLiteral("Rastreabilidade Ativada para esta OP!") + CR + CR +
         QStringLiteral("Quantidade de Peças informada (10) ultrapassou a quantidade restante "
                        "possível(0) em Relação a Matéria Prima que Entrou na Produção!"),
     18},
    {"TracedOriginShortOfWeight",
     [](TEtiqueta& e) { e.idRastreioOrigem = 1; },
     {},
     QStringLiteral("Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: 100,30 "
                    "Kg, Quantidade Produzida 90,20 Kg. Ordem de Recebimento 3 de ") +
         hoje() + QStringLiteral(" ID. Rastreio: 1"),
     18},
    {"TracedOriginUsedUpExactly",
     [](TEtiqueta& e) {
         // Uses up the balance exactly. In plain doubles 100.3 - 90.2 comes out a hair below 10.1,
         // so this case also guards against an exact fit being refused over a rounding error.
         e.idRastreioOrigem = 1;
         e.pesoLiquido = 10.1;
     },
     {},
     {}},
    {"TracedOriginInLowerCaseKg",
     [](TEtiqueta& e) { e.idRastreioOrigem = 1; },
     {QStringLiteral("UPDATE ZENTA_VEN.PRODUTO SET CODIGO_UNIDADE_MEDIDA = 'kg'")},
     QStringLiteral("Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: 100,30 "
                    "Kg, Quantidade Produzida 90,20 Kg. Ordem de Recebimento 3 de ") +
         hoje() + QStringLiteral(" ID. Rastreio: 1"),
     18},
    {"TracedOriginInUnitsIsNotCompared",
     [](TEtiqueta& e) { e.idRastreioOrigem = 1; },
     {QStringLiteral("UPDATE ZENTA_VEN.PRODUTO SET CODIGO_UNIDADE_MEDIDA = 'UN'")},
     {}},
    {"IgnoredReceptionIsNotCompared",
     [](TEtiqueta& e) { e.idRastreioOrigem = 1; },
     {QStringLiteral("UPDATE ZENTA_PCP.RECEPCAO_ITEM_RASTREADO SET IGNORAR_RECEPCAO = 1")},
     {}},
};

// Adds nothing to the fixture. It gives the check tests a suite of their own, apart from the
// printing tests that build on the same base.
class ChecagemEtiqueta : public ValidacaoEtiquetaTest {};

// Walks the whole table in one test, so the fixture is loaded once per engine and each case undoes
// its own changes.
TEST_P(ChecagemEtiqueta, EachCheckRefusesWithItsMessageOrPasses) {
    for (const Caso& c : kCasos) {
        // Adds the case's name to any failure in the loop body; without it a failure would not
        // tell which row of the table it came from.
        SCOPED_TRACE(c.nome);
        db::Transaction desfaz(database()); // rolled back: every case starts from the fixture
        for (const QString& sql : c.sql)
            executa(sql);
        // Built anew for each row, so changes made by one case cannot leak into the next.
        TEtiqueta e = pedido();
        c.muda(e);
        const Resultado r = valida(e);
        EXPECT_EQ(r.passou, c.mensagem.isEmpty());
        // At most one message, even where several rules are broken. A failure here leaves the
        // whole test, so the remaining cases do not run.
        ASSERT_LE(r.mensagens.size(), 1);
        // value(0) gives a default Mensagem when the list is empty, so passing cases need no
        // branch: they compare empty text here and 0 below. The conversion to std::string makes a
        // mismatch print as readable text.
        EXPECT_EQ(r.mensagens.value(0).texto.toStdString(), c.mensagem.toStdString());
        EXPECT_EQ(r.mensagens.value(0).fonte, c.fonte);
    }
}

TEST_P(ChecagemEtiqueta, TheTracedOriginsBalanceIsReadFromItsBoxes) {
    TRastreioOrigem r = BuscarRastreioOrigem(1);
    EXPECT_EQ(r.idRastreioOrigem, 1);
    EXPECT_EQ(r.idOrdemRecebimento, 3);
    // The reception was inserted with SYSDATE, which carries a time of day, so only the date is
    // compared.
    EXPECT_EQ(r.dataRecebimento.date(), QDate::currentDate());
    EXPECT_NEAR(r.pesoRecepcionado, 100.3, 1e-9);
    EXPECT_NEAR(r.pesoProduzido, 90.2, 1e-9);
    // Received minus produced: 100.3 - 90.2. The tolerance absorbs the binary rounding of these
    // decimals.
    EXPECT_NEAR(r.saldoProduzir, 10.1, 1e-9);
    EXPECT_EQ(r.unidadeMedida, QStringLiteral("KG"));
    // Returns and boxes outside an order are not production.
    executa(QStringLiteral("INSERT INTO ZENTA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, "
                           "SEQUENCIAL_PRODUTO, PESO, ID_TABELA_PCP, ID_RASTREIO_ORIGEM, "
                           "ID_ITEM_LOTE_DEVOLUCAO) VALUES (903, 1, 5, 2, 1, 1), "
                           "(904, 1, 5, NULL, 1, NULL)"));
    // Box 903 has an order but is marked as a return, and 904 has no order. Counting one of them
    // would leave 5.1 kg, counting both 0.1 kg.
    EXPECT_NEAR(BuscarRastreioOrigem(1).saldoProduzir, 10.1, 1e-9);
    // An origin that does not exist yields a zero balance and an empty unit, not an error.
    const TRastreioOrigem nenhum = BuscarRastreioOrigem(2);
    EXPECT_EQ(nenhum.saldoProduzir, 0);
    EXPECT_TRUE(nenhum.unidadeMedida.isEmpty());
}

// A generic order's item closes once the label would take it past its quantity (tolerance
// included): up to the quantity exactly it stays open.
TEST_P(ChecagemEtiqueta, AGenericOrdersItemClosesOnlyPastItsQuantity) {
    executa(QStringLiteral(
        "UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET QUANTIDADE_PRODUZIR = 20, TOLERANCIA = "
        "10"));
    // These two boxes name item 11 and weigh 4.4 + 5.1 = 9.5 kg, the weight already used when the
    // label is checked. The fixture's own boxes name no item and do not count.
    executa(QStringLiteral("INSERT INTO ZENTA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, "
                           "SEQUENCIAL_PRODUTO, PESO, ID_TABELA_PCP, ID_ITEM_TABELA_PCP) VALUES "
                           "(1, 1, 4.4, 1, 11), (2, 1, 5.1, 1, 11)"));
    TEtiqueta e = pedido();
    e.OrdemProducaoGenerica = true;
    e.pesoLiquido = 12.5; // 9.5 + 12.5 = 22 = 20 + 10%
    EXPECT_TRUE(valida(e).passou);
    EXPECT_EQ(situacaoDoItem(), QStringLiteral("A"));
    // One gram more: 9.5 + 12.501 = 22.001, past the limit of 22, so the item closes.
    e.pesoLiquido = 12.501;
    EXPECT_TRUE(valida(e).passou) << "an ordinary label that closes the item passes";
    EXPECT_EQ(situacaoDoItem(), QStringLiteral("C"));

    // Counted in boxes: two boxes so far, 2.2 to produce.
    executa(QStringLiteral(
        "UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET SITUACAO = 'A', QUANTIDADE_PRODUZIR = 2"));
    // The tolerance is still 10%, so the limit is 2 + 10% = 2.2 boxes. This label would be the
    // third box, and 3 exceeds 2.2. The status was put back to 'A' first because a concluded item
    // is refused outright.
    e.unidadeMedidaProduto = QStringLiteral("U");
    EXPECT_TRUE(valida(e).passou);
    EXPECT_EQ(situacaoDoItem(), QStringLiteral("C"));
    executa(QStringLiteral(
        "UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET SITUACAO = 'A', QUANTIDADE_PRODUZIR = 3, "
        "TOLERANCIA = 0"));
    // The label is again the third box, now against exactly 3 with no tolerance, so the item stays
    // open.
    EXPECT_TRUE(valida(e).passou);
    EXPECT_EQ(situacaoDoItem(), QStringLiteral("A"));

    // Sums of decimals are compared to the gram: 0.1 + 0.2 uses up 0.3 exactly.
    executa(QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET QUANTIDADE_PRODUZIR = 0.3"));
    // Two boxes of 0.05 kg make the 0.1. In doubles 0.1 + 0.2 is slightly more than 0.3, so an
    // unrounded comparison would close the item here.
    executa(QStringLiteral("UPDATE ZENTA_PCP.LOTE_ENTRADA SET PESO = 0.05 WHERE ID_LOTE_ENTRADA "
                           "IN (1, 2)"));
    e.unidadeMedidaProduto = QStringLiteral("P");
    e.pesoLiquido = 0.2;
    EXPECT_TRUE(valida(e).passou);
    EXPECT_EQ(situacaoDoItem(), QStringLiteral("A"));

    // A raw-material return that takes the item past its quantity closes it and is refused.
    e.unidadeMedidaProduto = QStringLiteral("P");
    // The 0.2 kg label fits exactly, as just shown, so it is the 1 kg return that takes the item
    // past 0.3 kg.
    e.etiquetaRetornoMateriaPrima = true;
    e.pesoRetornoMateriaPrima = 1;
    executa(QStringLiteral("INSERT INTO ZENTA_PCP.HISTORICO_HORAS_TABELA_PCP "
                           "(ID_HISTORICO_HORAS_TABELA_PCP, ID_TABELA_PCP, DATA_INICIO) VALUES "
                           "(1, 1, SYSDATE)"));
    // The history row inserted above marks the order as started. Without it the return would raise
    // the "not started" message, and the list would not hold just the one expected below.
    const Resultado r = valida(e);
    EXPECT_FALSE(r.passou);
    ASSERT_EQ(r.mensagens.size(), 1);
    EXPECT_EQ(
        r.mensagens[0].texto,
        QStringLiteral("Peso do retorno Matéria-Prima, ultrapassou o item programado na OP!"));
    EXPECT_EQ(r.mensagens[0].fonte, 35);
    // The item is closed even though the label was refused, so a refusal does not mean that the
    // check left the database untouched.
    EXPECT_EQ(situacaoDoItem(), QStringLiteral("C"));
}

// A raw-material return needs the order started and enough deboned weight of the returned
// piece type not yet returned; its balance is checked even after another refusal.
TEST_P(ChecagemEtiqueta, ARawMaterialReturnNeedsItsBalance) {
    // Product 2 is of piece type 'MC', which the parameters name as the return type for product 1.
    // Production record 1 has 20 + 10 = 30 kg deboned and 20 + 5 = 25 kg returned, leaving 5;
    // record 2 has 4 kg and no returns.
    for (const char* sql : {
             "INSERT INTO ZENTA_PCP.PARAMETROS (CODIGO_EMPRESA, ID_PARAMETROS) VALUES (1, 1)",
             "INSERT INTO ZENTA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
             "TIPO_PECA) VALUES (2, 2002, 'Meia carcaça', 'MC')",
             "INSERT INTO ZENTA_PCP.PARAMETROS_PRODUTO_RETORNO (ID_PARAMETROS_PRODUTO_RETORNO, "
             "ID_PARAMETROS, SEQUENCIAL_PRODUTO, TIPO_PECA_RETORNO) VALUES (1, 1, 1, 'MC')",
             "INSERT INTO ZENTA_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, ID_TABELA_PCP) VALUES "
             "(1, 1), (2, 1)",
             "INSERT INTO ZENTA_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO, "
             "SEQUENCIAL_PRODUTO, PESO) VALUES (1, 1, 2, 20), (2, 1, 2, 10), (3, 2, 2, 4)",
             "INSERT INTO ZENTA_PEC.ENTRADA_DESOSSA_RETORNO (ID_ENTRADA_DESOSSA_RETORNO, "
             "ID_ORDEM_PRODUCAO, PESO_RETORNO) VALUES (1, 1, 20), (2, 1, 5)",
         })
        executa(QString::fromUtf8(sql));
    TEtiqueta e = pedido();
    e.etiquetaRetornoMateriaPrima = true;
    e.pesoRetornoMateriaPrima = 5; // the larger balance is production record 1's: 30 - 25
    const QString ordemParada =
        QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!");
    // No start is recorded yet, so the return is refused. There is one message and not two because
    // the 5 kg asked for are covered by the balance.
    Resultado r = valida(e);
    ASSERT_EQ(r.mensagens.size(), 1);
    EXPECT_EQ(r.mensagens[0].texto, ordemParada);
    EXPECT_EQ(r.mensagens[0].fonte, 25);

    executa(QStringLiteral("INSERT INTO ZENTA_PCP.HISTORICO_HORAS_TABELA_PCP "
                           "(ID_HISTORICO_HORAS_TABELA_PCP, ID_TABELA_PCP, DATA_INICIO) VALUES "
                           "(1, 1, SYSDATE)"));
    // A return equal to the balance passes, 5 kg out of 5. Record 2 alone, with its 4 kg, would
    // not cover it.
    EXPECT_TRUE(valida(e).passou);

    // The message asks for what is lacking, not for the total: 1250.5 - 5 = 1245.5, written
    // 1.245,500.
    e.pesoRetornoMateriaPrima = 1250.5;
    e.dataValidade = QDate::currentDate().addDays(-1).startOfDay();
    r = valida(e);
    EXPECT_FALSE(r.passou);
    // The expired date comes first and the balance second: the earlier refusal does not stop the
    // balance check. The size is asserted because the lines below index the list.
    ASSERT_EQ(r.mensagens.size(), 2);
    EXPECT_EQ(r.mensagens[0].texto, kExpirada);
    EXPECT_EQ(r.mensagens[1].texto,
              QStringLiteral("Atenção! Não há saldo para realizar o Retorno de Estoque. Para "
                             "esta operação é necessário que exista ao menos 1.245,500Kg "
                             "lançados na Entrada da Produção !"));
    EXPECT_EQ(r.mensagens[1].fonte, 25);
}

// Supplies the engines as the parameter of the TEST_P suite; tests of this kind run only through
// such an instantiation.
ZENTA_ON_BOTH_ENGINES(ChecagemEtiqueta);

// A label window that keeps the messages.
class JanelaDeTeste : public JanelaEtiqueta {
public:
    // Runs the step at once on the calling thread. The tests have no window and run no event loop
    // that could pick it up later.
    void naJanela(const std::function<void()>& passo) override { passo(); }
    // Called while a label is processed on a pool thread, hence the lock. The font number is
    // dropped, as the direct checks above already cover it, and each message is expected to ask
    // for the error sound.
    void ExibirMensagemPadrao(const QString& mensagem, int, bool somErro) override {
        std::lock_guard lock(mutex);
        mensagens.append(mensagem);
        EXPECT_TRUE(somErro);
    }
    // Guards the appends to mensagens. The tests read the list without it, but only after roda()
    // has waited for the run to end.
    std::mutex mutex;
    QStringList mensagens;
};

// Validated runs of the label thread, printed to the printer simulator; every label is
// registered as a box of item 11.
class EtiquetaValidada : public ValidacaoEtiquetaTest {
protected:
    void SetUp() override {
        ValidacaoEtiquetaTest::SetUp();
        // Without a database there is nothing to print, and the layout insert below would fail.
        // The printer then stays null, which TearDown tolerates.
        if (IsSkipped())
            return;
        impressora = std::make_unique<test::ImpressoraSimulada>(QStringLiteral(ZENTA_SIM_DIR));
        // The layout's query hands back the box number it is given, and the template puts it in
        // place of the NUMERO_CAIXA mark. The printed bytes therefore show which label was sent.
        // Its id, 10, is the one roda() asks for.
        executa(QStringLiteral("INSERT INTO ZENTA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, "
                               "ATIVO, NOVO_LAYOUT, LAYOUT_ETIQUETA) VALUES (10, 'ZPL', 'select "
                               ":numero_caixa numero_caixa from dual', 1, 1, "
                               "'^XA^FD<<NUMERO_CAIXA>>^FS^XZ')"));
    }
    // The order matters: pool threads may still be using the printer and the database, so they are
    // waited for first, then the printer goes, and the base set-up is undone last.
    void TearDown() override {
        pool.waitForDone();
        impressora.reset();
        ValidacaoEtiquetaTest::TearDown();
    }

    // Completes a request for a full run (registering the box, layout 10, the simulated printer)
    // and blocks until it ends. The request is taken by value, so the caller's copy stays as
    // written.
    std::shared_ptr<ProcessoEtiqueta> roda(TEtiqueta e) {
        e.imprimeTesteira = true;
        e.geraLoteEntrada = true;
        e.idLayoutImpressao = 10;
        e.portaImpressora = impressora->alvo();
        auto processo = TGeraEtiquetaTesteira::CriarEtq(e, false, &janela, &pool);
        processo->espera();
        return processo;
    }

    // Counts the boxes registered for item 11. The fixture's two boxes name no item, so a test
    // starts from 0.
    static int caixas() {
        return valor(QStringLiteral("SELECT COUNT(*) FROM ZENTA_PCP.LOTE_ENTRADA WHERE "
                                    "ID_ITEM_TABELA_PCP = 11"))
            .toInt();
    }

    // Held by pointer because it is created in SetUp, after the skip check, and must be released
    // in TearDown before the base clean-up.
    std::unique_ptr<test::ImpressoraSimulada> impressora;
    JanelaDeTeste janela;
    // Declared last and so destroyed first: the pool's destructor waits for its threads, which may
    // still call the window declared above it.
    QThreadPool pool;
};

// A refused label is neither registered nor printed; a valid one is both.
TEST_P(EtiquetaValidada, TheThreadChecksBeforeRegisteringAndPrinting) {
    // CX1 and CX2 differ so that the printed bytes reveal which of the two labels got through.
    TEtiqueta vencida = pedido();
    vencida.numeroCaixa = QStringLiteral("CX1");
    vencida.dataValidade = QDate::currentDate().addDays(-1).startOfDay();
    auto p = roda(vencida);
    EXPECT_EQ(p->impressas(), 0);
    EXPECT_EQ(p->falhas(), 1) << "a refused label is not reported as printed";
    EXPECT_EQ(janela.mensagens, QStringList{kExpirada});
    EXPECT_EQ(caixas(), 0);

    TEtiqueta boa = pedido();
    boa.numeroCaixa = QStringLiteral("CX2");
    p = roda(boa);
    EXPECT_EQ(p->impressas(), 1);
    EXPECT_EQ(p->falhas(), 0);
    EXPECT_EQ(caixas(), 1);
    // The job may reach the simulator after the run has ended, so the test waits for it before
    // comparing the contents.
    ASSERT_TRUE(impressora->esperaTrabalhos(1));
    EXPECT_EQ(impressora->trabalhos(), QList<QByteArray>{QByteArrayLiteral("^XA^FDCX2^FS^XZ\r\n")})
        << "only the valid label reached the printer";
    // The list is not cleared between the runs, so this is still the expired label's message: the
    // valid one added none.
    EXPECT_EQ(janela.mensagens.size(), 1);
}

// Three heads entered the order: a return run of three labels of one piece each passes its
// first label, whose box leaves two pieces traceable, and stops at the second.
TEST_P(EtiquetaValidada, ARefusedReturnLabelEndsTheRun) {
    // The three weighings of material 1 are the heads that entered, and they set the 3 pieces that
    // can be traced. The history row marks the order as started, which a return requires.
    for (const char* sql : {
             "INSERT INTO ZENTA_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, ID_TABELA_PCP, "
             "ID_LINHA_PRODUCAO) VALUES (1, 1, 1)",
             "INSERT INTO ZENTA_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO, "
             "CODIGO_MATERIAL, PESO) VALUES (1, 1, 1, 30), (2, 1, 1, 30), (3, 1, 1, 30)",
             "INSERT INTO ZENTA_PCP.HISTORICO_HORAS_TABELA_PCP (ID_HISTORICO_HORAS_TABELA_PCP, "
             "ID_TABELA_PCP, DATA_INICIO) VALUES (1, 1, SYSDATE)",
         })
        executa(QString::fromUtf8(sql));
    TEtiqueta e = pedido();
    e.qtdEtiquetas = 3;
    e.qtdPC = 1;
    e.validaPcPrdRastreabilidade = true;
    e.etiquetaRetornoMateriaPrima = true;
    e.pesoRetornoMateriaPrima = 37.5;
    // The pieces are checked for the run as a whole, 1 piece x 3 labels = 3, which is why the
    // message below says 3 and not 1. The first label finds 3 of 3 left; its box takes one, and
    // the second finds 3 against 2.
    e.qtdeEtiquetaRetorno = 3;
    const auto p = roda(e);
    EXPECT_EQ(p->impressas(), 1);
    // One failure, not two: the third label is not tried once the second has been refused.
    EXPECT_EQ(p->falhas(), 1);
    EXPECT_EQ(caixas(), 1);
    EXPECT_EQ(janela.mensagens,
              QStringList{QStringLiteral("Rastreabilidade Ativada para esta OP!") + CR + CR +
                          QStringLiteral("Quantidade de Peças informada (3) ultrapassou a "
                                         "quantidade restante possível(2) em Relação a Matéria "
                                         "Prima que Entrou na Produção!")});
    EXPECT_TRUE(impressora->esperaTrabalhos(1));
    EXPECT_EQ(impressora->trabalhos().size(), 1);
}

ZENTA_ON_BOTH_ENGINES(EtiquetaValidada);

} // namespace
