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
    QStringList vistos;
    std::thread leitor([&] {
        quint64 visto = CampoTroca::kNuncaVisto;
        QString texto;
        while (campo.proximo(visto, texto, [&] { return parar.load(); }))
            if (!texto.isEmpty())
                vistos.append(texto);
    });
    campo.set(QStringLiteral("A"));
    std::this_thread::sleep_for(20ms);
    campo.set(QStringLiteral("B"));
    std::this_thread::sleep_for(20ms);
    parar = true;
    campo.acorda();
    leitor.join();
    EXPECT_EQ(vistos, (QStringList{"A", "B"}));
}

TEST(CampoTroca, ATimedWaitEndsOnTimeWithoutAChange) {
    CampoTroca campo;
    campo.set(QStringLiteral("x"));
    quint64 visto = CampoTroca::kNuncaVisto;
    QString texto;
    ASSERT_TRUE(campo.proximo(visto, texto, [] { return false; })); // the current text at once
    EXPECT_EQ(texto, "x");
    const auto inicio = CampoTroca::Clock::now();
    EXPECT_FALSE(campo.proximo(
        visto, texto, [] { return false; }, inicio + 50ms));
    EXPECT_GE(CampoTroca::Clock::now() - inicio, 50ms);
}
