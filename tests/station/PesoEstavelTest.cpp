// Only a settled weight weighs a box on a reader-and-scale line: the weighing window takes its
// last stable frame where the scale tells stability, and refuses the box when every frame was
// in motion; a scale set without any stability keeps weighing with the last frame.

#include "LinhaLeitor.h"
#include "peripherals/Balanca.h"
#include "station/caixa/TextosErro.h"
#include "station/leitor/JanelaPesagem.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using zenta::JanelaPesagem;
using zenta::peripherals::TBalanca;

namespace {

// The station's settings for the plant's scale: "S" (settled) or "M" (in motion), then six
// digits of grams.
void comCaracter(TBalanca& b) {
    b.setPosicaoInicioPeso(2);
    b.setTamanhoPeso(6);
    b.setCasasDecimaisPeso(3);
    b.setPosicaoCaracterEstabilizacao(1);
    b.setCaracterPesoEstavel(QStringLiteral("S"));
    b.setUtilizaEstabilizacaoBalanca(1);
}

void comLeiturasIguais(TBalanca& b) {
    comCaracter(b);
    b.setUtilizaEstabilizacaoBalanca(0);
    b.setQuantidadeVerificacoesPeso(2);
}

void semEstabilidade(TBalanca& b) {
    comCaracter(b);
    b.setUtilizaEstabilizacaoBalanca(0);
}

struct Janela {
    std::string nome;
    std::function<void(TBalanca&)> configura;
    QStringList quadros; // those before a "|" are the previous box's, before the window
    QString peso;        // empty: no weight
    bool instavel;
};

void PrintTo(const Janela& j, std::ostream* os) {
    *os << j.nome;
}

class JanelaPesagemTest : public ::testing::TestWithParam<Janela> {};

// The frames of a box settling on the platform, as the scale simulator writes them: its
// weight ramps up in motion, then holds.
TEST_P(JanelaPesagemTest, PesaComOUltimoQuadroEstavel) {
    TBalanca balanca;
    GetParam().configura(balanca);
    QStringList quadros = GetParam().quadros;
    const qsizetype janelaComeca = quadros.indexOf(QStringLiteral("|")) + 1;
    for (const QString& q : quadros.mid(0, std::max<qsizetype>(janelaComeca - 1, 0)))
        balanca.processarString(q);
    quadros.remove(0, janelaComeca);
    JanelaPesagem janela(balanca);
    for (const QString& q : quadros) {
        balanca.processarString(q);
        janela.quadro(QString::number(balanca.Peso(), 'g', 15), balanca);
    }
    EXPECT_EQ(janela.peso(), GetParam().peso);
    EXPECT_EQ(janela.instavel(), GetParam().instavel);
}

INSTANTIATE_TEST_SUITE_P(
    Quadros, JanelaPesagemTest,
    ::testing::Values(
        Janela{"Assenta", comCaracter, {"M004167", "M008333", "S012500", "S012500"}, "12.5", false},
        Janela{"TerminaEmMovimento",
               comCaracter,
               {"M003283", "S009850", "S009850", "M004167", "M008333"},
               "9.85",
               false},
        Janela{"SoMovimento", comCaracter, {"M004167", "M008333", "M012500"}, "", true},
        // Short frames keep the previous box's settled weight in the decoder: not this box's.
        Janela{"QuadroRecusadoNaoRepeteACaixaAnterior",
               [](TBalanca& b) {
                   comCaracter(b);
                   b.setTamanhoBuffer(7);
               },
               {"S009850", "|", "S0125", "M0083"},
               "",
               true},
        Janela{"LeiturasIguaisAssentam",
               comLeiturasIguais,
               {"M004167", "M008333", "S012500", "S012500", "S012500", "M006000"},
               "12.5",
               false},
        Janela{
            "PoucasLeiturasIguais", comLeiturasIguais, {"S008333", "S012500", "S012500"}, "", true},
        Janela{"SemEstabilidadeOUltimoQuadro",
               semEstabilidade,
               {"S009850", "M004167", "M008333"},
               "8.333",
               false},
        Janela{"NenhumQuadro", comCaracter, {}, "", false}),
    [](const auto& caso) { return caso.param.nome; });

const QString kCodigo = QStringLiteral("0000001230000004712R1 03%");

} // namespace

