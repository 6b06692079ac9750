/*
 * Checks how box times become a summary and a warning level. Boxes with invented arrivals and
 * stage times go in through registra(), and resumo() gives back medians, the 95th percentile and
 * the takt, which is the usual gap between arrivals. The level is also tested on its own, right at
 * its limits. The stopwatch runs on the real clock, so its durations are mostly checked against
 * bounds instead of exact values.
 */
#include "station/OrcamentoTempo.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

namespace zenta {
namespace {

// A box arriving `chegadaMs` after the start, costing `ms` per stage.
TemposCaixa caixa(int chegadaMs, std::array<int, kEtapasCaixa> ms) {
    TemposCaixa c;
    // The extra second keeps a box arriving at 0 distinct from a default time_point.
    c.chegada = RelogioCaixa::time_point{} + std::chrono::milliseconds(chegadaMs + 1000);
    for (size_t i = 0; i < ms.size(); ++i)
        c.etapas[i] = std::chrono::milliseconds(ms[i]);
    return c;
}

TEST(OrcamentoTempo, MedianP95AndTaktOfAHandfulOfBoxes) {
    OrcamentoTempo o;
    // Totals 10, 20, 30, 40 ms; arrivals 2 s apart but one gap of 3 s.
    o.registra(caixa(0, {1, 2, 3, 4, 0}));
    o.registra(caixa(2000, {2, 4, 6, 8, 0}));
    o.registra(caixa(4000, {3, 6, 9, 12, 0}));
    o.registra(caixa(7000, {4, 8, 12, 16, 0}));
    const ResumoTempos r = o.resumo();
    EXPECT_EQ(r.caixas, 4);
    // With an even count the median is the mean of the middle two, (20 + 30) / 2, while the 95th
    // percentile here is the largest total.
    EXPECT_EQ(r.mediana, 25ms);
    EXPECT_EQ(r.p95, 40ms);
    // The middle gap counts, not the mean of about 2333 ms.
    EXPECT_EQ(r.takt, 2000ms); // gaps 2, 2, 3 s
    EXPECT_EQ(r.medianaEtapa[static_cast<size_t>(EtapaCaixa::Etiqueta)], 10ms);
    ASSERT_TRUE(r.maisLenta.has_value());
    EXPECT_EQ(*r.maisLenta, EtapaCaixa::Etiqueta);
    // Slack is the percentage of the takt left over by the median, not by the p95: (2000 - 25) /
    // 2000.
    EXPECT_NEAR(r.folga(), 98.75, 1e-9);
    EXPECT_EQ(r.nivel, NivelFolga::Normal);
    EXPECT_TRUE(r.texto().contains(QStringLiteral("etiqueta"))) << r.texto().toStdString();
}

TEST(OrcamentoTempo, KeepsOnlyTheLastBoxesAndLogsEveryHundred) {
    OrcamentoTempo o(150);
    int linhas = 0;
    // 200 slow boxes, then 150 fast ones: only the fast ones are left.
    for (int i = 0; i < 350; ++i)
        if (o.registra(caixa(i * 1000, {i < 200 ? 900 : 1, 0, 0, 0, 0})))
            ++linhas;
    // 350 boxes hold three full hundreds, so the count runs on past the 150 boxes kept.
    EXPECT_EQ(linhas, 3);
    const ResumoTempos r = o.resumo();
    EXPECT_EQ(r.caixas, 150);
    EXPECT_EQ(r.p95, 1ms);
    EXPECT_EQ(r.takt, 1000ms);
}

TEST(OrcamentoTempo, OneBoxHasNoTaktAndNothingToColour) {
    OrcamentoTempo o;
    o.registra(caixa(0, {500, 500, 500, 500, 500}));
    const ResumoTempos r = o.resumo();
    // A gap needs two arrivals. Without one the takt stays zero, and even a 2500 ms box is Normal.
    EXPECT_EQ(r.takt, 0ns);
    EXPECT_EQ(r.nivel, NivelFolga::Normal);
    EXPECT_FALSE(r.texto().contains(QStringLiteral("takt")));
}

struct CasoNivel {
    const char* nome;
    int p95Ms;
    int taktMs;
    NivelFolga esperado;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages.
void PrintTo(const CasoNivel& c, std::ostream* os) {
    *os << c.nome;
}

class NivelFolgaTest : public ::testing::TestWithParam<CasoNivel> {};

TEST_P(NivelFolgaTest, ColourChangesExactlyPastHalfTheTaktAndPastTheTakt) {
    const CasoNivel& c = GetParam();
    EXPECT_EQ(OrcamentoTempo::nivel(std::chrono::milliseconds(c.p95Ms),
                                    std::chrono::milliseconds(c.taktMs)),
              c.esperado);
}

// Both limits belong to the milder level: 1000 of 2000 is still Normal and 2000 still Atencao. A
// zero takt needs its own case, or 5000 ms would count as past it.
INSTANTIATE_TEST_SUITE_P(
    Limiares, NivelFolgaTest,
    ::testing::Values(CasoNivel{"WellWithin", 100, 2000, NivelFolga::Normal},
                      CasoNivel{"AtHalfTheTakt", 1000, 2000, NivelFolga::Normal},
                      CasoNivel{"JustPastHalf", 1001, 2000, NivelFolga::Atencao},
                      CasoNivel{"AtTheTakt", 2000, 2000, NivelFolga::Atencao},
                      CasoNivel{"JustPastTheTakt", 2001, 2000, NivelFolga::Estourado},
                      CasoNivel{"NoTaktYet", 5000, 0, NivelFolga::Normal}),
    [](const ::testing::TestParamInfo<CasoNivel>& caso) { return std::string(caso.param.nome); });

TEST(CronometroCaixa, StagesAddUpAndAnIdleStopwatchIgnoresMarks) {
    CronometroCaixa c;
    c.marca(EtapaCaixa::Resolucao); // no box in hand
    EXPECT_FALSE(c.ativo());
    const auto chegada = RelogioCaixa::now() - 5ms;
    c.inicia(chegada);
    c.marca(EtapaCaixa::Resolucao);
    c.marca(EtapaCaixa::Resolucao);
    c.marca(EtapaCaixa::Resposta);
    const TemposCaixa t = c.termina();
    EXPECT_FALSE(c.ativo());
    EXPECT_EQ(t.chegada, chegada);
    // The time between the arrival and inicia() goes to Recepcao, hence at least the 5 ms set
    // above.
    EXPECT_GE(t.etapas[static_cast<size_t>(EtapaCaixa::Recepcao)], 5ms);
    EXPECT_EQ(t.etapas[static_cast<size_t>(EtapaCaixa::Registro)], 0ns);
    // The stages must not overlap: time counted twice could push the total past the real elapsed
    // time.
    EXPECT_LE(t.total(), RelogioCaixa::now() - chegada);
}

} // namespace
} // namespace zenta
