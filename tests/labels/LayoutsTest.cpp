// The pure parts of labels: box-number pictures, template merging, parameter discovery and
// the text-layout expressions and lines.

#include "labels/EtiquetaZPL.h"
#include "labels/NumeroCaixa.h"
#include "labels/TextoLayout.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace zenta::labels;

namespace {

struct CasoNumero {
    const char* nome;
    double sequencial;
    const char* formato;
    // Both are QVariant because the cases pass them as numbers, as text or as null.
    QVariant imprimeEmpresa;
    QVariant fabrica;
    const char* esperado;
};

void PrintTo(const CasoNumero& caso, std::ostream* os) {
    *os << caso.nome;
}

class NumeroCaixa : public ::testing::TestWithParam<CasoNumero> {};

TEST_P(NumeroCaixa, FollowsThePictureAndTheFactoryCode) {
    const CasoNumero& c = GetParam();
    EXPECT_EQ(
        MontaNumeroCaixa(c.sequencial, QString::fromLatin1(c.formato), c.imprimeEmpresa, c.fabrica),
        QString::fromLatin1(c.esperado));
}

// With the flag set, the factory code follows the number, padded to three digits: 42 with an empty
// picture gives 00000042 and then 007, and 5 with "00" gives 05 and then 012. With the flag at 0
// the code is ignored. A number wider than its picture keeps all its digits, and a factory code
// that is null or not a number gives an empty result instead of a number without it.
INSTANTIATE_TEST_SUITE_P(
    Pictures, NumeroCaixa,
    ::testing::Values(
        CasoNumero{"EmptyPictureWithFactory", 42, "", 1, QStringLiteral("7"), "00000042007"},
        CasoNumero{"TenDigitsWithoutFactory", 42, "0000000000", 0, QStringLiteral("7"),
                   "0000000042"},
        CasoNumero{"OptionalDigits", 42, "#####0", 0, QVariant(), "42"},
        CasoNumero{"LiteralsKept", 42, "CX-0000", 0, QVariant(), "CX-0042"},
        CasoNumero{"WiderThanPicture", 123456, "000", 0, QVariant(), "123456"},
        CasoNumero{"FactoryNotANumber", 42, "", 1, QStringLiteral("A1"), ""},
        // PostgreSQL reads a null numeric code as a null double ("0" as text).
        CasoNumero{"NullNumericFactory", 42, "", 1, QVariant(QMetaType::fromType<double>()), ""},
        CasoNumero{"FactoryFlagAsText", 5, "00", QStringLiteral("1"), 12, "05012"}),
    [](const auto& caso) { return std::string(caso.param.nome); });

// The first template has the tag only in lower case, so it counts as absent and stays as it is. In
// the second the exact spelling occurs, and then the lower-case tag is replaced along with the
// others.
TEST(Mescla, PresenceIsCaseSensitiveReplacementIsNot) {
    const QList<QPair<QString, QVariant>> linha{{QStringLiteral("NUMERO_CAIXA"), 123}};
    EXPECT_EQ(MesclaEtiqueta(QStringLiteral("^FD<<numero_caixa>>^FS"), linha),
              QStringLiteral("^FD<<numero_caixa>>^FS"));
    EXPECT_EQ(
        MesclaEtiqueta(QStringLiteral("<<NUMERO_CAIXA>>|<<numero_caixa>>|<<NUMERO_CAIXA>>"), linha),
        QStringLiteral("123|123|123"));
}

TEST(Mescla, UnicodePlaceholdersDecodeHexadecimalUtf16AndValuesShowAsTheHostShowsThem) {
    // The hexadecimal text is UTF-16 with the low byte first: E300 is U+00E3 (ã) and 4100 is
    // U+0041 (A). The number gets a decimal comma, a date at midnight shows no time, and a null
    // string leaves nothing between the brackets.
    const QList<QPair<QString, QVariant>> linha{
        {QStringLiteral("NOME"), QStringLiteral("E3004100")},
        {QStringLiteral("PESO"), 12.5},
        {QStringLiteral("DATA"), QDateTime(QDate(2026, 3, 4), QTime(0, 0))},
        {QStringLiteral("VAZIO"), QVariant(QMetaType::fromType<QString>())}};
    EXPECT_EQ(
        MesclaEtiqueta(QStringLiteral("<<UNICODE NOME>> <<PESO>> <<DATA>> [<<VAZIO>>]"), linha),
        QString::fromUtf8("ãA 12,5 04/03/2026 []"));
}

TEST(ParametrosDaConsulta, NamesInOrderSkippingLiteralsCommentsAndCasts) {
    // The newline ends the "--" comment, so the names on the second line count again.
    // :NUMERO_CAIXA repeats the first name in another case and is not listed twice; the spelling
    // met first is kept. The double colon of x::text is a cast, not a parameter.
    const QString sql = QStringLiteral(
        "select :numero_caixa, ':falso', \"a:b\", x::text, :PESO /* :nao */ -- :nao2\n"
        " from t where a = :NUMERO_CAIXA and b = :data_1");
    EXPECT_EQ(ParametrosDaConsulta(sql),
              (QStringList{QStringLiteral("numero_caixa"), QStringLiteral("PESO"),
                           QStringLiteral("data_1")}));
    EXPECT_TRUE(ParametrosDaConsulta(QStringLiteral("select 1 from dual")).isEmpty());
}

TEST(ListaParametros, FindsByUpperCaseNameAndKeepsInsertionOrder) {
    TParametrosEtiquetaList lista;
    // Add returns the position of the new entry and does not reject a name already present in
    // another case. GetParam then returns the first match, so the value found below is 1 and not
    // 2.
    EXPECT_EQ(lista.Add({QStringLiteral("NUMERO_CAIXA"), 1, TipoDado::String}), 0);
    EXPECT_EQ(lista.Add({QStringLiteral("numero_caixa"), 2, TipoDado::String}), 1);
    // Stops the test here if nothing is found, since the next line uses the pointer.
    ASSERT_NE(lista.GetParam(QStringLiteral("numero_caixa")), nullptr);
    EXPECT_EQ(lista.GetParam(QStringLiteral("Numero_Caixa"))->valor.toInt(), 1);
    EXPECT_EQ(lista.GetParam(QStringLiteral("PESO")), nullptr);
}

struct CasoColuna {
    const char* nome;
    bool fixo;
    bool elimina;
    const char* tipo;
    TipoColunaLayout tipoColuna;
    const char* esperado;
};

void PrintTo(const CasoColuna& caso, std::ostream* os) {
    *os << caso.nome;
}

class ExpressaoColuna : public ::testing::TestWithParam<CasoColuna> {};

// Every case gets the same format, size and order numbers, so the expected text shows which of
// them each kind of field uses. The alias X1_2 is built from ordemRegistro 1 and ordemCampo 2.
TEST_P(ExpressaoColuna, IsWrittenAsTheLayoutAsks) {
    const CasoColuna& c = GetParam();
    CampoLayout campo;
    campo.tipo = QString::fromLatin1(c.tipo);
    campo.formato = QStringLiteral("9G990D00");
    campo.tamanho = QStringLiteral("5");
    // ehColuna() is asked here, so tipo must already be set.
    campo.conteudo = campo.ehColuna() ? QStringLiteral("PESO") : QStringLiteral("ABC");
    campo.ordemRegistro = QStringLiteral("1");
    campo.ordemCampo = QStringLiteral("2");
    campo.fixo = c.fixo;
    campo.eliminaEspaco = c.elimina;
    campo.tipoColuna = c.tipoColuna;
    EXPECT_EQ(expressaoColunaLayout(campo), QString::fromLatin1(c.esperado));
}

// A fixed field is padded to tamanho with RPAD, but eliminaEspaco wins over that and gives TRIM.
// The doubled quotes in the number case are SQL quotes inside a string and make the comma the
// decimal mark. The column type Outro gives an empty expression for a column, yet does not matter
// for a constant. Type U adds UNICODE to the alias. The leading spaces are part of the comparison.
INSTANTIATE_TEST_SUITE_P(
    Fields, ExpressaoColuna,
    ::testing::Values(
        CasoColuna{"FixedConstant", true, false, "C", TipoColunaLayout::Outro,
                   " RPAD('ABC', 5) AS X1_2"},
        CasoColuna{"FixedConstantTrimmed", true, true, "C", TipoColunaLayout::Outro,
                   " TRIM('ABC') AS X1_2"},
        CasoColuna{"FreeConstant", false, false, "C", TipoColunaLayout::Outro, "'ABC' AS X1_2"},
        CasoColuna{"FixedNumber", true, false, "V", TipoColunaLayout::Numero,
                   " RPAD(TRIM(TO_CHAR(\"PESO\", '9G990D00', 'NLS_NUMERIC_CHARACTERS='',.''')), "
                   "5) AS X1_2"},
        CasoColuna{"FreeDateTrimmed", false, true, "V", TipoColunaLayout::DataHora,
                   " TRIM( TO_CHAR(\"PESO\" , '9G990D00')) AS X1_2"},
        CasoColuna{"FreeText", false, false, "V", TipoColunaLayout::Texto, " \"PESO\" AS X1_2"},
        CasoColuna{"UnicodeText", true, true, "U", TipoColunaLayout::Texto,
                   " TRIM(\"PESO\") AS X1_2UNICODE"},
        CasoColuna{"OtherTypeSkipped", true, false, "V", TipoColunaLayout::Outro, ""}),
    [](const auto& caso) { return std::string(caso.param.nome); });

// The number between X and the underscore selects the line: the three X1 values join without a
// separator into " ABC ", which is trimmed to "ABC", and the two X2 values give "DE".
TEST(LinhasDoRegistro, OneLinePerRecordTrimmed) {
    const QStringList nomes{QStringLiteral("X1_1"), QStringLiteral("X1_2"), QStringLiteral("X1_3"),
                            QStringLiteral("X2_4"), QStringLiteral("X2_5")};
    const QStringList valores{QStringLiteral(" A"), QStringLiteral("B"), QStringLiteral("C "),
                              QStringLiteral("D"), QStringLiteral("E  ")};
    EXPECT_EQ(linhasDoRegistro(nomes, valores),
              (QStringList{QStringLiteral("ABC"), QStringLiteral("DE")}));
    // A name ending in "unicode", here in lower case, marks a value to decode from hexadecimal
    // UTF-16: 4100 and 4200 become "AB". The other value is used as it stands.
    EXPECT_EQ(textoUnicode({QStringLiteral("x1_1"), QStringLiteral("x1_2unicode")},
                           {QStringLiteral("N:"), QStringLiteral("41004200")}),
              QStringLiteral("N:AB"));
}

} // namespace