// The plant's reader line, its scale item on a serial link, and the station's log.
class PesoEstavel : public zenta::test::LinhaLeitorTest {
protected:
    void SetUp() override {
        LinhaLeitorTest::SetUp();
        if (IsSkipped())
            return;
        criaPlanta();
        estacao->setMonitorar(true);
        QObject::connect(estacao.get(), &zenta::EstacaoProducao::linhaLog,
                         [this](const QString& l) { m_log << l; });
    }

    // A scale that goes through `instaveis` frames in motion towards 12.5 kg, then holds it for
    // `estaveis` frames, over and over; and a box read once the station waits for it.
    QVariantMap pesa(int instaveis, int estaveis) {
        const QString linkLeitor = dispositivo(QStringLiteral("leitor"));
        const QString linkBalanca = dispositivo(QStringLiteral("balanca"));
        QProcess* simLeitor = leitor(linkLeitor);
        serial({QStringLiteral("--link"), linkBalanca, QStringLiteral("--rate"),
                QStringLiteral("50"), QStringLiteral("--weights"), QStringLiteral("12.5"),
                QStringLiteral("--unstable"), QString::number(instaveis),
                QStringLiteral("--stable"), QString::number(estaveis)});
        criaLinhaLeitor(600, linkLeitor);
        criaItem(1, 1, QStringLiteral("S"), linkBalanca);
        if (m_semEstabilidade)
            zenta::test::executa(QStringLiteral(
                "UPDATE ZENTA_PCP.PARAMETRO_BALANCA SET UTILIZA_ESTABILIZACAO_BALANCA = 0"));
        iniciaLeitor();
        le(*simLeitor, kCodigo);
        if (!espera([&] { return registros().size() == 1; }))
            return {};
        return registros().at(0);
    }

    qsizetype avisosSemEstabilidade() const {
        return m_log.filter(QStringLiteral("Balança sem estabilização parametrizada")).size();
    }

    bool m_semEstabilidade = false;
    QStringList m_log;
};

TEST_P(PesoEstavel, JanelaSoEmMovimentoRecusaACaixaSemPeso) {
    const QVariantMap r = pesa(3, 0);
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r.value("MENSAGEM_ERRO").toString(),
              zenta::textoErro(zenta::Erro::E0002) + QStringLiteral(": peso instável"));
    EXPECT_EQ(r.value("STRING_PLC").toString(), kCodigo);
    EXPECT_EQ(avisosSemEstabilidade(), 0);
}

TEST_P(PesoEstavel, JanelaQueAssentaPesaOPesoEstavel) {
    // Two frames of five are settled: the window ends in motion more often than not.
    const QVariantMap r = pesa(3, 2);
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r.value("STRING_PLC").toString(), kCodigo + QStringLiteral("12500g"));
}

TEST_P(PesoEstavel, BalancaSemEstabilidadePesaComOUltimoQuadroEAvisaUmaVez) {
    m_semEstabilidade = true;
    const QVariantMap r = pesa(3, 0);
    ASSERT_FALSE(r.isEmpty());
    // Registered (no box steps here), with one of the readings in motion.
    EXPECT_EQ(r.value("MENSAGEM_ERRO").toString(), zenta::textoErro(zenta::Erro::E9999));
    const QStringList emMovimento{QStringLiteral("3125g"), QStringLiteral("6250g"),
                                  QStringLiteral("9375g")};
    const QString plc = r.value("STRING_PLC").toString();
    EXPECT_TRUE(plc.startsWith(kCodigo) && emMovimento.contains(plc.mid(kCodigo.size())))
        << plc.toStdString();
    EXPECT_EQ(avisosSemEstabilidade(), 1);
}

ZENTA_ON_BOTH_ENGINES(PesoEstavel);
