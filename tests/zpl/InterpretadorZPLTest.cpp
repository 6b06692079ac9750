// Reading ZPL into elements, without drawing: what each command puts where, and that no
// text, however broken, stops the reader.

#include "labels/zpl/InterpretadorZPL.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace zenta::labels::zpl;

namespace {

// Gives InterpretarZPL short ZPL strings and checks the list of labels it returns, one for each
// format. A label carries its size in dots, its elements in field order, the commands it did not
// know and its notes. An element holds position, orientation and one content out of text, box or
// barcode; the helpers take it out with std::get, which throws on the wrong kind and so fails the
// test. Most tests go through umaEtiqueta, which expects exactly one format. The last test checks
// no values, only that the reader returns.
const Texto& texto(const Elemento& e) {
    return std::get<Texto>(e.conteudo);
}
// The reference points into the element. A caller that passes a temporary label must use or copy
// the result within the same statement.
const CodigoBarras& codigo(const Elemento& e) {
    return std::get<CodigoBarras>(e.conteudo);
}

EtiquetaZPL umaEtiqueta(const char* zpl) {
    const QList<EtiquetaZPL> formatos = InterpretarZPL(QString::fromUtf8(zpl));
    // EXPECT, since the function returns a value. With an empty list value(0) then gives a default
    // label, where indexing would be out of range.
    EXPECT_EQ(formatos.size(), 1);
    return formatos.value(0);
}

TEST(InterpretadorZPL, TextFieldsTakeTheirPositionFontAndData) {
    // The line break between commands must not disturb the fields, and the space at the end of
    // "Peso " belongs to the data.
    const EtiquetaZPL e = umaEtiqueta("^XA^PW812^LL406\r\n^CF0,25^FO40,30^A0N,40,35^FDPeso ^FS"
                                      "^FT50,200^FDLinha 2^FS^XZ");
    EXPECT_EQ(e.larguraPontos, 812);
    EXPECT_EQ(e.alturaPontos, 406);
    ASSERT_EQ(e.elementos.size(), 2u);
    const Elemento& a = e.elementos[0];
    EXPECT_EQ(a.x, 40);
    EXPECT_EQ(a.y, 30);
    EXPECT_FALSE(a.baseLinha);
    EXPECT_EQ(texto(a).texto, QStringLiteral("Peso "));
    EXPECT_EQ(texto(a).fonte.nome, QLatin1Char('0'));
    EXPECT_EQ(texto(a).fonte.altura, 40);
    EXPECT_EQ(texto(a).fonte.largura, 35);
    // Without ^A a field takes the ^CF font; ^FT positions by the baseline.
    const Elemento& b = e.elementos[1];
    EXPECT_TRUE(b.baseLinha);
    EXPECT_EQ(b.y, 200);
    EXPECT_EQ(texto(b).fonte.altura, 25);
    EXPECT_TRUE(e.desconhecidos.isEmpty());
    EXPECT_TRUE(e.avisos.isEmpty());
}

// In the first case _C3_A7 are the two UTF-8 bytes of ç, and _5E is a caret. Escapes are decoded
// after the commands have been split, so that caret stays data and starts no command.
TEST(InterpretadorZPL, HexEscapesFollowTheCharacterSet) {
    // ^CI28: the escaped bytes are UTF-8; otherwise one byte is one Latin-1 letter.
    EXPECT_EQ(texto(umaEtiqueta("^XA^CI28^FO0,0^FH^FDPe_C3_A7a _5E1^FS^XZ").elementos.at(0)).texto,
              QStringLiteral("Peça ^1"));
    // ^FH may name its own escape character, here the backslash. E7 is ç in Latin-1, while \zz is
    // not hexadecimal and stays as written.
    EXPECT_EQ(texto(umaEtiqueta("^XA^CI0^FO0,0^FH\\^FDa\\E7a\\zz^FS^XZ").elementos.at(0)).texto,
              QStringLiteral("aça\\zz"));
    // Without ^FH the underscore is a letter; a tilde inside data is data.
    EXPECT_EQ(texto(umaEtiqueta("^XA^FO0,0^FDa_41~b^FS^XZ").elementos.at(0)).texto,
              QStringLiteral("a_41~b"));
}

TEST(InterpretadorZPL, FieldBlocksReverseAndOrientation) {
    const EtiquetaZPL e =
        umaEtiqueta("^XA^FWR^FO10,10^FB300,3,5,C,0^FR^A0,30^FDum\\&dois^FS^FO0,0^A0I,20^FDx^FS^XZ");
    ASSERT_EQ(e.elementos.size(), 2u);
    const Texto& t = texto(e.elementos[0]);
    EXPECT_TRUE(t.temBloco);
    EXPECT_EQ(t.bloco.largura, 300);
    EXPECT_EQ(t.bloco.linhas, 3);
    EXPECT_EQ(t.bloco.espacamento, 5);
    EXPECT_EQ(t.bloco.justificacao, QLatin1Char('C'));
    // Inside a field block, \& is a line break.
    EXPECT_EQ(t.texto, QStringLiteral("um\ndois"));
    EXPECT_TRUE(e.elementos[0].reverso);
    EXPECT_EQ(e.elementos[0].orientacao, Orientacao::Rotacionada); // ^FW
    EXPECT_EQ(e.elementos[1].orientacao, Orientacao::Invertida);   // ^A0I over ^FW
    EXPECT_FALSE(e.elementos[1].reverso);                          // ^FR ends with its field
}

TEST(InterpretadorZPL, BoxesKeepTheirBorderWithinTheirSize) {
    // The second box asks for width 1 with a border of 4 and must come out 4 wide. The third gives
    // no parameters and must still be 1 by 1 dot, not empty.
    const EtiquetaZPL e =
        umaEtiqueta("^XA^FO5,6^GB100,50,3^FS^FO0,0^GB1,80,4,W,2^FS^FO0,0^GB^FS^XZ");
    ASSERT_EQ(e.elementos.size(), 3u);
    const Caixa& a = std::get<Caixa>(e.elementos[0].conteudo);
    EXPECT_EQ(a.largura, 100);
    EXPECT_EQ(a.altura, 50);
    EXPECT_EQ(a.espessura, 3);
    EXPECT_TRUE(a.preta);
    const Caixa& b = std::get<Caixa>(e.elementos[1].conteudo);
    EXPECT_EQ(b.largura, 4); // never narrower than its border
    EXPECT_FALSE(b.preta);
    EXPECT_EQ(b.arredondamento, 2);
    const Caixa& c = std::get<Caixa>(e.elementos[2].conteudo);
    EXPECT_EQ(c.largura, 1);
    EXPECT_EQ(c.altura, 1);
}

// One barcode command with what must be read from it. The field dados is the data after prefixes
// and escapes are removed, and an altura of 0 means the height is not checked, as in the
// two-dimensional codes.
struct CasoCodigo {
    const char* nome;
    const char* zpl;
    Simbologia tipo;
    const char* dados;
    int modulo;
    int altura;
    bool legenda;
};

// GoogleTest finds this overload by argument type and prints the case name in messages instead of
// the raw bytes of the struct.
void PrintTo(const CasoCodigo& c, std::ostream* os) {
    *os << c.nome;
}

class CodigosZPL : public ::testing::TestWithParam<CasoCodigo> {};

TEST_P(CodigosZPL, TakeTheirDataAndSizes) {
    const CasoCodigo& c = GetParam();
    const EtiquetaZPL e = umaEtiqueta(c.zpl);
    ASSERT_EQ(e.elementos.size(), 1u);
    const CodigoBarras& b = codigo(e.elementos[0]);
    EXPECT_EQ(b.tipo, c.tipo);
    EXPECT_EQ(b.dados, QString::fromUtf8(c.dados));
    EXPECT_EQ(b.modulo, c.modulo);
    if (c.altura > 0) {
        EXPECT_EQ(b.altura, c.altura);
    }
    EXPECT_EQ(b.legenda, c.legenda);
}

// Without ^BY the module is 2 and the height 10. In Code 128 data, >; and >6 vanish and >> becomes
// one >. EAN-13 keeps twelve digits: 5901234123457 loses its check digit 7, and 123 gets nine
// zeros in front. In the manual QR case, B0005 announces five bytes, so the comma in "ab,cd" is
// data and not a separator. The names become test names, so they must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Comandos, CodigosZPL,
    ::testing::Values(
        CasoCodigo{"Code128TakesBYAndItsOwnHeight", "^XA^BY3^FO0,0^BCN,100,Y,N,N^FD0001234^FS^XZ",
                   Simbologia::Code128, "0001234", 3, 100, true},
        CasoCodigo{"Code128HeightFromBY", "^XA^BY2,3,77^FO0,0^BCN,,N^FDab^FS^XZ",
                   Simbologia::Code128, "ab", 2, 77, false},
        CasoCodigo{"Code128DropsSubsetInvocations", "^XA^FO0,0^BC^FD>;1234>6AB>>C^FS^XZ",
                   Simbologia::Code128, "1234AB>C", 2, 10, true},
        CasoCodigo{"Ean13KeepsTwelveDigits", "^XA^FO0,0^BEN,80^FD5901234123457^FS^XZ",
                   Simbologia::Ean13, "590123412345", 2, 80, true},
        CasoCodigo{"Ean13PadsShortData", "^XA^FO0,0^BE^FD123^FS^XZ", Simbologia::Ean13,
                   "000000000123", 2, 10, true},
        CasoCodigo{"Interleaved2of5", "^XA^BY4,2.5^FO0,0^B2N,60,N,N,Y^FD1234^FS^XZ",
                   Simbologia::Interleaved2de5, "1234", 4, 60, false},
        CasoCodigo{"DataMatrixModuleFromBX", "^XA^FO0,0^BXN,8,200^FDcaixa 1^FS^XZ",
                   Simbologia::DataMatrix, "caixa 1", 8, 0, false},
        CasoCodigo{"QrTakesOffItsModePrefix", "^XA^FO0,0^BQN,2,5^FDHA,https://x/1^FS^XZ",
                   Simbologia::QrCode, "https://x/1", 5, 0, false},
        CasoCodigo{"QrManualByteMode", "^XA^FO0,0^BQN,2,4^FDLM,B0005ab,cd^FS^XZ",
                   Simbologia::QrCode, "ab,cd", 4, 0, false}),
    [](const auto& caso) { return std::string(caso.param.nome); });

