#include "CasosDaPlanta.h"
#include "PlantaCaixa.h"
#include "db/DbError.h"
#include "station/CaixaInvalida.h"
#include "station/caixa/PassosCaixa.h"
#include "station/caixa/TextosErro.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

using namespace zenta;
using test::CaixaTest;
using test::executa;

namespace {

// One box with what the plant needs for it, and what the steps answer.
struct CasoErro {
    const char* nome;
    QStringList preparo; // statements run before the box
    QString caixa;
    Erro esperado;
};

QString caixaDe(const char* produto, const char* preEtiqueta, const char* pecas,
                const char* gramas) {
    return StringCaixa::monta(QString::fromLatin1(produto), QString::fromLatin1(preEtiqueta),
                              QStringLiteral("R"), QStringLiteral("1"), QString::fromLatin1(pecas),
                              QString::fromLatin1(gramas));
}

// Box texts the conveyor may garble, each on a pre-label of its own: what the box steps make
// of it (a code, or the field a text that is no box names) and what a running station records
// and answers for it.
struct CaixaRuim {
    const char* nome;
    QString caixa;
    QString passos;       // the steps' error; empty with `campo`: the text is refused
    const char* campo;    // the field named when the text is refused
    QString registro;     // the record's message on a running station
    const char* resposta; // the start of the conveyor's reply
};

QList<CaixaRuim> caixasRuins() {
    const QString geral = textoErro(Erro::E9999) + QLatin1Char('-');
    return {
        {"ProductNotANumber",
         caixaDe("10010x", "4711", "003", "12340"),
         {},
         "produto",
         geral + QStringLiteral("Valor inválido no campo produto da caixa: \"00010010x\""),
         "500: "},
        {"WeightNotANumber", caixaDe("100101", "4712", "003", "12a40"), textoErro(Erro::E0002),
         nullptr, textoErro(Erro::E0002), "400: "},
        {"NoWeightPart", caixaDe("100101", "4713", "003", "").left(24), textoErro(Erro::E0002),
         nullptr, textoErro(Erro::E0002), "400: "},
        {"WeightPartCut", caixaDe("100101", "4714", "003", "").left(25), textoErro(Erro::E0002),
         nullptr, textoErro(Erro::E0002), "400: "},
        {"ZeroGrams", caixaDe("100101", "4715", "003", "0"), textoErro(Erro::E0002), nullptr,
         textoErro(Erro::E0002), "400: "},
        {"PiecesNotANumber",
         caixaDe("100101", "4716", "0x3", "12340"),
         {},
         "peças",
         geral + QStringLiteral("Valor inválido no campo peças da caixa: \"x3\""),
         "500: "},
        {"WeightOverflow", caixaDe("100101", "4717", "003", "99999999999999999999"),
         textoErro(Erro::E0009), nullptr, textoErro(Erro::E0009), "400: "},
        // Steps without registration: a box that passes them all is no success either.
        {"PassesEveryStep", caixaDe("100101", "4718", "003", "12340"), QString(), nullptr,
         textoErro(Erro::E9999), "400: "},
    };
}

} // namespace

class ErrosDaCaixa : public CaixaTest {};

