/*
 * Checks the blocking read of CampoTroca: a waiting reader thread gets each write and ends on a
 * stop, and a wait with a deadline gives up when nothing changes.
 */
#include "station/CampoTroca.h"

#include <QStringList>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace zenta;
using namespace std::chrono_literals;

TEST(CampoTroca, AWaitingReaderWakesOnEveryWriteAndOnStop) {
    CampoTroca campo;
    std::atomic<bool> parar{false};
    std::atomic<int> tomados{0};
    QStringList vistos;
    std::thread leitor([&] {
        quint64 visto = CampoTroca::kNuncaVisto;
        QString texto;
        while (campo.proximo(visto, texto, [&] { return parar.load(); })) {
            // No lock guards vistos: the main thread reads it only after join.
            if (!texto.isEmpty())
                vistos.append(texto);
            ++tomados;
        }
    });
    // Each text is written once the reader sleeps for the next one, so none replaces another.
    const auto esperaLeitor = [&](int n) {
        // Both conditions count: right after a set, esperando() may still be 1 from the previous
        // wait, and tomados rises before the reader sleeps again.
        while (tomados.load() < n || campo.esperando() != 1)
            std::this_thread::sleep_for(1ms);
    };
    esperaLeitor(1); // the initial empty text
    campo.set(QStringLiteral("A"));
    esperaLeitor(2);
    campo.set(QStringLiteral("B"));
    esperaLeitor(3);
    parar = true;
    // parar is set first, so the woken reader finds it true and leaves its loop.
    campo.acorda();
    leitor.join();
    EXPECT_EQ(vistos, (QStringList{"A", "B"}));
    EXPECT_EQ(campo.esperando(), 0);
}

TEST(CampoTroca, ATimedWaitEndsOnTimeWithoutAChange) {
    CampoTroca campo;
    campo.set(QStringLiteral("x"));
    quint64 visto = CampoTroca::kNuncaVisto;
    QString texto;
    ASSERT_TRUE(campo.proximo(visto, texto, [] { return false; })); // the current text at once
    EXPECT_EQ(texto, "x");
    const auto inicio = CampoTroca::Clock::now();
    // visto already covers "x", so only the deadline can end this wait.
    EXPECT_FALSE(campo.proximo(
        visto, texto, [] { return false; }, inicio + 50ms));
    EXPECT_GE(CampoTroca::Clock::now() - inicio, 50ms);
}
