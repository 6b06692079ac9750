// The state a network label gets when the printer is slow, changes its status with the label,
// answers its status only sometimes or never completes its answer: "printed" only when the
// printer confirmed it, "failed" only when it cannot print later, otherwise "not confirmed".

#include "ConfigImpressorasTeste.h"
#include "ImpressoraSimulada.h"
#include "labels/Impressora.h"

#include <gtest/gtest.h>
#include <optional>

using namespace zenta::labels;
using zenta::test::ConfigTeste;
using zenta::test::ImpressoraSimulada;

namespace {

const QString kSim = QStringLiteral(ZENTA_SIM_DIR);

QByteArray zpl(int n) {
    return QStringLiteral("^XA^FDCaixa %1^FS^XZ").arg(n).toUtf8();
}

// The label's state, or failed when it threw.
EstadoEtiqueta envia(int n, const QString& alvo, QString* motivo = nullptr) {
    try {
        return EnviarDadosImpressora(QString::fromUtf8(zpl(n)), alvo);
    } catch (const ErroImpressora& e) {
        if (motivo)
            *motivo = e.mensagem();
        return EstadoEtiqueta::Falhou;
    }
}

// A printer slower than the time limit reads the label after the station gave up: the label
// must not be stored failed, because it prints.
TEST(DesistenciaImpressora, ALabelGivenUpOnThatStillArrivesIsNotConfirmedNeverFailed) {
    ConfigTeste config("[impressoras]\ntimeout_ms=800\nstatus_ms=200\n");
    ImpressoraSimulada impressora(kSim, {QStringLiteral("--slow"), QStringLiteral("1500")});
    EXPECT_EQ(envia(1, impressora.alvo()), EstadoEtiqueta::NaoConfirmada);
    ASSERT_TRUE(impressora.esperaTrabalhos(1));
    EXPECT_EQ(impressora.trabalhosAteOSentinela(), QList<QByteArray>{zpl(1) + "\r\n"});
}

// Each label asks for itself: what one label's status said (or did not say) never decides
// the next label's.
struct CasoSequencia {
    const char* nome;
    QStringList opcoes;
    EstadoEtiqueta primeira;
    EstadoEtiqueta segunda;
    const char* motivoSegunda; // the operator's reason when the second failed
    int trabalhos;
};

void PrintTo(const CasoSequencia& c, std::ostream* os) {
    *os << c.nome;
}

class SequenciaStatus : public ::testing::TestWithParam<CasoSequencia> {};

TEST_P(SequenciaStatus, EachLabelGetsTheStateItsOwnStatusGives) {
    const CasoSequencia& c = GetParam();
    ConfigTeste config("[impressoras]\ntimeout_ms=1500\nstatus_ms=300\n");
    ImpressoraSimulada impressora(kSim, c.opcoes);
    EXPECT_EQ(envia(1, impressora.alvo()), c.primeira);
    QString motivo;
    EXPECT_EQ(envia(2, impressora.alvo(), &motivo), c.segunda);
    const QString esperado = QString::fromUtf8(c.motivoSegunda);
    EXPECT_EQ(motivo.left(esperado.size()), esperado) << motivo.toStdString();
    QList<QByteArray> esperados{zpl(1) + "\r\n", zpl(2) + "\r\n"};
    EXPECT_EQ(impressora.trabalhosAteOSentinela(), esperados.first(c.trabalhos));
}

INSTANTIATE_TEST_SUITE_P(
    , SequenciaStatus,
    ::testing::Values(
        // The roll runs out with label 1: it may be in the buffer or already out.
        CasoSequencia{"PaperOutAfterTheLabel",
                      {"--status-after", "1:paper-out"},
                      EstadoEtiqueta::NaoConfirmada,
                      EstadoEtiqueta::Falhou,
                      "Impressora sem papel",
                      1},
        CasoSequencia{"StatusUnansweredForOneLabelThenAnswered",
                      {"--no-status-for", "1"},
                      EstadoEtiqueta::NaoConfirmada,
                      EstadoEtiqueta::Impressa,
                      "",
                      2},
        // A reply that streams without ever completing costs each label its status, never
        // the station its label thread.
        CasoSequencia{"AReplyThatNeverCompletes",
                      {"--endless-status"},
                      EstadoEtiqueta::NaoConfirmada,
                      EstadoEtiqueta::NaoConfirmada,
                      "",
                      2}),
    [](const ::testing::TestParamInfo<CasoSequencia>& i) { return std::string(i.param.nome); });

// The write-ahead step runs right before the bytes leave, and only then: a label the printer
// refused beforehand keeps the state "failed" it truly has, and a step that cannot record
// the label stops it.
struct CasoEscritaAntes {
    const char* nome;
    QStringList opcoes;
    bool passoFalha;
    bool passoRodou;
    EstadoEtiqueta estado;
    int trabalhos;
};

void PrintTo(const CasoEscritaAntes& c, std::ostream* os) {
    *os << c.nome;
}

class EscritaAntes : public ::testing::TestWithParam<CasoEscritaAntes> {};

TEST_P(EscritaAntes, TheStepRunsOnlyForALabelAboutToLeave) {
    const CasoEscritaAntes& c = GetParam();
    ConfigTeste config("[impressoras]\ntimeout_ms=1500\nstatus_ms=300\n");
    ImpressoraSimulada impressora(kSim, c.opcoes);
    bool rodou = false;
    std::optional<EstadoEtiqueta> estado;
    {
        const AntesDeEnviar passo([&] {
            rodou = true;
            EXPECT_TRUE(impressora.trabalhos().isEmpty()) << "bytes left before the step";
            if (c.passoFalha)
                throw std::runtime_error("database away");
        });
        try {
            estado = EnviarDadosImpressora(QString::fromUtf8(zpl(1)), impressora.alvo());
        } catch (const std::exception&) {
            estado = EstadoEtiqueta::Falhou;
        }
    }
    EXPECT_EQ(rodou, c.passoRodou);
    EXPECT_EQ(estado, c.estado);
    EXPECT_EQ(impressora.trabalhosAteOSentinela().size(), c.trabalhos);
}

INSTANTIATE_TEST_SUITE_P(
    , EscritaAntes,
    ::testing::Values(CasoEscritaAntes{"Printed", {}, false, true, EstadoEtiqueta::Impressa, 1},
                      CasoEscritaAntes{"RefusedBeforeSending",
                                       {"--status", "paper-out"},
                                       false,
                                       false,
                                       EstadoEtiqueta::Falhou,
                                       0},
                      CasoEscritaAntes{
                          "StepCannotRecord", {}, true, true, EstadoEtiqueta::Falhou, 0}),
    [](const ::testing::TestParamInfo<CasoEscritaAntes>& i) { return std::string(i.param.nome); });

} // namespace