TEST_P(ErrosDaCaixa, EachFaultOfABoxGivesItsCode) {
    const CasoErro casos[] = {
        {"NineLeadingZeros", {}, caixaDe("0", "4711", "003", "12340"), Erro::E0001},
        {"TenZeroPreLabel", {}, caixaDe("100101", "0", "003", "12340"), Erro::E0001},
        // A registered box is reported even for a pre-label that no longer exists.
        {"RegisteredBeforeAnyOtherCheck",
         {"INSERT INTO ZENTA_PCP.PRODUCAO_AUTOMATICA (ID_PRODUCAO_AUTOMATICA, ID_PRE_ETIQUETA, "
          "ID_LOTE_ENTRADA, DATA_CRIACAO) VALUES (1, 4799, 77, SYSDATE)"},
         caixaDe("100101", "4799", "003", "12340"),
         Erro::E0005},
        {"UnknownPreLabel", {}, caixaDe("100101", "4798", "003", "12340"), Erro::E0004},
        {"InactiveLine", {}, caixaDe("100101", "4730", "003", "12340"), Erro::E0014},
        {"InactiveLineUncollectedSample",
         {"UPDATE ZENTA_PCP.PRE_ETIQUETA SET AMOSTRA = 'S' WHERE ID_PRE_ETIQUETA = 4730"},
         caixaDe("100101", "4730", "003", "12340"),
         Erro::E0018},
        {"UncollectedSample",
         {"UPDATE ZENTA_PCP.PRE_ETIQUETA SET AMOSTRA = 'S' WHERE ID_PRE_ETIQUETA = 4712"},
         caixaDe("100101", "4712", "003", "12340"),
         Erro::E0018},
        {"NoOrderForTheProduct", {}, caixaDe("100105", "4711", "003", "12340"), Erro::E0006},
        {"PiecesBelowMinimum",
         {"UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET QTD_MINIMA_PECAS = 4"},
         caixaDe("100101", "4711", "003", "12340"),
         Erro::E0011},
        {"NullMaximumPieces",
         {"UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET QTD_MINIMA_PECAS = 0, QTD_MAXIMA_PECAS = NULL"},
         caixaDe("100101", "4711", "001", "12340"),
         Erro::E0012},
        // The order queries skip closed items: the order is not found.
        {"ClosedItem",
         {"UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET SITUACAO = 'C' WHERE ID_ITEM_TABELA_PCP = 5001"},
         caixaDe("100101", "4711", "003", "12340"),
         Erro::E0006},
    };
    for (const CasoErro& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const QString& sql : c.preparo)
            executa(sql);
        EXPECT_EQ(processa(c.caixa), textoErro(c.esperado));
    }
}

TEST_P(ErrosDaCaixa, AClosedItemComputesNoTareNorDates) {
    executa(QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET SITUACAO = 'C'"));
    EXPECT_EQ(processa(caixaDe("100101", "4711", "003", "12340")), textoErro(Erro::E0006));
    EXPECT_EQ(thread().p_tara, 0);
    EXPECT_TRUE(thread().data_producao.isNull());
    EXPECT_TRUE(thread().data_Validade.isNull());
}

TEST_P(ErrosDaCaixa, APreLabelIdentifiesLineCompanyAndSif) {
    EXPECT_NE(processa(caixaDe("100101", "4711", "003", "12340")), textoErro(Erro::E0014));
    EXPECT_EQ(thread().vLinhaProducao, kLinhaTorfresma);
    EXPECT_EQ(thread().vEmpresa, 1);
    EXPECT_EQ(estacao->codigoSIF, 1234);
}

TEST_P(ErrosDaCaixa, PiecesOnAnAsuanLineMustBeRead) {
    const QString semPecas = caixaDe("100101", "4711", "000", "12340");
    for (const auto& [esteira, esperado] :
         {std::pair{"Asuan", textoErro(Erro::E0010)}, std::pair{"Aplipack", QString()}}) {
        SCOPED_TRACE(esteira);
        TThreadLeitura& t = thread();
        t.LimparVariaveis();
        t.vEsteira = QString::fromLatin1(esteira);
        t.FRetorno = semPecas;
        t.PassoPesoPecas();
        EXPECT_EQ(t.vERRO, esperado);
    }
}

// A box text the conveyor garbled gives its code; one with no number where the text must hold
// one is no box, and the reason names the field.
TEST_P(ErrosDaCaixa, AGarbledBoxTextGivesItsCodeOrNamesItsField) {
    for (const CaixaRuim& c : caixasRuins()) {
        SCOPED_TRACE(c.nome);
        try {
            EXPECT_EQ(processa(c.caixa), c.passos);
            EXPECT_EQ(c.campo, nullptr) << "no fault";
        } catch (const CaixaInvalida& e) {
            ASSERT_NE(c.campo, nullptr) << e.what();
            EXPECT_TRUE(e.motivo().contains(QString::fromUtf8(c.campo))) << e.what();
        }
    }
}

TEST_P(ErrosDaCaixa, AProductWithoutDetailsForTheOriginNamesProductAndOrigin) {
    executa(QStringLiteral("UPDATE ZENTA_VEN.LINHA SET ORIGEM = 'M'"));
    try {
        processa(caixaDe("100101", "4711", "003", "12340"));
        ADD_FAILURE() << "no fault";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("100101"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"P\""))) << e.what();
    }
}

