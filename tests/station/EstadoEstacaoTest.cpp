/*
 * Drives the station through start, stop, close, fault and restart, and checks the thread pointer,
 * run flag, progress text and records that each path leaves behind. The plant goes in with
 * criaPlanta before any start; boxes are then fed by setting vRetornossServerAutomatizacao
 * directly, so no simulated conveyor takes part. The reading thread works and ends in its own
 * time, so its results are awaited with espera, which keeps the event loop turning. The last test
 * checks the production grid by itself, from rows it inserts.
 */
#include "DbFixture.h"
#include "EstacaoFixture.h"
#include "db/Query.h"
#include "station/GradeProducao.h"
#include "station/ThreadLeitura.h"

using namespace zenta;
using test::EstacaoTest;

class EstadoEstacao : public EstacaoTest {};

TEST_P(EstadoEstacao, StartNeedsStationNameLineAndDate) {
    criaPlanta();
    estacao->FormShow();
    EXPECT_EQ(estacao->linhas().first().value("DESCRICAO").toString(), "Linha Aplipack");
    bool todas = false;
    for (const Registro& l : estacao->linhas())
        todas = todas || l.value("DESCRICAO").toString() == "TODAS";
    EXPECT_TRUE(todas);
    // Only the name is set here and the start is already allowed, so FormShow must leave nothing
    // else to be chosen.
    estacao->setNomeEstacao(QStringLiteral("ESTACAO01"));
    EXPECT_TRUE(estacao->podeIniciar());
    estacao->setNomeEstacao(QString());
    EXPECT_FALSE(estacao->podeIniciar());
    // The name is put back so that the null date is the only reason left for a refusal.
    estacao->setNomeEstacao(QStringLiteral("ESTACAO01"));
    estacao->setDataProducao(QDate());
    EXPECT_FALSE(estacao->podeIniciar());
}

TEST_P(EstadoEstacao, StopWhileWaitingEndsTheThreadWithoutARecord) {
    criaPlanta();
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    // The same button starts and stops. The run flag drops within the click, but the thread
    // pointer is cleared later through the event loop, hence the wait below.
    estacao->btnInicioClick(); // Parar
    EXPECT_FALSE(estacao->rodando());
    ASSERT_TRUE(espera([&] { return estacao->ThreadLeituraAtual() == nullptr; }));
    EXPECT_EQ(estacao->progresso(), EstacaoProducao::textoParado());
    EXPECT_TRUE(registros().isEmpty());
}

TEST_P(EstadoEstacao, ClosingWhileWaitingReturnsOnlyAfterTheThreadEnded) {
    criaPlanta();
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    // Unlike the button, FormClose has to finish the work itself: no event loop runs between it
    // and the check of the pointer.
    estacao->FormClose();
    EXPECT_EQ(estacao->ThreadLeituraAtual(), nullptr);
    EXPECT_TRUE(registros().isEmpty());
}

TEST_P(EstadoEstacao, AnEndingOlderThreadLeavesTheNewerOneAlone) {
    criaPlanta();
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    TThreadLeitura* antiga = estacao->ThreadLeituraAtual();
    estacao->btnInicioClick(); // stop ...
    estacao->btnInicioClick(); // ... and start again at once, as the restart timer does
    TThreadLeitura* nova = estacao->ThreadLeituraAtual();
    ASSERT_NE(nova, antiga);
    // The condition never holds, so this always spends the full 300 ms and its result is ignored.
    // If the old thread's end cleared the pointer without checking which thread ended, the checks
    // below would fail.
    espera([] { return false; }, 300); // the old thread ends and is notified meanwhile
    EXPECT_EQ(estacao->ThreadLeituraAtual(), nova);
    EXPECT_TRUE(estacao->rodando());
    EXPECT_TRUE(nova->isRunning());
    // The new thread still takes boxes on the links it opened.
    estacao->vRetornossServerAutomatizacao.set(QStringLiteral("ERRO4"));
    ASSERT_TRUE(espera([&] { return registros().size() == 1; }));
}

TEST_P(EstadoEstacao, AfterAFaultTheStationRestartsWhenAskedTo) {
    int falhas = 0;
    // The list of steps is reached through the class, not through a thread object, so the step can
    // be in place before the station starts.
    TThreadLeitura::passosDaCaixa().append([&falhas](TThreadLeitura&) {
        ++falhas;
        throw std::runtime_error("falha simulada");
    });
    criaPlanta();
    estacao->setReiniciaAutomaticamente(true);
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    TThreadLeitura* primeira = estacao->ThreadLeituraAtual();
    estacao->vRetornossServerAutomatizacao.set(QStringLiteral("caixa 1"));
    // Null has to be ruled out as well: the pointer can be empty between the end of the failed
    // thread and the restart, and that also differs from primeira.
    ASSERT_TRUE(espera([&] {
        return estacao->ThreadLeituraAtual() != nullptr &&
               estacao->ThreadLeituraAtual() != primeira;
    }));
    EXPECT_TRUE(estacao->rodando());
    // One message gives one fault and one record: the replacement thread must not take the failed
    // box again.
    EXPECT_EQ(falhas, 1);
    EXPECT_EQ(registros().size(), 1);
}