TEST(InterpretadorZPL, QrPrefixSetsTheErrorCorrection) {
    // Copied, not bound to a reference, because the temporary label is gone at the end of this
    // statement.
    const CodigoBarras b = codigo(umaEtiqueta("^XA^FO0,0^BQN,2^FDLA,123^FS^XZ").elementos.at(0));
    EXPECT_EQ(b.correcao, QLatin1Char('L'));
    EXPECT_TRUE(b.moduloPadrao); // no magnification: the printer's default for its dpi
}

TEST(InterpretadorZPL, UnknownCommandsAreListedOnceAndSkipped) {
    // ^GF comes twice and must be listed once, at its first place. A command is listed by its
    // prefix and two letters, without parameters, so ^POI appears as ^PO. ^PQ and ^MD leave no
    // element and are not reported as unknown.
    const EtiquetaZPL e = umaEtiqueta("^XA^PQ2^MD10^GFA,4,4,1,FFFF^FS^FO10,10^FDok^FS"
                                      "^ZZ1^GF^POI~JA^XZ");
    EXPECT_EQ(e.desconhecidos, (QStringList{QStringLiteral("^GF"), QStringLiteral("^ZZ"),
                                            QStringLiteral("^PO"), QStringLiteral("~JA")}));
    ASSERT_EQ(e.elementos.size(), 1u);
    EXPECT_EQ(texto(e.elementos[0]).texto, QStringLiteral("ok"));
}