ZENTA_ON_BOTH_ENGINES(ErrosDaCaixa);

// ---- weights, tare and limits

struct CasoPeso {
    const char* nome;
    const char* produto;
    const char* gramas;
    QStringList preparo;
    QString esperado; // vERRO
    double liquido;   // Peso_Gravar after the checks (when no error)
    double tara;
};

class PesosDaCaixa : public CaixaTest {};

TEST_P(PesosDaCaixa, NetWeightTareAndLimits) {
    const QString limites11e12 =
        QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET LIMITE_MINIMO_PESO = 11.5, "
                       "LIMITE_MAXIMO_PESO = 12.5");
    const QString ok;
    const CasoPeso casos[] = {
        {"BoxTareOfThePackaging", "100101", "12340", {}, ok, 12.0, 0.34},
        {"MinimumIsInclusive", "100101", "11840", {limites11e12}, ok, 11.5, 0.34},
        {"MaximumIsInclusive", "100101", "12840", {limites11e12}, ok, 12.5, 0.34},
        {"BelowMinimum", "100101", "11839", {limites11e12}, textoErro(Erro::E0008), 0, 0.34},
        {"AboveMaximum", "100101", "12841", {limites11e12}, textoErro(Erro::E0009), 0, 0.34},
        // Gross product weight 10 kg and no limits: 7 to 17 kg.
        {"GrossWeightLowerBound", "100101", "7340", {}, ok, 7.0, 0.34},
        {"GrossWeightUpperBound", "100101", "17340", {}, ok, 17.0, 0.34},
        {"BelowGrossWeightRange", "100101", "7339", {}, textoErro(Erro::E0008), 0, 0.34},
        {"AboveGrossWeightRange", "100101", "17341", {}, textoErro(Erro::E0009), 0, 0.34},
        {"StandardWeightRegistersTheStandard", "100102", "10740", {}, ok, 10.0, 0.34},
        {"StandardWeightOutOfRange", "100102", "10940", {}, textoErro(Erro::E0015), 0, 0.34},
        // 0.3 + 0.5 of the item, less the outer packaging (0.5) and the bag (0.05) kept.
        {"PlasticBag", "100103", "10350", {}, ok, 10.0, 0.35},
        // Box 0.34, company trolley 0.2, product hook 0.1.
        {"CarcassTrolleyAndHook", "100104", "10640", {}, ok, 10.0, 0.64},
        // Grams with a decimal mark, a point or a comma as scales set to a Brazilian locale
        // send them; both marks at once are no number.
        // (The weight is kept to the gram.)
        {"DecimalPoint", "100101", "12340.6", {}, ok, 12.001, 0.34},
        {"DecimalComma", "100101", "12340,6", {}, ok, 12.001, 0.34},
        {"PointAndComma", "100101", "12.340,6", {}, textoErro(Erro::E0002), 0, 0.34},
    };
    for (const CasoPeso& c : casos) {
        SCOPED_TRACE(c.nome);
        executa(QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET LIMITE_MINIMO_PESO = NULL, "
                               "LIMITE_MAXIMO_PESO = NULL"));
        for (const QString& sql : c.preparo)
            executa(sql);
        EXPECT_EQ(processa(caixaDe(c.produto, "4711", "003", c.gramas)), c.esperado);
        EXPECT_DOUBLE_EQ(thread().p_tara, c.tara);
        if (c.esperado.isEmpty()) {
            EXPECT_DOUBLE_EQ(thread().Peso_Gravar, c.liquido);
        }
    }
}

TEST_P(PesosDaCaixa, StandardWeightKeepsTheMeasuredWeight) {
    EXPECT_EQ(processa(caixaDe("100102", "4711", "003", "10740")), QString());
    EXPECT_DOUBLE_EQ(thread().Peso_Gravar, 10.0);
    EXPECT_DOUBLE_EQ(thread().vPesoPadraoReal, 10.4);
}

TEST_P(PesosDaCaixa, PlasticBagAddsTheOuterPackagingBackForTheLabel) {
    EXPECT_EQ(processa(caixaDe("100103", "4711", "003", "10350")), QString());
    EXPECT_DOUBLE_EQ(thread().taraAgregada, 0.5);
    EXPECT_DOUBLE_EQ(thread().peso_embalagem_agregado, 0.05);
}

