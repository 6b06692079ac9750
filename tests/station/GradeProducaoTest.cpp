/*
 * Drives the production grid against rows written straight into the database, and checks both what
 * it shows and how much it read to show it. A helper inserts records by identifier range; a
 * refresh only starts a read, so the tests wait until the grid is no longer busy before looking at
 * it. An incrementally refreshed grid is compared cell by cell with a second one filled from
 * nothing. The counters of reads and of rows read are running totals, so the cost of a refresh is
 * a difference or is taken on a new grid.
 */
#include "station/GradeProducao.h"
#include "EstacaoFixture.h"
#include "db/Query.h"
#include "station/caixa/TextosErro.h"

#include <QDateTime>

using namespace zenta;
using test::EstacaoTest;

namespace {

// Records `primeiro` to `ultimo` (identifiers) of a line at `quando`, in one statement; every
// other one carries a pre-label, so both branches of the grid's statement are read.
void insereRegistros(qint64 primeiro, qint64 ultimo, int linha, const QDateTime& quando) {
    // The recursive part yields `primeiro` first and counts up while below `ultimo`, so both ends
    // are included and (1, 1) gives one row. Identifiers divisible by 3 get a different error
    // text, which lets a misplaced row show up in the cell comparison.
    test::executa(
        QStringLiteral(
            "insert into zenta_pcp.producao_automatica (id_producao_automatica, "
            "id_linha_producao, id_pre_etiqueta, data_criacao, mensagem_erro, origem_automatica) "
            "select n.i, :linha, case when n.i % 2 = 0 then n.i end, :quando, "
            "case when n.i % 3 = 0 then 'ERROR_0005: x' else 'ERROR_0004: y' end, 1"
            " from (with recursive s(i) as (select :primeiro union all select i + 1 from s"
            " where i < :ultimo) select i from s) n"),
        {{QStringLiteral("linha"), linha},
         {QStringLiteral("quando"), quando},
         {QStringLiteral("primeiro"), primeiro},
         {QStringLiteral("ultimo"), ultimo}});
}

// Every cell of both grids, in order, is the same.
void esperaIguais(const GradeProducao& grade, const GradeProducao& referencia) {
    // The counts must agree first, because the loops run over the rows of `grade` alone. A failed
    // ASSERT here leaves this helper, not the test that called it.
    ASSERT_EQ(grade.rowCount(), referencia.rowCount());
    for (int linha = 0; linha < grade.rowCount(); ++linha)
        for (int coluna = 0; coluna < grade.columnCount(); ++coluna)
            for (int papel : {int(Qt::DisplayRole), int(Qt::BackgroundRole)})
                ASSERT_EQ(grade.index(linha, coluna).data(papel),
                          referencia.index(linha, coluna).data(papel))
                    << "row " << linha << " column " << coluna;
}

} // namespace

class Grade : public EstacaoTest {
protected:
    bool atualiza(GradeProducao& grade, int linha, bool completa = false) {
        // The call returns before the read is done; the result tells whether the grid became idle
        // within the wait.
        grade.atualiza(hoje, linha, completa);
        return espera([&] { return !grade.ocupada(); });
    }

    // `manha` is initialised from `hoje`, so the order of these two members matters.
    const QDate hoje = QDate::currentDate();
    const QDateTime manha{hoje, QTime(8, 0)};
};

TEST_P(Grade, AfterABoxOnlyTheRecordsTheGridLacksAreRead) {
    criaPlanta(portaLivre(), portaLivre());
    constexpr int kDoDia = 3000;
    // Identifier 2990 is left out on purpose: 1 to 2989 and 2991 to 3000 make 2999 rows, the
    // kDoDia - 1 expected below.
    insereRegistros(1, kDoDia - 11, kLinhaTorfresma, manha);
    insereRegistros(kDoDia - 9, kDoDia, kLinhaTorfresma, manha);
    insereRegistros(kDoDia + 1, kDoDia + 100, kLinhaAplipack, manha);
    insereRegistros(kDoDia + 101, kDoDia + 200, kLinhaTorfresma, manha.addDays(-1));

    GradeProducao grade;
    ASSERT_TRUE(atualiza(grade, kLinhaTorfresma));
    ASSERT_EQ(grade.rowCount(), kDoDia - 1);
    EXPECT_EQ(grade.linhasLidas(), kDoDia - 1);

    // A box of this station, and a record of another one that committed late with a smaller
    // identifier.
    insereRegistros(kDoDia + 300, kDoDia + 300, kLinhaTorfresma, manha.addSecs(60));
    // Fills the gap at 2990, below identifiers the grid already holds; a refresh that asked just
    // for identifiers above its highest one would miss it.
    insereRegistros(kDoDia - 10, kDoDia - 10, kLinhaTorfresma, manha);
    const qint64 lidasAntes = grade.linhasLidas();
    ASSERT_TRUE(atualiza(grade, kLinhaTorfresma));
    EXPECT_LT(grade.linhasLidas() - lidasAntes, 100) << "the whole day was read again";
    EXPECT_EQ(grade.registro(0).value("ID_PRODUCAO_AUTOMATICA").toLongLong(), kDoDia + 300);

    GradeProducao referencia;
    ASSERT_TRUE(atualiza(referencia, kLinhaTorfresma));
    // 2999 rows from the first load plus the two inserted since: 3001.
    ASSERT_EQ(referencia.rowCount(), kDoDia + 1);
    esperaIguais(grade, referencia);

    // Another line is a different grid: the whole day of that line, nothing of the first.
    ASSERT_TRUE(atualiza(grade, kLinhaAplipack));
    EXPECT_EQ(grade.rowCount(), 100);
    EXPECT_EQ(grade.registro(0).value("ID_PRODUCAO_AUTOMATICA").toLongLong(), kDoDia + 100);
}

