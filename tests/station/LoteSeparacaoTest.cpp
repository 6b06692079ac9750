#include "CasosDaPlanta.h"
#include "PlantaCaixa.h"
#include "db/Query.h"
#include "db/Relogio.h"
#include "station/caixa/PassosCaixa.h"
#include "station/caixa/TextosErro.h"

#include <QLocale>

using namespace zenta;
using test::CaixaTest;
using test::executa;
using test::planta::destino;
using test::planta::lote;
using test::planta::loteDe;
namespace planta = test::planta;

namespace {

// A box of 100101 with three pieces, on a pre-label, weighing `gramas` gross (0.34 kg of tare).
QString caixaDe(int preEtiqueta, int gramas) {
    return StringCaixa::monta(QStringLiteral("100101"), QString::number(preEtiqueta),
                              QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("003"),
                              QString::number(gramas));
}
QString caixa6kg(int preEtiqueta) {
    return caixaDe(preEtiqueta, 6340);
}
const QString kCaixa6kg = caixa6kg(4711);

} // namespace

// Order 500 sells to destination 2, which groups the boxes of a product into lots of 100 kg.
class LoteSeparacao : public CaixaTest {
protected:
    void SetUp() override {
        CaixaTest::SetUp();
        if (IsSkipped())
            return;
        planta::destinoComLotes();
    }

    static QVariantMap preEtiqueta4711() { return planta::preEtiqueta(4711); }

    const QDate hoje = relogio::hoje();
};