ZENTA_ON_BOTH_ENGINES(PesosDaCaixa);

// ---- order, dates, storage location

class OrdemDaCaixa : public CaixaTest {
protected:
    static void criaOrdemPadrao() { test::planta::ordemPadrao(); }
};

TEST_P(OrdemDaCaixa, TheDefaultOrderServesEveryLineButAnIndustrialOne) {
    criaOrdemPadrao();
    for (const auto& [tipo, ordem, generica] :
         {std::tuple{"D", "900", 1.0}, std::tuple{"I", "500", 0.0}}) {
        SCOPED_TRACE(tipo);
        executa(QStringLiteral("UPDATE ZENTA_PCP.LINHA_PRODUCAO SET TIPO_PROCESSO = :t"),
                {{QStringLiteral("t"), QString::fromLatin1(tipo)}});
        executa(QStringLiteral("UPDATE ZENTA_PCP.TABELA_PCP SET ORIGEM = :o"),
                {{QStringLiteral("o"),
                  QString::fromLatin1(tipo) == "D" ? QStringLiteral("P") : QStringLiteral("I")}});
        EXPECT_EQ(processa(caixaDe("100101", "4711", "003", "12340")), QString());
        EXPECT_EQ(thread().numero_op, QString::fromLatin1(ordem));
        EXPECT_EQ(thread().generica, generica);
    }
}

// Two orders of equal priority, the line's and the company's default, both with an item of
// the product: the line lets the operator choose no order, so one order keeps the item. Both
// engines take that order and its item, whatever they do with the other order's null item.
TEST_P(OrdemDaCaixa, OrdersOfEqualPriorityResolveTheOrderWithItsItemOnBothEngines) {
    test::planta::ordensDeMesmaPrioridade();
    for (const char* pecas : test::planta::kPecasMesmaPrioridade) {
        SCOPED_TRACE(pecas);
        EXPECT_EQ(processa(caixaDe("100101", "4711", pecas, "12340")), QString());
        EXPECT_EQ(thread().numero_op, QStringLiteral("500"));
        EXPECT_EQ(thread().ordemProducao.value(QStringLiteral("ID_ITEM_TABELA_PCP")).toInt(),
                  kItem);
        EXPECT_EQ(thread().detalhesProduto.value(QStringLiteral("ID_ITEM_TABELA_PCP")).toInt(),
                  kItem);
        EXPECT_EQ(thread().peca_maxima, 10); // the item's limits apply
        EXPECT_FALSE(thread().data_producao.isNull());
    }
}

// An empty priority, of an order or of an order's item, comes after every set one on both
// engines, as the ERP's own database sorts it: a box resolves to the same order and item
// whichever engine the plant runs.
TEST_P(OrdemDaCaixa, AnEmptyPriorityComesAfterEverySetOneOnBothEngines) {
    test::planta::ordemPadrao();
    // A second item of 100101 in order 500, after 5001 by its id.
    executa(QStringLiteral("INSERT INTO ZENTA_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, "
                           "ID_TABELA_PCP, SEQUENCIAL_PRODUTO, SITUACAO, QUANTIDADE_PRODUZIR, "
                           "QTD_MINIMA_PECAS, QTD_MAXIMA_PECAS) VALUES (5099, 500, 1, 'A', 100, "
                           "0, 10)"));
    const struct {
        const char* nome;
        const char* prioridadeLinha;  // order 500's
        const char* prioridadePadrao; // order 900's
        const char* itemVazio;        // the item of 500 without a priority; the other has 1
        const char* ordem;
        int item;
    } casos[] = {
        {"LineOrderWithoutPriority", "NULL", "5", "5001", "900", 9001},
        {"DefaultOrderWithoutPriority", "5", "NULL", "5001", "500", 5099},
        {"FirstItemWithoutPriority", "0", "5", "5001", "500", 5099},
        {"SecondItemWithoutPriority", "0", "5", "5099", "500", 5001},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto prioridade = [](const char* tabela, const char* id, const char* valor) {
            executa(QStringLiteral("UPDATE ZENTA_PCP.%1 SET PRIORIDADE%2 = %3 WHERE ID_%1 = %4")
                        .arg(QLatin1String(tabela),
                             QLatin1String(tabela[0] == 'I' ? "_PRODUCAO" : ""),
                             QLatin1String(valor), QLatin1String(id)));
        };
        prioridade("TABELA_PCP", "500", c.prioridadeLinha);
        prioridade("TABELA_PCP", "900", c.prioridadePadrao);
        prioridade("ITEM_TABELA_PCP", "5001", "1");
        prioridade("ITEM_TABELA_PCP", "5099", "1");
        prioridade("ITEM_TABELA_PCP", c.itemVazio, "NULL");
        EXPECT_EQ(processa(caixaDe("100101", "4711", "003", "12340")), QString());
        EXPECT_EQ(thread().numero_op, QString::fromLatin1(c.ordem));
        EXPECT_EQ(thread().detalhesProduto.value(QStringLiteral("ID_ITEM_TABELA_PCP")).toInt(),
                  c.item);
    }
}

