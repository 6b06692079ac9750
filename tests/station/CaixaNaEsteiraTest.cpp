// Boxes of real plant shape through the Torfresma conveyor, every step of the cycle running:
// orders that tie, a night shift past midnight, a box resent after a refusal.

#include "CasosDaPlanta.h"
#include "PlantaCaixa.h"
#include "db/Query.h"
#include "db/Relogio.h"
#include "station/caixa/TextosErro.h"

#include <QDateTime>

using namespace zenta;
using test::executa;
using test::linhas;
namespace planta = test::planta;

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

    // Lot 901 of yesterday's or today's production day, two boxes of 5 kg of order 500 in it
    // packed minutes ago, for a destination with these sampling settings.
    static void loteComDuasCaixas(const QDate& dia, const QString& coleta) {
        planta::destinoComLotes();
        planta::destino(coleta);
        planta::lote(901, dia, 1, 2, 5, kOrdem, relogio::agora().addSecs(-600));
    }
    static double pesoDoLote901() {
        return planta::loteDe(901).value(QStringLiteral("PESO_PRODUZIDO")).toDouble();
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
    planta::ordensDeMesmaPrioridade();
    QStringList caixas;
    int preEtiqueta = 4711;
    for (const char* pecas : planta::kPecasMesmaPrioridade)
        caixas << caixa(preEtiqueta++, pecas, 12340);
    EXPECT_EQ(envia(caixas), QStringList(caixas.size(), kOk));
    const auto e = entradas();
    ASSERT_EQ(e.size(), caixas.size());
    for (const QVariantMap& entrada : e) {
        EXPECT_EQ(entrada.value("ID_TABELA_PCP").toInt(), kOrdem);
        EXPECT_EQ(entrada.value("ID_ITEM_TABELA_PCP").toInt(), kItem);
    }
}

// A night shift that started yesterday goes on past midnight: its box joins yesterday's lot
// after the boxes packed minutes ago, as the third box, and enters yesterday's production.
// With first-box sampling, a box that did not find them would be a new lot's first: a sample.
TEST_P(CaixaNaEsteira, ANightShiftBoxJoinsItsLotPastMidnight) {
    int preEtiqueta = 4711;
    for (const planta::Noite& c : planta::noites()) {
        SCOPED_TRACE(c.nome);
        // Each case starts the station afresh: it reads the company's day start as it starts.
        if (estacao->rodando()) {
            estacao->btnInicioClick(); // Parar
            ASSERT_TRUE(espera([&] { return estacao->ThreadLeituraAtual() == nullptr; }));
        }
        executa(QStringLiteral("DELETE FROM ZENTA_PEC.DESTINO_ABATE"));
        executa(QStringLiteral("DELETE FROM ZENTA_VEN.ORDEM_VENDA"));
        planta::semLotes();
        for (const QString& sql : c.preparo)
            executa(sql);
        const QDate ontem = relogio::hoje().addDays(-1);
        loteComDuasCaixas(ontem, planta::kColetaDaNoite);
        EXPECT_EQ(envia({caixa(preEtiqueta)}), QStringList{kOk});
        const QVariantMap pe = planta::preEtiqueta(preEtiqueta++);
        EXPECT_EQ(pe.value("ID_LOTE_SEPARACAO").toInt(), 901);
        EXPECT_EQ(pe.value("SEQUENCIA_ETIQUETA").toInt(), 3);
        EXPECT_DOUBLE_EQ(pesoDoLote901(), 16.0);
        EXPECT_EQ(planta::quantos(), 1);
        const auto e = entradas();
        ASSERT_FALSE(e.isEmpty());
        EXPECT_EQ(e.last().value("DATA_PRODUCAO").toDateTime().date(), ontem);
    }
}

// Sampling without a random draw refuses the box; each time the conveyor weighs it again and
// resends it. The lot counts it once. With sampling off, the last send registers it, still in
// its place in the lot.
TEST_P(CaixaNaEsteira, ABoxResentAfterARefusalIsCountedOnceInItsLot) {
    loteComDuasCaixas(relogio::hoje(), QStringLiteral("UTILIZA_COLETA_LOTE = 1"));
    const QString recusa = QStringLiteral("400: ") + textoErro(Erro::E0018);
    QStringList recusadas;
    for (const int gramas : planta::kReenvios)
        recusadas << caixa(4711, "003", gramas);
    const QString registrada = recusadas.takeLast();
    EXPECT_EQ(envia(recusadas), QStringList(recusadas.size(), recusa));
    EXPECT_DOUBLE_EQ(pesoDoLote901(), 16.0);
    EXPECT_EQ(planta::preEtiqueta(4711).value("SEQUENCIA_ETIQUETA").toInt(), 3);

    planta::destino(QStringLiteral("UTILIZA_COLETA_LOTE = 0"));
    EXPECT_EQ(envia({registrada}), QStringList{kOk});
    EXPECT_EQ(entradas().size(), 1);
    EXPECT_DOUBLE_EQ(pesoDoLote901(), 16.0);
    const QVariantMap pe = planta::preEtiqueta(4711);
    EXPECT_EQ(pe.value("ID_LOTE_SEPARACAO").toInt(), 901);
    EXPECT_EQ(pe.value("SEQUENCIA_ETIQUETA").toInt(), 3);
    EXPECT_DOUBLE_EQ(pe.value("PESO_LIQUIDO").toDouble(), 6.0);
    EXPECT_EQ(planta::quantos(), 1);
}

// The registration refuses a box (the company's box number carries a factory code the line
// lacks): the box leaves no place, weight or sequence in its lot. Weighed again and resent
// once the numbering is set, it is placed and registered at its new weight.
TEST_P(CaixaNaEsteira, ABoxRefusedAtRegistrationLeavesNoPlaceInItsLot) {
    loteComDuasCaixas(relogio::hoje(), QStringLiteral("UTILIZA_COLETA_LOTE = 0"));
    executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETRO_NUMERO_ETIQUETA SET IMPRIME_EMPRESA = 1"));
    executa(QStringLiteral("UPDATE ZENTA_PCP.LINHA_PRODUCAO SET CODIGO_FABRICA = NULL"));
    const QStringList recusa = envia({caixa(4711, "003", 6340)});
    ASSERT_EQ(recusa.size(), 1);
    EXPECT_NE(recusa[0], kOk);
    EXPECT_TRUE(entradas().isEmpty());
    EXPECT_DOUBLE_EQ(pesoDoLote901(), 10.0);
    EXPECT_TRUE(planta::preEtiqueta(4711).value("ID_LOTE_SEPARACAO").isNull());

    executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETRO_NUMERO_ETIQUETA SET IMPRIME_EMPRESA = 0"));
    EXPECT_EQ(envia({caixa(4711, "003", 6360)}), QStringList{kOk});
    const auto e = entradas();
    ASSERT_EQ(e.size(), 1);
    EXPECT_DOUBLE_EQ(e[0].value("PESO").toDouble(), 6.02);
    EXPECT_DOUBLE_EQ(pesoDoLote901(), 16.02);
    const QVariantMap pe = planta::preEtiqueta(4711);
    EXPECT_EQ(pe.value("ID_LOTE_SEPARACAO").toInt(), 901);
    EXPECT_EQ(pe.value("SEQUENCIA_ETIQUETA").toInt(), 3);
    EXPECT_DOUBLE_EQ(pe.value("PESO_LIQUIDO").toDouble(), 6.02);
    EXPECT_TRUE(planta::lotesIncoerentes().isEmpty())
        << planta::lotesIncoerentes().join('\n').toStdString();
}

ZENTA_ON_BOTH_ENGINES(CaixaNaEsteira);
