// Boxes of real plant shape through the Torfresma conveyor, every step of the cycle running:
// orders that tie, a night shift past midnight, a box resent after a refusal.

#include "PlantaCaixa.h"
#include "db/Query.h"
#include "station/caixa/TextosErro.h"

#include <QDateTime>

using namespace zenta;
using test::executa;
using test::linhas;

namespace {

QString caixa(int preEtiqueta, const char* pecas = "003", int gramas = 6340) {
    return StringCaixa::monta(QStringLiteral("100101"), QString::number(preEtiqueta),
                              QStringLiteral("R"), QStringLiteral("1"), QString::fromLatin1(pecas),
                              QString::number(gramas));
}

const QString kOk = QStringLiteral("200: Transação OK");

} // namespace

class CaixaNaEsteira : public test::CaixaRegistradaTest {
protected:
    void SetUp() override {
        CaixaRegistradaTest::SetUp();
        if (IsSkipped())
            return;
        // Boxes of 6 kg net.
        executa(QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET LIMITE_MINIMO_PESO = 1, "
                               "LIMITE_MAXIMO_PESO = 50"));
    }

    // Order 500 sells to a destination that groups the product's boxes into lots of 100 kg,
    // with these sampling settings; lot 901 of `dia` holds two boxes of 5 kg packed
    // minutes ago.
    static void loteComDuasCaixas(const QDate& dia, const QString& coleta) {
        executa(QStringLiteral("INSERT INTO ZENTA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, "
                               "UTILIZA_SEPARACAO_LOTE, QTDE_MAXIMA_KG_LOTE) VALUES (2, "
                               "'Exportação', 1, 100)"));
        executa(QStringLiteral("UPDATE ZENTA_PEC.DESTINO_ABATE SET ") + coleta);
        executa(QStringLiteral("INSERT INTO ZENTA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, "
                               "CODIGO_EMPRESA, ID_DESTINO_ABATE) VALUES (1, 1, 2)"));
        executa(QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET ID_ORDEM_VENDA = 1, "
                               "TIPO_UNIDADE_MEDIDA = 'P'"));
        executa(QStringLiteral("UPDATE ZENTA_VEN.PRODUTO SET PESO_LIQUIDO = 5"));
        executa(QStringLiteral("INSERT INTO ZENTA_PCP.LOTE_SEPARACAO (ID_LOTE_SEPARACAO, "
                               "CODIGO_EMPRESA, DATA_LOTE, SEQUENCIAL_PRODUTO, SEQUENCIA_LOTE, "
                               "PESO_LIMITE_LOTE, PESO_PRODUZIDO, TOTAL_AMOSTRAS, SITUACAO) "
                               "VALUES (901, 1, :d, 1, 1, 100, 10, 1, 'A')"),
                {{QStringLiteral("d"), dia}});
        for (int i = 1; i <= 2; ++i)
            executa(QStringLiteral("INSERT INTO ZENTA_PCP.PRE_ETIQUETA (ID_PRE_ETIQUETA, "
                                   "ID_LINHA_PRODUCAO, SEQUENCIAL_PRODUTO, PESO_LIQUIDO, "
                                   "ID_LOTE_SEPARACAO, SEQUENCIA_ETIQUETA, DATA_CRIACAO, "
                                   "ID_TABELA_PCP, AMOSTRA, AMOSTRA_AUTOMATICA) VALUES (:id, 10, "
                                   "1, 5, 901, :s, :c, 500, 'N', 0)"),
                    {{QStringLiteral("id"), 6000 + i},
                     {QStringLiteral("s"), i},
                     {QStringLiteral("c"), QDateTime::currentDateTime().addSecs(-600)}});
    }

    static QVariantMap preEtiqueta(int id) {
        return linhas(QStringLiteral("SELECT * FROM ZENTA_PCP.PRE_ETIQUETA WHERE "
                                     "ID_PRE_ETIQUETA = :id"),
                      {{QStringLiteral("id"), id}})
            .value(0);
    }
    static double pesoDoLote901() {
        return valor(QStringLiteral("SELECT PESO_PRODUZIDO FROM ZENTA_PCP.LOTE_SEPARACAO WHERE "
                                    "ID_LOTE_SEPARACAO = 901"))
            .toDouble();
    }
    static QList<QVariantMap> entradas() {
        return linhas(QStringLiteral("SELECT ID_TABELA_PCP, ID_ITEM_TABELA_PCP, DATA_PRODUCAO, "
                                     "PESO FROM ZENTA_PCP.LOTE_ENTRADA ORDER BY ID_LOTE_ENTRADA"));
    }
};