TEST_P(Grade, TheDayRunsFromMidnightToMidnight) {
    criaPlanta(portaLivre(), portaLivre());
    // The day includes its first midnight and excludes the next: of the four records around the
    // two limits, 2 and 3 belong to it, shown newest first.
    const QDateTime meiaNoite = hoje.startOfDay();
    const QDateTime amanha = hoje.addDays(1).startOfDay();
    insereRegistros(1, 1, kLinhaTorfresma, meiaNoite.addMSecs(-1));
    insereRegistros(2, 2, kLinhaTorfresma, meiaNoite);
    insereRegistros(3, 3, kLinhaTorfresma, amanha.addMSecs(-1));
    insereRegistros(4, 4, kLinhaTorfresma, amanha);
    GradeProducao grade;
    ASSERT_TRUE(atualiza(grade, kLinhaTorfresma));
    ASSERT_EQ(grade.rowCount(), 2);
    EXPECT_EQ(grade.registro(0).value("ID_PRODUCAO_AUTOMATICA").toLongLong(), 3);
    EXPECT_EQ(grade.registro(1).value("ID_PRODUCAO_AUTOMATICA").toLongLong(), 2);
}

TEST_P(Grade, RefreshesAskedForDuringAReadBecomeOneRead) {
    criaPlanta(portaLivre(), portaLivre());
    insereRegistros(1, 500, kLinhaTorfresma, manha);
    GradeProducao grade;
    // Not the fixture's helper, which would wait: the read must still be under way when the next
    // requests come.
    grade.atualiza(hoje, kLinhaTorfresma);
    insereRegistros(501, 510, kLinhaTorfresma, manha);
    for (int i = 0; i < 10; ++i)
        grade.atualiza(hoje, kLinhaTorfresma);
    ASSERT_TRUE(espera([&] { return !grade.ocupada(); }));
    // One read for the first request and one for the ten after it. The second starts after the
    // insert, so it brings all 510 rows.
    EXPECT_EQ(grade.leituras(), 2);
    EXPECT_EQ(grade.rowCount(), 510);
}

TEST_P(Grade, TheStationsBoxesReachTheTopOfTheGridWithOneReadPerBurst) {
    criaPlanta(portaLivre(), portaLivre());
    insereRegistros(1, 200, kLinhaTorfresma, manha);
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    GradeProducao* grade = estacao->grade();

    for (int i = 0; i < 10; ++i)
        estacao->pedeAtualizacaoGrade();
    ASSERT_TRUE(espera([&] { return grade->leituras() == 1 && !grade->ocupada(); }));
    EXPECT_EQ(grade->rowCount(), 200);

    // The station numbers its records from the sequence: past the rows inserted here.
    for (int i = 0; i < 200; ++i)
        test::executa(QStringLiteral("select zenta_pcp.sq_producao_automatica.nextval from dual"));
    const QString mensagens[] = {QStringLiteral("ERRO1"), QStringLiteral("ERRO2"),
                                 QStringLiteral("ERRO3")};
    for (int i = 0; i < 3; ++i) {
        estacao->vRetornossServerAutomatizacao.set(mensagens[i]);
        // Waits for the record of one message before setting the next, so that three records are
        // certain.
        ASSERT_TRUE(espera([&] { return registros().size() == 200 + i + 1; }));
    }
    ASSERT_TRUE(espera([&] { return grade->rowCount() == 203 && !grade->ocupada(); }));
    EXPECT_EQ(grade->index(0, grade->columnCount() - 1).data().toString(),
              textoErro(Erro::E0026)); // ERRO3, the newest
    // The first read plus at most one for each of the three records.
    EXPECT_LE(grade->leituras(), 4);
    GradeProducao referencia;
    ASSERT_TRUE(atualiza(referencia, kLinhaTorfresma));
    esperaIguais(*grade, referencia);
}

ZENTA_ON_BOTH_ENGINES(Grade);