// Another station closes the box's item between this station's listing of the candidate
// orders and its reading of the order: the box is refused as the item's, not a fault.
TEST_P(OrdemDaCaixa, AnItemClosedWhileTheBoxIsResolvedGives0016) {
    QSqlQuery q(database());
    const bool criado =
        engine() == db::Engine::SQLite
            ? q.exec(QStringLiteral(
                  "CREATE TEMP TRIGGER fecha_item AFTER INSERT ON "
                  "zenta.clausula_in_dados BEGIN UPDATE item_tabela_pcp SET situacao = "
                  "'C' WHERE id_item_tabela_pcp = 5001; END"))
            : q.exec(QStringLiteral(
                  "CREATE FUNCTION zenta.fecha_item() RETURNS trigger LANGUAGE plpgsql AS $$ "
                  "BEGIN UPDATE zenta_pcp.item_tabela_pcp SET situacao = 'C' WHERE "
                  "id_item_tabela_pcp = 5001; RETURN NULL; END $$")) &&
                  q.exec(QStringLiteral(
                      "CREATE TRIGGER fecha_item AFTER INSERT ON "
                      "zenta.clausula_in_dados EXECUTE FUNCTION zenta.fecha_item()"));
    ASSERT_TRUE(criado) << q.lastError().text().toStdString();
    EXPECT_EQ(processa(caixaDe("100101", "4711", "003", "12340")), textoErro(Erro::E0016));
}

TEST_P(OrdemDaCaixa, TheCandidateOrdersTravelAsKey9) {
    criaOrdemPadrao();
    processa(caixaDe("100101", "4711", "003", "12340"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM ZENTA.CLAUSULA_IN WHERE CHAVE = 9")).toInt(), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT MIN(CARACTER) FROM ZENTA.CLAUSULA_IN")).toString(),
              QStringLiteral("000000500"));
}

TEST_P(OrdemDaCaixa, ADayStartingLaterMovesTheSearchToThePreviousDay) {
    const QDate hoje(2026, 3, 10);
    const struct {
        const char* inicio;
        const char* transacao;
        QDate esperado;
    } casos[] = {
        {"06:00", "05:59", hoje.addDays(-1)}, {"06:00", "06:00", hoje}, {"", "05:59", hoje}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.transacao);
        EXPECT_EQ(TThreadLeitura::dataProducaoBusca(QString::fromLatin1(c.inicio),
                                                    QString::fromLatin1(c.transacao), hoje),
                  c.esperado);
    }
}