// The line's order and the company's default order have the same priority; the line lets
// the operator choose neither. Every box is registered on the order that keeps the item, with
// the item, on both engines, whatever its piece count.
TEST_P(CaixaNaEsteira, OrdersOfEqualPriorityRegisterTheBoxOnTheOrderWithItsItem) {
    executa(QStringLiteral("INSERT INTO ZENTA_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, "
                           "DESCRICAO, SITUACAO, PRIORIDADE) VALUES (900, 1, 'Padrão', 'A', 0)"));
    executa(QStringLiteral("INSERT INTO ZENTA_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, "
                           "ID_TABELA_PCP, SEQUENCIAL_PRODUTO, SITUACAO, QUANTIDADE_PRODUZIR, "
                           "QTD_MINIMA_PECAS, QTD_MAXIMA_PECAS) VALUES (9001, 900, 1, 'A', 100, "
                           "0, 0)"));
    executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETROS SET ID_TABELA_PCP = 900"));
    executa(QStringLiteral("UPDATE ZENTA_PCP.TABELA_PCP SET PRIORIDADE = 0"));
    executa(QStringLiteral("UPDATE ZENTA_PCP.LINHA_PRODUCAO SET PERMITE_SELECIONAR_OP = 0"));
    EXPECT_EQ(envia({caixa(4711, "003", 12340), caixa(4712, "000", 12340)}),
              (QStringList{kOk, kOk}));
    const auto e = entradas();
    ASSERT_EQ(e.size(), 2);
    for (const QVariantMap& entrada : e) {
        EXPECT_EQ(entrada.value("ID_TABELA_PCP").toInt(), kOrdem);
        EXPECT_EQ(entrada.value("ID_ITEM_TABELA_PCP").toInt(), kItem);
    }
}

// A night shift that started yesterday goes on past midnight (the company's day starts at
// 23:59): its box joins yesterday's lot after the boxes packed minutes ago, as the third box.
// With first-box sampling, a box that did not find them would be a new lot's first: a sample.
TEST_P(CaixaNaEsteira, ANightShiftBoxJoinsItsLotPastMidnight) {
    if (QTime::currentTime() >= QTime(23, 58))
        GTEST_SKIP() << "the company's day would start while the box is read";
    const QDate ontem = QDate::currentDate().addDays(-1);
    executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETROS SET HORA_INICIO_DIA = :h"),
            {{QStringLiteral("h"), QDateTime(QDate::currentDate(), QTime(23, 59))}});
    executa(QStringLiteral("UPDATE ZENTA_PCP.TABELA_PCP SET DATA_PROGRAMACAO = :d"),
            {{QStringLiteral("d"), ontem}});
    loteComDuasCaixas(ontem, QStringLiteral("UTILIZA_COLETA_LOTE = 1, "
                                            "COLETA_PRIMEIRA_CAIXA_LOTE = 1, "
                                            "COLETA_ALEATORIA_CAIXA_LOTE = 1, "
                                            "TEMPO_PARADA_LOTE = 0.5"));
    EXPECT_EQ(envia({caixa(4711)}), QStringList{kOk});
    const QVariantMap pe = preEtiqueta(4711);
    EXPECT_EQ(pe.value("ID_LOTE_SEPARACAO").toInt(), 901);
    EXPECT_EQ(pe.value("SEQUENCIA_ETIQUETA").toInt(), 3);
    EXPECT_DOUBLE_EQ(pesoDoLote901(), 16.0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ZENTA_PCP.LOTE_SEPARACAO")).toInt(), 1);
    const auto e = entradas();
    ASSERT_EQ(e.size(), 1);
    EXPECT_EQ(e[0].value("DATA_PRODUCAO").toDateTime().date(), ontem);
}

// Sampling without a random draw refuses the box four times; each time the conveyor weighs
// it again and resends it. The lot counts it once. With sampling off, the fifth send
// registers it, still in its place in the lot.
TEST_P(CaixaNaEsteira, ABoxResentAfterARefusalIsCountedOnceInItsLot) {
    loteComDuasCaixas(QDate::currentDate(), QStringLiteral("UTILIZA_COLETA_LOTE = 1"));
    const QString recusa = QStringLiteral("400: ") + textoErro(Erro::E0018);
    EXPECT_EQ(envia({caixa(4711, "003", 6340), caixa(4711, "003", 6345), caixa(4711, "003", 6350),
                     caixa(4711, "003", 6355)}),
              (QStringList{recusa, recusa, recusa, recusa}));
    EXPECT_DOUBLE_EQ(pesoDoLote901(), 16.0);
    EXPECT_EQ(preEtiqueta(4711).value("SEQUENCIA_ETIQUETA").toInt(), 3);

    executa(QStringLiteral("UPDATE ZENTA_PEC.DESTINO_ABATE SET UTILIZA_COLETA_LOTE = 0"));
    EXPECT_EQ(envia({caixa(4711, "003", 6360)}), QStringList{kOk});
    EXPECT_EQ(entradas().size(), 1);
    EXPECT_DOUBLE_EQ(pesoDoLote901(), 16.0);
    const QVariantMap pe = preEtiqueta(4711);
    EXPECT_EQ(pe.value("ID_LOTE_SEPARACAO").toInt(), 901);
    EXPECT_EQ(pe.value("SEQUENCIA_ETIQUETA").toInt(), 3);
    EXPECT_DOUBLE_EQ(pe.value("PESO_LIQUIDO").toDouble(), 6.0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ZENTA_PCP.LOTE_SEPARACAO")).toInt(), 1);
}

ZENTA_ON_BOTH_ENGINES(CaixaNaEsteira);