TEST(InterpretadorZPL, FormatsAreSplitAndTextOutsideIsIgnored) {
    // The field before the first ^XA and the ~HS between formats must leave no trace in the three
    // results.
    const QList<EtiquetaZPL> f = InterpretarZPL(QStringLiteral(
        "lixo ^FO1,1^FDfora^FS^XA^FO1,1^FDum^FS^XZ\r\n~HS^XA^FO2,2^FDdois^FS^XZ^XA^FO3,3^FDtres"));
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(texto(f[0].elementos.at(0)).texto, QStringLiteral("um"));
    EXPECT_EQ(texto(f[1].elementos.at(0)).texto, QStringLiteral("dois"));
    // The last one never closed: kept, with a note.
    EXPECT_EQ(texto(f[2].elementos.at(0)).texto, QStringLiteral("tres"));
    EXPECT_EQ(f[2].avisos.size(), 1);
    // Empty text, or fields with no ^XA at all, gives an empty list and not an empty label.
    EXPECT_TRUE(InterpretarZPL(QString()).isEmpty());
    EXPECT_TRUE(InterpretarZPL(QStringLiteral("^FDsem formato^FS")).isEmpty());
}

TEST(InterpretadorZPL, BadNumbersTakeDefaultsAndHugeOnesAreBounded) {
    // Sizes and positions stop at 32000 dots: both ^PW99999999 and the y of 1e300 end there. What
    // is not a number, such as nan or abc, becomes 0, and so does the negative font width. In
    // ^BY0,9 the module rises to 1 and the ratio falls to 3.0.
    const EtiquetaZPL e = umaEtiqueta(
        "^XA^PW99999999^LLnan^FOabc,1e300^A0N,inf,-5^FDx^FS^BY0,9,0^FO0,0^BC^FD1^FS^XZ");
    EXPECT_EQ(e.larguraPontos, 32000);
    EXPECT_EQ(e.alturaPontos, 0);
    ASSERT_EQ(e.elementos.size(), 2u);
    EXPECT_EQ(e.elementos[0].x, 0);
    EXPECT_EQ(e.elementos[0].y, 32000);
    EXPECT_EQ(texto(e.elementos[0]).fonte.largura, 0);
    EXPECT_EQ(codigo(e.elementos[1]).modulo, 1);
    EXPECT_EQ(codigo(e.elementos[1]).razao, 3.0);
    EXPECT_FALSE(e.avisos.isEmpty());
}