// A start that fails after the thread opened its links: the station stays stopped, the
// conveyor finds no port half open, and closing does not wait for a thread that never ran.
TEST_P(EstadoEstacao, AStartThatFailsPartwayLeavesTheStationStoppedWithNothingOpen) {
    criaPlanta();
    estacao->FormShow();
    estacao->setNomeEstacao(QStringLiteral("ESTACAO01"));
    const QList<Registro>& linhas = estacao->linhas();
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas[i].value(QStringLiteral("DESCRICAO")).toString() == "Linha Torfresma")
            estacao->setIndiceLinha(i);
    // Shows that name, line and date are in order, so the exception below comes from the renamed
    // table and not from a refused start.
    ASSERT_TRUE(estacao->podeIniciar());
    test::executa(QStringLiteral("ALTER TABLE zenta.config_zenta RENAME TO config_fora"));

    EXPECT_ANY_THROW(estacao->btnInicioClick());
    EXPECT_FALSE(estacao->rodando());
    EXPECT_EQ(estacao->ThreadLeituraAtual(), nullptr);
    EXPECT_EQ(estacao->progresso(), EstacaoProducao::textoParado());
    EXPECT_EQ(portaDaEsteira(), 0);
    estacao->FormClose(); // returns at once

    test::executa(QStringLiteral("ALTER TABLE zenta.config_fora RENAME TO config_zenta"));
    estacao->btnInicioClick();
    EXPECT_TRUE(estacao->rodando());
    EXPECT_NE(portaDaEsteira(), 0);
}

// An unattended restart (after a fault) that cannot start says so and is tried again.
TEST_P(EstadoEstacao, AnUnattendedRestartThatFailsIsTriedAgain) {
    TThreadLeitura::passosDaCaixa().append(
        [](TThreadLeitura&) { throw std::runtime_error("falha simulada"); });
    criaPlanta();
    estacao->setReiniciaAutomaticamente(true);
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    TThreadLeitura* primeira = estacao->ThreadLeituraAtual();
    // Renamed only after the first start has succeeded, so that it is the restart that fails.
    test::executa(QStringLiteral("ALTER TABLE zenta.config_zenta RENAME TO config_fora"));
    estacao->vRetornossServerAutomatizacao.set(QStringLiteral("caixa 1"));
    ASSERT_TRUE(espera([&] {
        return estacao->progresso().startsWith(QStringLiteral("O reinício automático falhou"));
    }));
    EXPECT_FALSE(estacao->rodando());
    EXPECT_EQ(estacao->ThreadLeituraAtual(), nullptr);

    test::executa(QStringLiteral("ALTER TABLE zenta.config_fora RENAME TO config_zenta"));
    // Nothing here triggers the new attempt; the station makes it by itself, so the wait is longer
    // than the default 10 s.
    ASSERT_TRUE(espera([&] { return estacao->rodando(); }, 15000));
    EXPECT_NE(estacao->ThreadLeituraAtual(), nullptr);
    EXPECT_NE(estacao->ThreadLeituraAtual(), primeira);
}

TEST_P(EstadoEstacao, TheRestartTimerReplacesTheThreadAndTheStationKeepsWorking) {
    criaPlanta();
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    TThreadLeitura* antiga = estacao->ThreadLeituraAtual();
    estacao->TimerThread().setInterval(100); // the 25 minutes of an Asuan line, shortened
    estacao->TimerThread().start();
    ASSERT_TRUE(espera([&] { return estacao->ThreadLeituraAtual() != antiga; }));
    // Left running, the timer would replace the thread again every 100 ms while the record is
    // awaited.
    estacao->TimerThread().stop();
    EXPECT_TRUE(estacao->rodando());
    estacao->vRetornossServerAutomatizacao.set(QStringLiteral("ERRO1"));
    ASSERT_TRUE(espera([&] { return registros().size() == 1; }));
}

TEST_P(EstadoEstacao, TheGridOfAllLinesShowsEveryRecordOfTheDay) {
    criaPlanta();
    // A typed null, so the third row belongs to no line. Only the grid of all lines can show it,
    // which is why that one expects 3 rows and the Aplipack grid 1.
    const QVariant semLinha(QMetaType::fromType<double>());
    const QVariant linhas[] = {QVariant(kLinhaTorfresma), QVariant(kLinhaAplipack), semLinha};
    int id = 0;
    for (const QVariant& linha : linhas) {
        db::Query q;
        q.add(QStringLiteral("INSERT INTO ZENTA_PCP.PRODUCAO_AUTOMATICA (ID_PRODUCAO_AUTOMATICA, "
                             "ID_LINHA_PRODUCAO, DATA_CRIACAO, MENSAGEM_ERRO) "
                             "VALUES (:id, :linha, SYSDATE, 'ERROR_0005: x')"));
        q.bind(QStringLiteral("id"), ++id);
        q.bind(QStringLiteral("linha"), linha);
        q.exec();
    }
    GradeProducao grade;
    auto carrega = [&grade](const QDate& dia, int linha) {
        grade.atualiza(dia, linha);
        return espera([&] { return !grade.ocupada(); });
    };
    ASSERT_TRUE(carrega(QDate::currentDate(), 0));
    EXPECT_EQ(grade.rowCount(), 3);
    EXPECT_EQ(grade.registro(0).value("ID_PRODUCAO_AUTOMATICA").toInt(), 3); // newest first
    ASSERT_TRUE(carrega(QDate::currentDate(), kLinhaAplipack));
    EXPECT_EQ(grade.rowCount(), 1);
    ASSERT_TRUE(carrega(QDate::currentDate().addDays(-1), 0));
    EXPECT_EQ(grade.rowCount(), 0);
}

ZENTA_ON_BOTH_ENGINES(EstadoEstacao);
