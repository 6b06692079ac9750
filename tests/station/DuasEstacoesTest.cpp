/*
 * Runs two station processes against one database and checks that lot totals survive their
 * concurrent updates. The test prepares a destination with lots of 20 kg and 80 pre-labels, gives
 * half of them to each process, and waits for both before it reads the lots. The stored weight of
 * a lot is then compared with the sum of the boxes that point to it, so an update lost between the
 * processes shows as a difference.
 */
#include "PlantaCaixa.h"

#include "db/Query.h"

#include <QProcess>
#include <QSet>

using namespace zenta;
using test::CaixaTest;
using test::executa;

// Two stations (two processes) put boxes of one product and destination into the same
// separation lots at the same time.
class DuasEstacoes : public CaixaTest {};

TEST_P(DuasEstacoes, LotWeightsAreTheSumOfTheirBoxesAndSequencesNeverRepeat) {
    constexpr int kCaixas = 40;
    executa(QStringLiteral(
        "INSERT INTO ZENTA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, "
        "UTILIZA_SEPARACAO_LOTE, QTDE_MAXIMA_KG_LOTE) VALUES (2, 'Exportação', 1, 20)"));
    executa(QStringLiteral("INSERT INTO ZENTA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, "
                           "ID_DESTINO_ABATE) VALUES (1, 1, 2)"));
    executa(QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET ID_ORDEM_VENDA = 1, "
                           "LIMITE_MINIMO_PESO = 1, LIMITE_MAXIMO_PESO = 50"));
    for (int i = 0; i < 2 * kCaixas; ++i)
        executa(QStringLiteral("INSERT INTO ZENTA_PCP.PRE_ETIQUETA (ID_PRE_ETIQUETA, "
                               "ID_LINHA_PRODUCAO, SEQUENCIAL_PRODUTO, DATA_CRIACAO) "
                               "VALUES (:id, 10, 1, SYSDATE)"),
                {{QStringLiteral("id"), 10000 + i}});

    std::vector<std::unique_ptr<QProcess>> estacoes;
    // Both processes are started before either is waited for; waiting inside this loop would run
    // them one after the other and nothing would compete.
    for (int e = 0; e < 2; ++e) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QStringLiteral(ZENTA_TEST_BIN_DIR "/zenta-test-estacao-caixas"));
        // The ranges do not overlap: the first process takes 10000 to 10039 and the second 10040
        // to 10079.
        p->setArguments({settings().toUrl(), QString::number(kLinhaTorfresma),
                         QString::number(10000 + e * kCaixas), QString::number(kCaixas),
                         QStringLiteral("100101"), QStringLiteral("6340")});
        p->start();
        estacoes.push_back(std::move(p));
    }
    for (auto& p : estacoes) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        const QStringList saidas = QString::fromUtf8(p->readAllStandardOutput())
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The program prints one line per box, so a short count means a box without an outcome,
        // and a line other than OK is that box's error text.
        EXPECT_EQ(saidas.size(), kCaixas);
        EXPECT_EQ(saidas.count(QStringLiteral("OK")), kCaixas) << saidas.join('\n').toStdString();
    }

    // Every lot weighs what its boxes weigh; 80 boxes of 6 kg in lots of 20 kg.
    db::Query q;
    // CAIXAS is summed afresh from the pre-labels, independently of the running total kept in
    // PESO_PRODUZIDO.
    q.add(QStringLiteral(
        "SELECT l.ID_LOTE_SEPARACAO, l.SEQUENCIA_LOTE, l.PESO_PRODUZIDO, l.SITUACAO, "
        "(SELECT SUM(pe.PESO_LIQUIDO) FROM ZENTA_PCP.PRE_ETIQUETA pe "
        "WHERE pe.ID_LOTE_SEPARACAO = l.ID_LOTE_SEPARACAO) CAIXAS "
        "FROM ZENTA_PCP.LOTE_SEPARACAO l ORDER BY l.SEQUENCIA_LOTE"));
    q.open();
    QSet<int> sequencias;
    int abertos = 0;
    double total = 0;
    for (; !q.eof(); q.next()) {
        EXPECT_NEAR(q.value("PESO_PRODUZIDO").toDouble(), q.value("CAIXAS").toDouble(), 1e-6)
            << "lot " << q.value("ID_LOTE_SEPARACAO").toInt();
        EXPECT_FALSE(sequencias.contains(q.value("SEQUENCIA_LOTE").toInt()));
        sequencias.insert(q.value("SEQUENCIA_LOTE").toInt());
        abertos += q.value("SITUACAO").toString() == QStringLiteral("A") ? 1 : 0;
        total += q.value("PESO_PRODUZIDO").toDouble();
    }
    // 80 boxes of 6 kg make 480 kg; a box missing from the lots would lower the total.
    EXPECT_NEAR(total, 2 * kCaixas * 6.0, 1e-6);
    EXPECT_LE(abertos, 1);
    // Lots of at most 20 kg need at least 480 / 20 = 24 different sequences.
    EXPECT_GE(sequencias.size(), 2 * kCaixas * 6 / 20);
}

ZENTA_ON_BOTH_ENGINES(DuasEstacoes);
