/*
 * Checks the colours of the timing strip on both sides of its two thresholds. Each case fills an
 * OrcamentoTempo with simulated boxes, hands its summary to a FaixaTempos and compares the strip's
 * palette with the expected pair. At a takt of 2000 ms, 1000 stays plain, 1001 and 2000 are amber
 * and 2001 is red.
 */
#include "station/ui/FaixaTempos.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace std::chrono_literals;

namespace zenta {
namespace {

struct CasoFaixa {
    const char* nome;
    int p95Ms;
    QColor fundo; // invalid: the window's own colours
    QColor texto;
};
void PrintTo(const CasoFaixa& c, std::ostream* os) {
    *os << c.nome;
}

class FaixaTemposTest : public ::testing::TestWithParam<CasoFaixa> {};

// A line with a takt of 2 s: 20 boxes 2 s apart, p95 set by the slowest box.
TEST_P(FaixaTemposTest, StripTakesTheColourOfItsThreshold) {
    const CasoFaixa& c = GetParam();
    OrcamentoTempo o;
    for (int i = 0; i < 20; ++i) {
        TemposCaixa t;
        // Arrivals at 1, 3, 5 ... 39 s, whose even spacing gives the takt of 2 s.
        t.chegada = RelogioCaixa::time_point{} + std::chrono::seconds(2 * i + 1);
        // The last two boxes take p95Ms, so the 19th and the 20th of the 20 sorted times both hold
        // it and the 95th percentile falls on it; with one slow box the 19th would be 10 ms.
        t.etapas[static_cast<size_t>(EtapaCaixa::Etiqueta)] =
            std::chrono::milliseconds(i >= 18 ? c.p95Ms : 10);
        o.registra(t);
    }
    QWidget janela;
    FaixaTempos faixa(&janela);
    faixa.mostra(o.resumo());
    const QPalette propria = janela.palette();
    EXPECT_EQ(faixa.palette().color(QPalette::Window),
              c.fundo.isValid() ? c.fundo : propria.color(QPalette::Window));
    EXPECT_EQ(faixa.palette().color(QPalette::WindowText),
              c.texto.isValid() ? c.texto : propria.color(QPalette::WindowText));
    EXPECT_TRUE(faixa.text().contains(QStringLiteral("etiqueta"))) << faixa.text().toStdString();
    EXPECT_TRUE(faixa.text().contains(QStringLiteral("takt"))) << faixa.text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Limiares, FaixaTemposTest,
    ::testing::Values(
        CasoFaixa{"AtHalfTheTaktStaysPlain", 1000, QColor(), QColor()},
        CasoFaixa{"PastHalfTheTaktIsAmber", 1001, QColor(255, 191, 0), QColor(0, 0, 0)},
        CasoFaixa{"AtTheTaktIsStillAmber", 2000, QColor(255, 191, 0), QColor(0, 0, 0)},
        CasoFaixa{"PastTheTaktIsRed", 2001, QColor(204, 0, 0), QColor(255, 255, 255)}),
    [](const ::testing::TestParamInfo<CasoFaixa>& caso) { return std::string(caso.param.nome); });

} // namespace
} // namespace zenta