TEST_P(OrdemDaCaixa, DatesAndExpiry) {
    const QDate hoje = QDate::currentDate();
    const struct {
        const char* nome;
        QString preparo;
        QDate validade;
    } casos[] = {
        // Neither the item nor the product details give days: the product table does.
        {"ProductTableDays",
         "UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET DIAS_VALIDADE = 0, DATA_ETIQUETA = NULL",
         hoje.addDays(30)},
        {"ItemLabelDatePlusItemDays",
         "UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET DIAS_VALIDADE = 10, DATA_ETIQUETA = '" +
             hoje.addDays(-2).toString(Qt::ISODate) + " 00:00:00'",
         hoje.addDays(8)},
        {"ItemDaysFromTheProductionDate",
         "UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET DIAS_VALIDADE = 5, DATA_ETIQUETA = NULL",
         hoje.addDays(5)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        executa(c.preparo);
        ASSERT_EQ(processa(caixaDe("100101", "4711", "003", "12340")), QString());
        EXPECT_EQ(thread().data_producao.toDate(), hoje);
        EXPECT_EQ(thread().p_data, hoje);
        EXPECT_EQ(thread().tipo_movimento, 7);
        EXPECT_EQ(zenta::caixa::dia(thread().data_Validade), c.validade);
    }
}

TEST_P(OrdemDaCaixa, StorageLocationOfTheLineOrElseOfThisBoxsOrder) {
    // No process and no line location: the material of the box's own order item (55), from
    // the first box of the thread on.
    EXPECT_EQ(processa(caixaDe("100101", "4711", "003", "12340")), QString());
    EXPECT_EQ(thread().codigo_almoxarifado, 55);
    executa(QStringLiteral("UPDATE ZENTA_PCP.LINHA_PRODUCAO SET CODIGO_ALMOXARIFADO_PRODUCAO = 7"));
    EXPECT_EQ(processa(caixaDe("100101", "4711", "003", "12340")), QString());
    EXPECT_EQ(thread().codigo_almoxarifado, 7);
}

ZENTA_ON_BOTH_ENGINES(OrdemDaCaixa);

// ---- pieces against the raw material of the order

class MateriaPrima : public CaixaTest {
protected:
    // Piece control for order 500: internal-market destination with piece control, a deboning
    // line with three weighings of the order's raw material, factor 1.
    void criaMateriaPrima() {
        const char* const linhas[] = {
            "INSERT INTO ZENTA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, MERCADO_INTERNO, "
            "TIPO_DESTINO, UTILIZA_CONTROLE_PECA, MODELO_RASTREABILIDADE) "
            "VALUES (1, 'Mercado interno', 1, 'D', 1, 'N')",
            "UPDATE ZENTA_VEN.PRODUTO SET ID_GRUPO = 1",
            "UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET FATOR_RASTREABILIDADE_DESOSSA = 1",
            "INSERT INTO ZENTA_PCP.GRUPO_MATERIA_PRIMA (ID_GRUPO_MATERIA_PRIMA, ID_GRUPO, "
            "CODIGO_MATERIAL) VALUES (1, 1, 900)",
            "INSERT INTO ZENTA_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, ID_TABELA_PCP, "
            "ID_LINHA_PRODUCAO) VALUES (1, 500, 10)",
            "INSERT INTO ZENTA_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO, "
            "CODIGO_MATERIAL) VALUES (1, 1, 900)",
            "INSERT INTO ZENTA_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO, "
            "CODIGO_MATERIAL) VALUES (2, 1, 900)",
            "INSERT INTO ZENTA_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO, "
            "CODIGO_MATERIAL) VALUES (3, 1, 901)",
        };
        for (const char* l : linhas)
            executa(QString::fromUtf8(l));
    }
    static void entrada(int id, int sequencial, int item, int quantidade) {
        executa(QStringLiteral("INSERT INTO ZENTA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, "
                               "SEQUENCIAL_PRODUTO, ID_TABELA_PCP, ID_ITEM_TABELA_PCP, "
                               "QUANTIDADE) VALUES (:id, :s, 500, :i, :q)"),
                {{QStringLiteral("id"), id},
                 {QStringLiteral("s"), sequencial},
                 {QStringLiteral("i"), item},
                 {QStringLiteral("q"), quantidade}});
    }
    static double restante() {
        return valor(EstacaoProducao::consulta(QStringLiteral("Q_ValidarEtiqueta")),
                     {{QStringLiteral("ID_ITEM_TABELA_PCP"), 5001},
                      {QStringLiteral("CODIGO_PRODUTO"), 100101}})
            .toDouble();
    }
};

TEST_P(MateriaPrima, RemainingPiecesAreHeadsLessWhatWasPacked) {
    criaMateriaPrima();
    // Three weighings of the group's raw material (901 is in no group) enter.
    EXPECT_EQ(restante(), 3);
    entrada(1, 1, 5001, 1); // S: this product
    EXPECT_EQ(restante(), 2);
    // G: another product of the group with factor 4: 2 pieces weigh as 0.5.
    executa(QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET "
                           "FATOR_RASTREABILIDADE_DESOSSA = 4 WHERE ID_ITEM_TABELA_PCP = 5002"));
    entrada(2, 2, 5002, 2);
    EXPECT_EQ(restante(), 1.5);
    // C: a product of a group in this product's composition family.
    executa(
        QStringLiteral("UPDATE ZENTA_VEN.PRODUTO SET ID_GRUPO = 2 WHERE SEQUENCIAL_PRODUTO = 3"));
    executa(
        QStringLiteral("INSERT INTO ZENTA_PCP.FAMILIA_COMPOSICAO_PRODUTO "
                       "(ID_FAMILIA_COMPOSICAO, SEQUENCIAL_PRODUTO, ID_GRUPO) VALUES (1, 1, 2)"));
    entrada(3, 3, 5003, 1);
    EXPECT_EQ(restante(), 0.5);
}