// Every cut of a real label, and random noise, reads without failing.
TEST(InterpretadorZPL, AnyPrefixOrNoiseReads) {
    const QString zpl = QStringLiteral(
        "^XA^CI28^PW812^LL609^LH10,10^FO40,30^A0N,40,40^FDCarne bovina^FS^FO40,90^A@N,30,30,E:AR."
        "TTF^FH^FDPe_C3_A7as 12^FS^FO30,140^GB700,3,3^FS^FO40,250^BY3^BCN,100,Y,N,N^FD0001234^FS"
        "^FT600,500^BQN,2,5^FDQA,x^FS^FO400,300^BXN,6,200^FDy^FS^FO40,400^FB300,2,0,J^FDa b c"
        "^FS^FO1,1^BEN,50^FD789^FS^FO2,2^B2R,40^FD12^FS^XZ");
    // Runs from the empty string to the full label, so cuts fall inside command names, parameters,
    // hex escapes and field data.
    for (qsizetype n = 0; n <= zpl.size(); ++n)
        (void)InterpretarZPL(zpl.left(n));
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    QRandomGenerator gerador(18);
    // Mostly command characters and letters, so that random strings often form real commands. Each
    // is put after ^XA because text outside a format is ignored.
    const QString alfabeto = QStringLiteral("^~,XAZFODSBCQEY0129_\\&N \r\n");
    for (int k = 0; k < 2000; ++k) {
        QString ruido;
        for (int i = 0; i < 60; ++i)
            ruido += alfabeto[gerador.bounded(static_cast<int>(alfabeto.size()))];
        (void)InterpretarZPL(QStringLiteral("^XA") + ruido);
    }
    // Getting here is the whole test; a crash, a hang or an exception would have prevented it.
    SUCCEED();
}

} // namespace
