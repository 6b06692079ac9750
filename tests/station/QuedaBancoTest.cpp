#include "EstacaoServidorProprio.h"
#include "station/GradeProducao.h"
#include "station/ThreadLeitura.h"

#include <QTemporaryFile>

using namespace zenta;

// The station against a PostgreSQL server of the test's own, restarted while boxes arrive.
class QuedaBanco : public test::EstacaoServidorProprio {};

TEST_P(QuedaBanco, RestartsOfTheServerLoseNoBoxAndTheStationCarriesOnByItself) {
    criaPlanta();
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    const quint16 porta = portaDaEsteira();
    const TThreadLeitura* thread = estacao->ThreadLeituraAtual();

    constexpr int kCaixas = 60;
    QStringList caixas;
    for (int i = 1; i <= kCaixas; ++i)
        caixas.append(QStringLiteral("CAIXA%1").arg(i, 4, 10, QLatin1Char('0')));
    QTemporaryFile arquivo;
    ASSERT_TRUE(arquivo.open());
    arquivo.write(caixas.join(QLatin1Char('\n')).toLatin1() + '\n');
    arquivo.flush();
    // A box left without a reply for 10 s shows as "(no reply)": the station must take boxes
    // again within that time of the server's return.
    auto sim =
        simulador(QStringLiteral("zenta-sim-torfresma"),
                  {QStringLiteral("--port"), QString::number(porta), QStringLiteral("--interval"),
                   QStringLiteral("50"), QStringLiteral("--reply-timeout"), QStringLiteral("10000"),
                   QStringLiteral("--file"), arquivo.fileName()});

    const std::pair<const char*, int> paradas[] = {{"fast", kCaixas / 3},
                                                   {"immediate", 2 * kCaixas / 3}};
    for (const auto& [modo, depoisDe] : paradas) {
        ASSERT_TRUE(espera([&] { return registros().size() >= depoisDe; }, 60000)) << modo;
        ASSERT_TRUE(servidor->para(QString::fromLatin1(modo)));
        espera([] { return false; }, 1000); // the line keeps running while the server is away
        ASSERT_TRUE(servidor->religa());
    }
    ASSERT_TRUE(espera([&] { return sim->state() == QProcess::NotRunning; }, 120000));
    EXPECT_EQ(sim->exitCode(), 0) << sim->readAllStandardError().toStdString();

    QStringList respostas;
    for (const QString& linha : QString::fromUtf8(sim->readAllStandardOutput()).split('\n'))
        if (linha.startsWith(QLatin1String("< ")))
            respostas.append(linha.mid(2));
    ASSERT_EQ(respostas.size(), kCaixas);
    int semBanco = 0;
    for (const QString& r : respostas) {
        EXPECT_TRUE(r.startsWith(QLatin1String("400: ")) || r.startsWith(QLatin1String("500: ")))
            << r.toStdString();
        semBanco += r.startsWith(QLatin1String("500: ")) ? 1 : 0;
    }
    EXPECT_GE(semBanco, 2); // each outage met a box

    // Every box has exactly one record: written at once, or once the server was back.
    ASSERT_TRUE(espera([&] { return registros().size() >= kCaixas; }, 30000));
    QStringList registradas;
    for (const QVariantMap& r : registros())
        registradas.append(r.value(QStringLiteral("STRING_PLC")).toString());
    registradas.sort();
    EXPECT_EQ(registradas, caixas);

    EXPECT_TRUE(estacao->rodando());
    EXPECT_EQ(estacao->ThreadLeituraAtual(), thread); // never stopped nor restarted
    // The refresh reads on the grid's own thread.
    estacao->btnatualizarClick();
    EXPECT_TRUE(espera([&] { return estacao->grade()->rowCount() == kCaixas; }))
        << estacao->grade()->rowCount();
}

INSTANTIATE_TEST_SUITE_P(Engines, QuedaBanco, ::testing::Values(db::Engine::PostgreSQL),
                         test::engineName);