TEST_P(MateriaPrima, MorePiecesThanTheRawMaterialAllowsGive0017) {
    criaMateriaPrima();
    EXPECT_EQ(processa(caixaDe("100101", "4711", "003", "12340")), QString());
    EXPECT_TRUE(thread().utilizaControlePC);
    EXPECT_EQ(processa(caixaDe("100101", "4711", "004", "12340")), textoErro(Erro::E0017));
    executa(QStringLiteral("UPDATE ZENTA_PCP.LINHA_PRODUCAO SET DESATIVAR_CONTROLE_PC_PRODUZ = 1"));
    EXPECT_EQ(processa(caixaDe("100101", "4711", "004", "12340")), QString());
}

ZENTA_ON_BOTH_ENGINES(MateriaPrima);

// ---- bad input on a running station

class EntradaRuim : public CaixaTest {};

// Every box that comes through the conveyor leaves exactly one record and one reply. A field
// that is no number refuses only its box: the record on the box's line, with the general
// error and the reason, the reply "500", and the same thread takes the next box.
TEST_P(EntradaRuim, EveryBadBoxLeavesOneRecordAndOneReplyAndTheStationCarriesOn) {
    const quint16 porta = portaLivre();
    executa(QStringLiteral("UPDATE ZENTA_PCP.LINHA_PRODUCAO SET PORT_AUTOMATIZACAO = :p WHERE "
                           "ID_LINHA_PRODUCAO = :l"),
            {{QStringLiteral("p"), porta}, {QStringLiteral("l"), kLinhaTorfresma}});
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    const TThreadLeitura* thread = estacao->ThreadLeituraAtual();
    const QList<CaixaRuim> casos = caixasRuins();
    QStringList textos;
    for (const auto& c : casos)
        textos << c.caixa;
    QTemporaryFile arquivo;
    ASSERT_TRUE(arquivo.open());
    arquivo.write(textos.join(QLatin1Char('\n')).toUtf8() + '\n');
    arquivo.flush();
    auto sim = simulador(QStringLiteral("zenta-sim-torfresma"),
                         {QStringLiteral("--port"), QString::number(porta),
                          QStringLiteral("--reply-timeout"), QStringLiteral("5000"),
                          QStringLiteral("--file"), arquivo.fileName()});
    ASSERT_TRUE(espera([&] { return sim->state() == QProcess::NotRunning; }, 30000));
    QStringList respostas;
    for (const QString& l : QString::fromUtf8(sim->readAllStandardOutput()).split('\n'))
        if (l.startsWith(QLatin1String("< ")))
            respostas << l.mid(2);
    ASSERT_EQ(respostas.size(), casos.size()) << respostas.join('\n').toStdString();

    const QList<QVariantMap> regs = registros();
    ASSERT_EQ(regs.size(), casos.size());
    for (qsizetype i = 0; i < casos.size(); ++i) {
        const CaixaRuim& c = casos[i];
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(regs[i].value("MENSAGEM_ERRO").toString().toStdString(),
                  c.registro.toStdString());
        EXPECT_EQ(regs[i].value("STRING_PLC").toString(), c.caixa);
        EXPECT_EQ(regs[i].value("ID_LINHA_PRODUCAO").toInt(), kLinhaTorfresma);
        EXPECT_EQ(respostas[i].toStdString(),
                  (QString::fromLatin1(c.resposta) + c.registro).toStdString());
    }
    EXPECT_TRUE(estacao->rodando());
    EXPECT_EQ(estacao->ThreadLeituraAtual(), thread); // never stopped nor restarted
}

ZENTA_ON_BOTH_ENGINES(EntradaRuim);