TEST_P(LoteSeparacao, FirstBoxOfTheDayOpensLotAfterTheDaysLastSequenceAndIsASample) {
    destino(QStringLiteral("UTILIZA_COLETA_LOTE = 1, COLETA_PRIMEIRA_CAIXA_LOTE = 1"));
    lote(901, hoje, 3, 1, 5, kOrdem, QDateTime(), 2); // another product's lot of today
    EXPECT_EQ(processa(kCaixa6kg), textoErro(Erro::E0020));
    const double novo = thread().vIdLoteSeparacao;
    const QVariantMap l = loteDe(static_cast<int>(novo));
    EXPECT_EQ(l.value("SEQUENCIA_LOTE").toInt(), 4);
    EXPECT_DOUBLE_EQ(l.value("PESO_PRODUZIDO").toDouble(), 6.0);
    EXPECT_EQ(l.value("SITUACAO").toString(), "A");
    EXPECT_EQ(l.value("TOTAL_AMOSTRAS").toInt(), 1);
    const QVariantMap pe = preEtiqueta4711();
    EXPECT_EQ(pe.value("AMOSTRA").toString(), "S");
    EXPECT_EQ(pe.value("AMOSTRA_AUTOMATICA").toInt(), 1);
    EXPECT_EQ(pe.value("SEQUENCIA_ETIQUETA").toInt(), 1);
    EXPECT_DOUBLE_EQ(pe.value("PESO_LIQUIDO").toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(pe.value("TARA").toDouble(), 0.34);
    EXPECT_EQ(pe.value("PECAS").toInt(), 3);
    EXPECT_EQ(pe.value("ID_TABELA_PCP").toInt(), kOrdem);
    EXPECT_FALSE(pe.value("USER_SEPARACAO_AMOSTRA").toString().isEmpty());
    EXPECT_FALSE(pe.value("DATA_SEPARACAO_AMOSTRA").isNull());
}

// A box that does not fit the product's current lot closes it and opens the next, as its
// first box, whichever order filled the lot: orders 500 and 600 of one product sell to one
// destination and share the product's lots.
TEST_P(LoteSeparacao, ABoxThatDoesNotFitOpensANewLotAndClosesTheOld) {
    planta::outraOrdem(600);
    for (const int ordemDoLote : {kOrdem, 600}) {
        SCOPED_TRACE(ordemDoLote);
        planta::semLotes();
        lote(901, hoje, 1, 19, 5, ordemDoLote); // 95 of 100 kg
        EXPECT_EQ(processa(kCaixa6kg), QString());
        EXPECT_EQ(thread().numero_op, "500");
        EXPECT_EQ(loteDe(901).value("SITUACAO").toString(), "F");
        EXPECT_DOUBLE_EQ(loteDe(901).value("PESO_PRODUZIDO").toDouble(), 95.0);
        const QVariantMap novo = loteDe(static_cast<int>(thread().vIdLoteSeparacao));
        EXPECT_EQ(novo.value("SEQUENCIA_LOTE").toInt(), 2);
        EXPECT_DOUBLE_EQ(novo.value("PESO_PRODUZIDO").toDouble(), 6.0);
        EXPECT_EQ(preEtiqueta4711().value("SEQUENCIA_ETIQUETA").toInt(), 1);
        EXPECT_EQ(preEtiqueta4711().value("AMOSTRA").toString(), "N");
        EXPECT_TRUE(planta::lotesIncoerentes().isEmpty())
            << planta::lotesIncoerentes().join('\n').toStdString();
    }
}

TEST_P(LoteSeparacao, TheBoxThatFillsTheLotClosesItAndIsTheLastSample) {
    destino(QStringLiteral("UTILIZA_COLETA_LOTE = 1, COLETA_ULTIMA_CAIXA_LOTE = 1"));
    lote(901, hoje, 1, 18, 5); // 90 kg, average 5: 90 + 6 + 5 > 100
    EXPECT_EQ(processa(kCaixa6kg), textoErro(Erro::E0020));
    EXPECT_EQ(thread().vIdLoteSeparacao, 901);
    EXPECT_EQ(planta::quantos(), 1);
    EXPECT_EQ(loteDe(901).value("SITUACAO").toString(), "F");
    EXPECT_DOUBLE_EQ(loteDe(901).value("PESO_PRODUZIDO").toDouble(), 96.0);
    EXPECT_EQ(preEtiqueta4711().value("SEQUENCIA_ETIQUETA").toInt(), 19);
    EXPECT_EQ(preEtiqueta4711().value("AMOSTRA").toString(), "S");
}

TEST_P(LoteSeparacao, AnIdleLotTakesNoMoreBoxes) {
    // 0.01 day is 14.4 minutes; the lot's last box is 30 minutes old, or from just now.
    destino(QStringLiteral("TEMPO_PARADA_LOTE = 0.01"));
    for (const auto& [idade, novoLote] : {std::pair{1800, true}, std::pair{0, false}}) {
        SCOPED_TRACE(idade);
        executa(QStringLiteral("DELETE FROM ZENTA_PCP.LOTE_SEPARACAO"));
        executa(QStringLiteral("DELETE FROM ZENTA_PCP.PRE_ETIQUETA WHERE ID_PRE_ETIQUETA > 6000"));
        lote(901, hoje, 1, 2, 5, kOrdem, relogio::agora().addSecs(-idade));
        EXPECT_EQ(processa(kCaixa6kg), QString());
        EXPECT_EQ(thread().vIdLoteSeparacao != 901, novoLote);
    }
}

TEST_P(LoteSeparacao, SamplePositionsFollowEachOtherWithinTheirWidth) {
    for (unsigned semente = 1; semente <= 50; ++semente) {
        std::mt19937 gerador(semente);
        const QList<int> p = TThreadLeitura::sorteiaPosicoesAmostra(2, 20, 1, gerador);
        ASSERT_EQ(p.size(), 2);
        EXPECT_GE(p[0], 2);
        EXPECT_LT(p[0], 12);
        EXPECT_GE(p[1], p[0] + 2);
        EXPECT_LT(p[1], p[0] + 12);
    }
    std::mt19937 gerador(7);
    EXPECT_TRUE(TThreadLeitura::sorteiaPosicoesAmostra(0, 20, 1, gerador).isEmpty());
    // Fewer boxes than positions: each position is its lower bound.
    EXPECT_EQ(TThreadLeitura::sorteiaPosicoesAmostra(3, 2, 0, gerador), (QList<int>{1, 3, 5}));
}

TEST_P(LoteSeparacao, RandomSamplingTakesTheDrawnPositionsAndOtherwiseRequiresSampling) {
    // Without random sampling (and no first/last rule met) the box is refused.
    destino(QStringLiteral("UTILIZA_COLETA_LOTE = 1"));
    lote(901, hoje, 1, 2, 5);
    EXPECT_EQ(processa(kCaixa6kg), textoErro(Erro::E0018));
    EXPECT_EQ(preEtiqueta4711().value("ID_LOTE_SEPARACAO").toInt(), 901); // still written

    destino(QStringLiteral("COLETA_ALEATORIA_CAIXA_LOTE = 1"));
    thread().vPosicoesAmostra = {4};
    EXPECT_EQ(processa(caixa6kg(4712)), textoErro(Erro::E0020)); // box 4 (4711 was 3)
    EXPECT_EQ(processa(caixa6kg(4713)), QString());              // box 5 was not drawn
    // Collected, the sample comes back: it keeps its place in the lot and goes on.
    executa(QStringLiteral("UPDATE ZENTA_PCP.PRE_ETIQUETA SET DATA_COLETA_AMOSTRA = SYSDATE "
                           "WHERE ID_PRE_ETIQUETA = 4712"));
    EXPECT_EQ(processa(caixa6kg(4712)), QString());
    EXPECT_EQ(thread().vSequenciaEtiqueta, 4);
    EXPECT_DOUBLE_EQ(loteDe(901).value("PESO_PRODUZIDO").toDouble(), 10.0 + 3 * 6.0);
}

// A box refused in the lot step and sent again (or a collected sample coming back) is in
// its lot already: the lot counts it once, with the sequence it got the first time. Where
// sampling has no random draw, the refusal repeats, and the operator hears of it once a lot.
TEST_P(LoteSeparacao, ABoxReadAgainKeepsItsLotSequenceAndWeight) {
    destino(QStringLiteral("UTILIZA_COLETA_LOTE = 1"));
    lote(901, hoje, 1, 2, 5);
    QStringList log;
    QObject::connect(estacao.get(), &EstacaoProducao::linhaLog,
                     [&](const QString& l) { log.append(l); });
    for (const int gramas : planta::kReenvios) {
        SCOPED_TRACE(gramas);
        EXPECT_EQ(processa(caixaDe(4711, gramas)), textoErro(Erro::E0018));
        EXPECT_EQ(thread().vIdLoteSeparacao, 901);
        EXPECT_EQ(thread().vSequenciaEtiqueta, 3);
    }
    EXPECT_EQ(processa(caixa6kg(4712)), textoErro(Erro::E0018)); // the next box of the lot
    // The log's lines come queued: once this one is in, every line before it is.
    const QString fim = QStringLiteral("-- fim --");
    estacao->Monitoragem(fim);
    ASSERT_TRUE(espera([&] { return !log.isEmpty() && log.last().endsWith(fim); }));
    EXPECT_EQ(planta::quantos(), 1);
    EXPECT_DOUBLE_EQ(loteDe(901).value("PESO_PRODUZIDO").toDouble(), 10.0 + 2 * 6.0);
    EXPECT_EQ(preEtiqueta4711().value("SEQUENCIA_ETIQUETA").toInt(), 3);
    EXPECT_DOUBLE_EQ(preEtiqueta4711().value("PESO_LIQUIDO").toDouble(), 6.0);
    EXPECT_EQ(log.filter(QStringLiteral("sem coleta aleatória")).size(), 1)
        << log.join('\n').toStdString();
    EXPECT_EQ(log.filter(QStringLiteral("Lote de separação 901")).size(), 1);
}

// Two stations read the same pre-label: the other one put it in its lot and registered it
// while this one was checking it. This one leaves the lot as it is and is refused.
TEST_P(LoteSeparacao, TheStationThatLosesTheRaceForABoxLeavesTheLotAlone) {
    lote(901, hoje, 1, 2, 5);
    const auto outraEstacao = [](TThreadLeitura&) {
        executa(QStringLiteral("UPDATE ZENTA_PCP.LOTE_SEPARACAO SET PESO_PRODUZIDO = "
                               "PESO_PRODUZIDO + 6 WHERE ID_LOTE_SEPARACAO = 901"));
        executa(QStringLiteral("UPDATE ZENTA_PCP.PRE_ETIQUETA SET ID_LOTE_SEPARACAO = 901, "
                               "SEQUENCIA_ETIQUETA = 3, PESO_LIQUIDO = 6, ID_TABELA_PCP = 500, "
                               "AMOSTRA = 'N' WHERE ID_PRE_ETIQUETA = 4711"));
        executa(QStringLiteral("INSERT INTO ZENTA_PCP.PRODUCAO_AUTOMATICA "
                               "(ID_PRODUCAO_AUTOMATICA, ID_PRE_ETIQUETA, ID_LOTE_ENTRADA, "
                               "DATA_CRIACAO, MENSAGEM_ERRO) VALUES (1, 4711, 77, SYSDATE, "
                               "'Gerado Lote Entrada')"));
    };
    QList<TThreadLeitura::Passo> passos = TThreadLeitura::passosPadrao();
    passos.insert(passos.size() - 2, outraEstacao); // between the checks and the lot step
    TThreadLeitura::passosDaCaixa() = passos;
    EXPECT_EQ(processa(kCaixa6kg), textoErro(Erro::E0005));
    EXPECT_EQ(planta::quantos(), 1);
    EXPECT_DOUBLE_EQ(loteDe(901).value("PESO_PRODUZIDO").toDouble(), 16.0);
    EXPECT_EQ(preEtiqueta4711().value("SEQUENCIA_ETIQUETA").toInt(), 3);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ZENTA_PCP.LOTE_ENTRADA")).toInt(), 0);
}

// The lot's day finds its boxes, not their creation time: a night shift that goes on past
// midnight, or an item produced for another day, fills its lot as a day shift does.
TEST_P(LoteSeparacao, ANightShiftFindsItsLotsBoxesAfterMidnight) {
    destino(planta::kColetaDaNoite);
    for (const planta::Noite& c : planta::noites()) {
        SCOPED_TRACE(c.nome);
        planta::semLotes();
        for (const QString& sql : c.preparo)
            executa(sql);
        // Yesterday's lot, its two boxes packed minutes ago (after midnight for a night shift).
        const QDate ontem = relogio::hoje().addDays(-1);
        lote(901, ontem, 1, 2, 5, kOrdem, relogio::agora().addSecs(-600));
        thread().vPosicoesAmostra.clear();
        EXPECT_EQ(processa(kCaixa6kg), QString());
        EXPECT_EQ(zenta::caixa::dia(thread().data_producao), ontem);
        EXPECT_EQ(thread().vIdLoteSeparacao, 901);
        EXPECT_EQ(thread().vSequenciaEtiqueta, 3);
        EXPECT_EQ(planta::quantos(), 1);
        EXPECT_DOUBLE_EQ(loteDe(901).value("PESO_PRODUZIDO").toDouble(), 16.0);
    }
}

// A destination that takes no samples never has its samples all taken: the last box of a
// lot is the one the weights say, and the order control goes on for the next boxes.
TEST_P(LoteSeparacao, ADestinationWithoutSamplesKeepsItsOrderControl) {
    destino(QStringLiteral("CONTROLE_LOTE_POR_OP = 1, QTDE_MAXIMA_KG_LOTE = 10"));
    EXPECT_EQ(processa(kCaixa6kg), QString());
    EXPECT_EQ(loteDe(static_cast<int>(thread().vIdLoteSeparacao)).value("TOTAL_AMOSTRAS").toInt(),
              0);
    EXPECT_EQ(preEtiqueta4711().value("ULTIMA_ETIQUETA_LOTE").toInt(), 0);
    // 4 kg of the destination's 10 are left for the order: a second 6 kg box is too much.
    EXPECT_EQ(processa(caixa6kg(4712)), textoErro(Erro::E0021));
}

// A lot that takes a box is open unless the box fills it, whatever it said before.
TEST_P(LoteSeparacao, ALotThatTakesABoxWithoutFillingItIsOpen) {
    for (const auto& [caixas, situacao] : {std::pair{2, "A"}, std::pair{18, "F"}}) {
        SCOPED_TRACE(caixas);
        executa(QStringLiteral("DELETE FROM ZENTA_PCP.LOTE_SEPARACAO"));
        executa(QStringLiteral("DELETE FROM ZENTA_PCP.PRE_ETIQUETA WHERE ID_PRE_ETIQUETA > 6000"));
        executa(QStringLiteral("UPDATE ZENTA_PCP.PRE_ETIQUETA SET ID_LOTE_SEPARACAO = NULL "
                               "WHERE ID_PRE_ETIQUETA = 4711"));
        lote(901, hoje, 1, caixas, 5);
        executa(QStringLiteral("UPDATE ZENTA_PCP.LOTE_SEPARACAO SET SITUACAO = 'F'"));
        EXPECT_EQ(processa(kCaixa6kg), QString());
        EXPECT_EQ(thread().vIdLoteSeparacao, 901);
        EXPECT_EQ(loteDe(901).value("SITUACAO").toString(), QLatin1String(situacao));
    }
}

TEST_P(LoteSeparacao, AnOrderMayNotExceedItsProgrammedWeight) {
    destino(QStringLiteral("CONTROLE_LOTE_POR_OP = 1"));
    // The current lot holds 18 kg of the order's 20.
    executa(QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET QUANTIDADE_PRODUZIR = 20"));
    lote(901, hoje, 1, 3, 6);
    EXPECT_EQ(processa(kCaixa6kg), textoErro(Erro::E0021));
    // No lot today; the order's boxes of an earlier lot leave 3 kg of the destination's 100.
    executa(QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET QUANTIDADE_PRODUZIR = 1000"));
    executa(QStringLiteral("DELETE FROM ZENTA_PCP.LOTE_SEPARACAO"));
    executa(QStringLiteral("DELETE FROM ZENTA_PCP.PRE_ETIQUETA WHERE ID_PRE_ETIQUETA > 6000"));
    lote(902, hoje.addDays(-1), 1, 1, 97);
    EXPECT_EQ(processa(kCaixa6kg), textoErro(Erro::E0021));
    EXPECT_EQ(planta::quantos(), 1);
}

TEST_P(LoteSeparacao, AStartedOrderOfTheDestinationMustBeFinishedFirst) {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    destino(QStringLiteral("CONTROLE_LOTE_POR_OP = 1, QTDE_MAXIMA_KG_LOTE = 1254.5"));
    // Orders 600 and 700 of the same line, day and destination, started in earlier lots.
    for (int ordem : {700, 600}) {
        executa(QStringLiteral("INSERT INTO ZENTA_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, "
                               "DESCRICAO, ID_LINHA_PRODUCAO, DATA_PROGRAMACAO, SITUACAO, "
                               "PRIORIDADE, OPERACAO) VALUES (:o, 1, 'Outra', 10, :d, 'A', :p, "
                               "'P')"),
                {{QStringLiteral("o"), ordem},
                 {QStringLiteral("d"), hoje},
                 {QStringLiteral("p"), ordem / 100}});
        executa(QStringLiteral("INSERT INTO ZENTA_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, "
                               "ID_TABELA_PCP, SEQUENCIAL_PRODUTO, SITUACAO, QUANTIDADE_PRODUZIR, "
                               "QTD_MINIMA_PECAS, QTD_MAXIMA_PECAS, ID_ORDEM_VENDA) VALUES "
                               "(:i, :o, 1, 'A', 1000, 0, 10, 1)"),
                {{QStringLiteral("i"), ordem * 10}, {QStringLiteral("o"), ordem}});
        lote(900 + ordem / 100, hoje.addDays(-1), 1, 2, 10, ordem);
    }
    EXPECT_EQ(processa(kCaixa6kg),
              QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( 600 ), falta pesar "
                             "1.234,50 Kg, é necessário concluir a mesma!"));
    EXPECT_EQ(thread().numero_op, "500");
    EXPECT_TRUE(preEtiqueta4711().value("ID_LOTE_SEPARACAO").isNull());
    QLocale::setDefault(QLocale::c());
}

TEST_P(LoteSeparacao, ADestinationWithoutSeparationTouchesNoRow) {
    destino(QStringLiteral("UTILIZA_SEPARACAO_LOTE = 0"));
    EXPECT_EQ(processa(kCaixa6kg), QString());
    EXPECT_EQ(planta::quantos(), 0);
    EXPECT_TRUE(preEtiqueta4711().value("PESO_LIQUIDO").isNull());
    EXPECT_TRUE(preEtiqueta4711().value("ID_TABELA_PCP").isNull());
}

// Order 500's own last lot went idle half an hour ago; the product's current lot, of order
// 600, took a box just now. The box joins the current lot after its last box, with or
// without an idle time.
TEST_P(LoteSeparacao, ABoxJoinsTheCurrentLotByItsOwnIdleTimeAndSequence) {
    planta::outraOrdem(600);
    for (const char* tempo : {"NULL", "0.01"}) {
        SCOPED_TRACE(tempo);
        planta::semLotes();
        destino(QStringLiteral("TEMPO_PARADA_LOTE = ") + QLatin1String(tempo));
        lote(900, hoje, 1, 3, 5, kOrdem, relogio::agora().addSecs(-1800));
        executa(QStringLiteral("UPDATE ZENTA_PCP.LOTE_SEPARACAO SET SITUACAO = 'F'"));
        lote(901, hoje, 2, 2, 5, 600);
        EXPECT_EQ(processa(kCaixa6kg), QString());
        EXPECT_EQ(thread().vIdLoteSeparacao, 901);
        EXPECT_EQ(thread().vSequenciaEtiqueta, 3);
        EXPECT_EQ(planta::quantos(), 2);
        EXPECT_EQ(loteDe(901).value("SITUACAO").toString(), "A");
        EXPECT_TRUE(planta::lotesIncoerentes().isEmpty())
            << planta::lotesIncoerentes().join('\n').toStdString();
    }
}

// The two orders' boxes come in turns, with samples taken, with and without an idle time:
// every lot weighs what its boxes weigh, stays within its limit and numbers its boxes once.
TEST_P(LoteSeparacao, InterleavedOrdersKeepEveryLotTrueToItsBoxes) {
    planta::outraOrdem(600);
    constexpr int kCaixas = 36;
    for (const char* tempo : {"NULL", "0.5"}) {
        SCOPED_TRACE(tempo);
        planta::semLotes();
        destino(QStringLiteral("UTILIZA_COLETA_LOTE = 1, COLETA_PRIMEIRA_CAIXA_LOTE = 1, "
                               "COLETA_ULTIMA_CAIXA_LOTE = 1, COLETA_ALEATORIA_CAIXA_LOTE = 1, "
                               "QTDE_CAIXA_COLETA_LOTE = 1, TEMPO_PARADA_LOTE = ") +
                QLatin1String(tempo));
        planta::preEtiquetas(10000, kCaixas);
        for (int i = 0; i < kCaixas; ++i) {
            const int ordem = i % 2 == 0 ? kOrdem : 600;
            planta::caixasDaOrdem(ordem);
            const QString r = processa(caixaDe(10000 + i, 6340 + 130 * (i % 7)));
            EXPECT_TRUE(r.isEmpty() || r == textoErro(Erro::E0020)) << i << ": " << r.toStdString();
            EXPECT_EQ(thread().numero_op, QString::number(ordem));
        }
        EXPECT_GE(planta::quantos(), 3);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ZENTA_PCP.PRE_ETIQUETA WHERE "
                                       "ID_LOTE_SEPARACAO IS NOT NULL"))
                      .toInt(),
                  kCaixas);
        EXPECT_TRUE(planta::lotesIncoerentes().isEmpty())
            << planta::lotesIncoerentes().join('\n').toStdString();
    }
}

ZENTA_ON_BOTH_ENGINES(LoteSeparacao);
