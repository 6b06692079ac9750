/*
 * Checks which colour an error message gives to its grid row. Each entry of a case table holds a
 * message and the expected colour, or no colour, and one parameterised test passes the message to
 * GradeProducao::corDaMensagem and compares the answers.
 */
#include "station/GradeProducao.h"

#include <gtest/gtest.h>

using zenta::GradeProducao;

namespace {

struct CasoCor {
    // Becomes part of the gtest name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* nome;
    QVariant mensagem;
    std::optional<QColor> cor;
};

void PrintTo(const CasoCor& caso, std::ostream* os) {
    *os << caso.nome;
}

// A colour needs ERROR_ at the start, after blanks at most, and a number above zero: 5 gives
// kCorCaixaUsada, the other numbers here kCorErroGeral. Two digits, or a blank or plus sign before
// the digits, still read as 5, while 00x5, abcd, 0000 and -005 give no colour.
const CasoCor kCasos[] = {
    {"CaixaJaUtilizada", QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada"),
     GradeProducao::kCorCaixaUsada},
    {"CaixaNaoExiste", QStringLiteral("ERROR_0004: Código não gerado no encaixotamento"),
     GradeProducao::kCorErroGeral},
    {"PrimeiroCodigo", QStringLiteral("ERROR_0001: Não leitura de pré-etiqueta na balança"),
     GradeProducao::kCorErroGeral},
    {"ErroGeral", QStringLiteral("ERROR_9999: Erro geral"), GradeProducao::kCorErroGeral},
    {"BrancosAntes", QStringLiteral("  ERROR_0005: Caixa já utilizada"),
     GradeProducao::kCorCaixaUsada},
    {"Sucesso", QStringLiteral("Gerado Lote Entrada"), std::nullopt},
    {"ErrorForaDoLugar", QStringLiteral("Falha ERROR na leitura"), std::nullopt},
    {"CodigoZero", QStringLiteral("ERROR_0000: nada"), std::nullopt},
    {"LetraEntreOsDigitos", QStringLiteral("ERROR_00x5: caixa"), std::nullopt},
    {"SemNumero", QStringLiteral("ERROR_abcd: caixa"), std::nullopt},
    {"CodigoNegativo", QStringLiteral("ERROR_-005: caixa"), std::nullopt},
    {"CodigoCurtoNoFim", QStringLiteral("ERROR_05"), GradeProducao::kCorCaixaUsada},
    {"BrancoAntesDoCodigo", QStringLiteral("ERROR_ 005: caixa"), GradeProducao::kCorCaixaUsada},
    {"CodigoComSinal", QStringLiteral("ERROR_+005: caixa"), GradeProducao::kCorCaixaUsada},
    {"SemMensagem", QVariant(), std::nullopt},
};

class CorDaMensagem : public ::testing::TestWithParam<CasoCor> {};

TEST_P(CorDaMensagem, PintaPeloCodigoDoErro) {
    const CasoCor& caso = GetParam();
    const std::optional<QColor> cor = GradeProducao::corDaMensagem(caso.mensagem);
    // Ends the test on a mismatch, since the check below dereferences caso.cor whenever cor has a
    // value.
    ASSERT_EQ(cor.has_value(), caso.cor.has_value());
    if (cor) {
        EXPECT_EQ(cor->rgb(), caso.cor->rgb());
    }
}

INSTANTIATE_TEST_SUITE_P(Mensagens, CorDaMensagem, ::testing::ValuesIn(kCasos),
                         [](const auto& caso) { return std::string(caso.param.nome); });

} // namespace
