// Labels drawn at the printer's resolution: the barcodes read back to their data with the
// readers a person would use (zbarimg, dmtxread), and text and boxes land where the label
// puts them. ZENTA_ETIQUETAS_PNG=<folder> keeps the pictures for a look.

#include "labels/desenho/DesenhoEtiqueta.h"
#include "labels/desenho/VistaEtiqueta.h"
#include "labels/zpl/InterpretadorZPL.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zenta::labels;

namespace {

// With Nenhum the picture is only drawn and saved, for labels without a barcode.
enum class Leitor { Nenhum, Zbar, Dmtx };

struct CasoDesenho {
    const char* nome;
    const char* zpl;
    int dpi;
    Leitor leitor;
    const char* lido; // what the reader must find
};

// GoogleTest finds this by the argument's type and prints the case's name instead of the struct's
// bytes.
void PrintTo(const CasoDesenho& c, std::ostream* os) {
    *os << c.nome;
}

// Expects exactly one format in the text. If there is none, value(0) gives a default label, so the
// test reports the failure and goes on instead of reading past the list.
desenho::Desenho desenha(const char* zpl, int dpi) {
    const QList<zpl::EtiquetaZPL> formatos = zpl::InterpretarZPL(QString::fromUtf8(zpl));
    EXPECT_EQ(formatos.size(), 1);
    return desenho::DesenharEtiqueta(formatos.value(0), dpi);
}

// The temporary folder belongs to the caller and is deleted with its object, so it has to outlive
// the reading of the picture.
QString pastaDasImagens(QTemporaryDir& temporaria) {
    const QString guardar = qEnvironmentVariable("ZENTA_ETIQUETAS_PNG");
    if (guardar.isEmpty())
        return temporaria.path();
    QDir().mkpath(guardar);
    return guardar;
}

// What a barcode reader finds in the picture, one text per symbol.
QStringList le(Leitor leitor, const QString& png) {
    // "--raw" leaves out the symbol type that zbarimg puts before the data, and "-N1" makes
    // dmtxread stop at the first symbol it finds.
    QProcess p;
    if (leitor == Leitor::Zbar)
        p.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    else
        p.start(QStringLiteral("dmtxread"), {QStringLiteral("-N1"), png});
    if (!p.waitForStarted(10000)) {
        // Not fatal by itself: the empty list returned next also fails the caller's comparison
        // with the expected text.
        ADD_FAILURE() << "barcode reader not installed: run scripts/setup";
        return {};
    }
    p.waitForFinished(60000);
    // Empty lines are dropped, so a line break at the end of the output does not count as a
    // symbol.
    QStringList lidos;
    for (const QString& linha :
         QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!linha.isEmpty())
            lidos.append(linha);
    return lidos;
}

class DesenhoEtiqueta : public ::testing::TestWithParam<CasoDesenho> {};

// The picture has to be saved before it can be read back, as the readers are separate programs
// that open the file.
TEST_P(DesenhoEtiqueta, DrawsAtThePrinterDotsAndReadsBack) {
    const CasoDesenho& c = GetParam();
    const desenho::Desenho d = desenha(c.zpl, c.dpi);
    ASSERT_FALSE(d.imagem.isNull());
    EXPECT_TRUE(d.avisos.isEmpty()) << d.avisos.join(QLatin1Char('\n')).toStdString();
    // The image stores whole dots per metre, hence the tolerance: 203 dpi is 7992.1 dots per
    // metre, and the stored 7992 gives back 202.997.
    EXPECT_NEAR(d.imagem.dotsPerMeterX() * 0.0254, c.dpi, 0.5);
    QTemporaryDir temporaria;
    const QString png = pastaDasImagens(temporaria) + QLatin1Char('/') +
                        QString::fromLatin1(c.nome) + QStringLiteral(".png");
    ASSERT_TRUE(d.imagem.save(png));
    if (c.leitor != Leitor::Nenhum) {
        // All symbols found are joined, so a second one in the picture fails the test as well as a
        // wrong one.
        EXPECT_EQ(le(c.leitor, png).join(QLatin1Char('|')).toStdString(), c.lido);
    }
}

// Some cases expect something other than their ^FD data. The EAN-13 ones give 12 digits and read
// back 13: for 789100031550 the digits in odd places add up to 22 and the others to 17, 22 + 3 *
// 17 = 73, and the check digit 7 completes 80. The "QA," and "HA," of the QR codes choose error
// correction and input mode and are not data. Each name becomes part of the test's name and of the
// picture's file, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Etiquetas, DesenhoEtiqueta,
    ::testing::Values(
        CasoDesenho{"Text203",
                    "^XA^CI28^PW812^LL406^FO40,30^A0N,50,50^FDCarne bovina - Picanha^FS"
                    "^FO40,100^A0N,30,30^FH^FDPe_C3_A7as 12  Peso 18,450 kg^FS"
                    "^FO40,150^FB500,3,4,C^A0N,28,28^FDTexto longo que quebra em linhas "
                    "dentro do bloco\\&e uma nova linha^FS^FT40,380^ADN,36,20^FDFonte D^FS^XZ",
                    203, Leitor::Nenhum, ""},
        CasoDesenho{"Boxes203",
                    "^XA^PW600^LL400^FO20,20^GB560,360,4^FS^FO40,40^GB200,100,100^FS"
                    "^FO60,60^FR^GB100,40,40^FS^FO300,40^GB250,150,6,B,4^FS"
                    "^FO40,200^GB520,0,3^FS^FO50,250^A0N,40,40^FR^FDInvertido^FS^XZ",
                    203, Leitor::Nenhum, ""},
        CasoDesenho{"Code128At203", "^XA^PW812^LL300^FO60,40^BY3^BCN,120,Y,N,N^FD0001234501^FS^XZ",
                    203, Leitor::Zbar, "0001234501"},
        CasoDesenho{"Code128At300", "^XA^PW1200^LL400^FO90,60^BY4^BCN,150,Y,N,N^FDCX-2026/17^FS^XZ",
                    300, Leitor::Zbar, "CX-2026/17"},
        CasoDesenho{"Code128TurnedAt203",
                    "^XA^PW500^LL700^FO150,40^BY2^BCR,120,N,N,N^FD7891000^FS^XZ", 203, Leitor::Zbar,
                    "7891000"},
        CasoDesenho{"Ean13At203", "^XA^PW600^LL300^FO80,40^BY3^BEN,140,Y,N^FD789100031550^FS^XZ",
                    203, Leitor::Zbar, "7891000315507"},
        CasoDesenho{"Ean13At300", "^XA^PW800^LL400^FT100,260^BY4^BEN,200^FD590123412345^FS^XZ", 300,
                    Leitor::Zbar, "5901234123457"},
        CasoDesenho{"Interleaved2of5At203",
                    "^XA^PW700^LL300^FO60,40^BY3,3^B2N,120,Y,N,N^FD12345678^FS^XZ", 203,
                    Leitor::Zbar, "12345678"},
        CasoDesenho{"DataMatrixAt203", "^XA^PW400^LL400^FO60,60^BXN,8,200^FD00012345;17,5^FS^XZ",
                    203, Leitor::Dmtx, "00012345;17,5"},
        CasoDesenho{"DataMatrixAt300",
                    "^XA^PW600^LL600^FO90,90^BXN,12,200^FDLote 42 caixa 0001234^FS^XZ", 300,
                    Leitor::Dmtx, "Lote 42 caixa 0001234"},
        CasoDesenho{"QrAt203",
                    "^XA^PW400^LL400^FO50,50^BQN,2,6^FDQA,https://zenta.example/c/1^FS^XZ", 203,
                    Leitor::Zbar, "https://zenta.example/c/1"},
        CasoDesenho{"QrAt300DefaultMagnification",
                    "^XA^PW500^LL500^FT80,420^BQN,2^FDHA,0001234;18,450^FS^XZ", 300, Leitor::Zbar,
                    "0001234;18,450"}),
    [](const auto& caso) { return std::string(caso.param.nome); });

// Text edges may be grey, so the darker half of the scale counts as black.
bool preto(const QImage& i, int x, int y) {
    return qGray(i.pixel(x, y)) < 128;
}

// The first box covers x 10 to 109 and y 10 to 69, with a 5-dot border whose left side is x 10 to
// 14. The second covers x 150 to 249 and is solid, its border being as thick as the box is high.
// The reversed box lies over it at x 170 to 209 and y 20 to 39.
TEST(DesenhoEtiquetaCaixas, BordersFillsAndReversalLandOnTheirDots) {
    const desenho::Desenho d = desenha("^XA^PW300^LL200^FO10,10^GB100,60,5^FS"
                                       "^FO150,10^GB100,60,60^FS^FO170,20^FR^GB40,20,20^FS^XZ",
                                       203);
    const QImage& i = d.imagem;
    // Fatal, because the dots read below must lie inside the image.
    ASSERT_EQ(i.size(), QSize(300, 200));
    EXPECT_TRUE(preto(i, 10, 10));
    EXPECT_TRUE(preto(i, 14, 40));  // inside the 5-dot border
    EXPECT_FALSE(preto(i, 15, 40)); // just inside it
    EXPECT_FALSE(preto(i, 60, 40));
    EXPECT_TRUE(preto(i, 109, 69));
    // The first dot past the corner, so a box drawn one dot too large fails here.
    EXPECT_FALSE(preto(i, 110, 70));
    EXPECT_TRUE(preto(i, 160, 50));  // filled box
    EXPECT_FALSE(preto(i, 180, 30)); // reversed over it: white
    // Still in the solid box but below the reversed one, which ends at y 39.
    EXPECT_TRUE(preto(i, 180, 45));
    EXPECT_FALSE(preto(i, 5, 5));
}

TEST(DesenhoEtiquetaTexto, SitsAtItsPositionAndHeight) {
    // The smallest rectangle around all black dots; united with the null rectangle it starts from,
    // the first dot gives just itself. A blank picture leaves it null.
    const auto caixaDoPreto = [](const QImage& i) {
        QRect r;
        for (int y = 0; y < i.height(); ++y)
            for (int x = 0; x < i.width(); ++x)
                if (preto(i, x, y))
                    r = r.united(QRect(x, y, 1, 1));
        return r;
    };
    // ^FO: the cell's top at y; ^FT: the baseline at y. Capitals fill about 3/4 of the cell.
    const QRect fo =
        caixaDoPreto(desenha("^XA^PW400^LL200^FO50,40^A0N,60,60^FDHEH^FS^XZ", 203).imagem);
    // The letter's own side bearing moves the ink a little away from x 50.
    EXPECT_NEAR(fo.left(), 50, 6);
    EXPECT_GE(fo.top(), 40);
    // The cell is 60 dots high from y 40, so it ends at 100.
    EXPECT_LE(fo.bottom(), 100);
    EXPECT_NEAR(fo.height(), 43, 4);
    const QRect ft =
        caixaDoPreto(desenha("^XA^PW400^LL200^FT50,150^A0N,60,60^FDHEH^FS^XZ", 203).imagem);
    // With the baseline at 150, the last black row is the one above it, 149.
    EXPECT_NEAR(ft.bottom(), 149, 2);
    EXPECT_NEAR(ft.height(), 43, 4);
    // Wider asked, wider drawn.
    const QRect largo =
        caixaDoPreto(desenha("^XA^PW800^LL200^FO50,40^A0N,60,120^FDHEH^FS^XZ", 203).imagem);
    // The width asked for is doubled, but half as much again is enough to pass, as the gaps
    // between letters need not grow exactly alike.
    EXPECT_GT(largo.width(), fo.width() * 3 / 2);
}

TEST(DesenhoEtiquetaLimites, UnencodableAndHugeLabelsStillDraw) {
    // A letter in an EAN-13 is dropped by the reader; data no symbol can hold is a crossed
    // frame and a note, never a picture that passes for a barcode.
    std::string longo = "^XA^FO10,10^BXN,2,200^FD" + std::string(5000, 'x') + "^FS^XZ";
    // The largest Data Matrix holds 2335 letters, so 5000 cannot fit.
    const desenho::Desenho d = desenha(longo.c_str(), 203);
    EXPECT_FALSE(d.imagem.isNull());
    EXPECT_EQ(d.avisos.size(), 1);
    // Drawn as written, this would be 32000 by 32000, over a thousand million dots.
    const desenho::Desenho enorme =
        desenha("^XA^PW32000^LL32000^FO31000,31000^A0N,32000,32000^FDx^FS^XZ", 600);
    EXPECT_LE(enorme.imagem.width(), 6000);
    EXPECT_LE(enorme.imagem.height(), 6000);
    // Tighter than the two sides together, which would allow 36 million dots; 6000 by 2666, or
    // 15,996,000, just fits.
    EXPECT_LE(static_cast<qint64>(enorme.imagem.width()) * enorme.imagem.height(), 16'000'000);
    EXPECT_FALSE(enorme.avisos.isEmpty());
    // Sized by its elements when ^PW and ^LL are missing.
    const desenho::Desenho solto = desenha("^XA^FO100,100^GB50,50,50^FS^XZ", 203);
    // The box ends at 100 + 50 = 150, and the drawing may add at most one inch, 203 dots, beyond
    // it.
    EXPECT_GE(solto.imagem.width(), 150);
    EXPECT_GE(solto.imagem.height(), 150);
    EXPECT_LE(solto.imagem.width(), 150 + 203);
}

// A label cut anywhere (a printer job that stopped half-way) still draws.
TEST(DesenhoEtiquetaLimites, EveryCutOfALabelDraws) {
    const QString zpl = QStringLiteral(
        "^XA^CI28^PW812^LL609^FO40,30^A0N,40,40^FDCarne^FS^FO40,90^FB300,2,0,C^FH^FDPe_C3_A7as "
        "12 e mais^FS^FO30,140^GB700,3,3^FS^FO40,250^BY3^BCN,100,Y,N,N^FD0001234^FS^FT600,500"
        "^BQN,2,5^FDQA,x^FS^FO400,300^BXN,6,200^FDy^FS^FO1,1^BEN,50^FD789^FS^FO2,2^B2R,40^FD12"
        "^FS^FO5,5^FR^GB50,50,50^FS^XZ");
    // Starts from the empty text. Commands differ in length, so steps of 3 cut inside names,
    // parameters and field data alike. A cut that yields no format has nothing to check.
    for (qsizetype n = 0; n <= zpl.size(); n += 3)
        for (const zpl::EtiquetaZPL& e : zpl::InterpretarZPL(zpl.left(n)))
            EXPECT_FALSE(desenho::DesenharEtiqueta(e, 300).imagem.isNull());
}

// Layouts that would hold the label thread or the window for minutes, or gigabytes, if drawn
// as written: each draws within the bounds and says what it left out.
struct CasoHostil {
    const char* nome;
    QString zpl;
    const char* aviso; // a note that must be there (empty: none needed)
};

void PrintTo(const CasoHostil& c, std::ostream* os) {
    *os << c.nome;
}

QString repete(const QString& s, int n) {
    QString r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

class DesenhoHostil : public ::testing::TestWithParam<CasoHostil> {};

// Draws through the entry point for sent labels, then interprets the same text again to check the
// interpreter's own limits: at most 50 formats, and no text longer than 3072 characters.
TEST_P(DesenhoHostil, DrawsWithinTheLimits) {
    const CasoHostil& c = GetParam();
    const desenho::VistaEtiqueta v = desenho::desenhaEtiquetaEnviada(c.zpl, true, 300);
    ASSERT_FALSE(v.imagem.isNull());
    EXPECT_LE(v.imagem.width(), 6000);
    EXPECT_LE(v.imagem.height(), 6000);
    const QString avisos = v.avisos.join(QLatin1Char('\n'));
    EXPECT_TRUE(avisos.contains(QString::fromUtf8(c.aviso))) << avisos.toStdString();
    EXPECT_LE(zpl::InterpretarZPL(c.zpl).size(), 50);
    for (const zpl::EtiquetaZPL& e : zpl::InterpretarZPL(c.zpl))
        for (const zpl::Elemento& el : e.elementos)
            if (const auto* t = std::get_if<zpl::Texto>(&el.conteudo)) {
                EXPECT_LE(t->texto.size(), 3072);
            }
}

// The long word has no space to break at in a 40-dot block, and the deep block may run to 9999
// lines. Each of the 200 formats is just under 16 million dots, so all of them together would come
// to about 3.2 thousand million; there the number of formats has to be limited, not their size.
INSTANTIATE_TEST_SUITE_P(
    , DesenhoHostil,
    ::testing::Values(
        CasoHostil{"ALongWordInANarrowBlock",
                   QStringLiteral("^XA^PW600^LL600^FO10,10^A0N,30,30^FB40,5,0,L^FD") +
                       QString(3000, QLatin1Char('W')) + QStringLiteral("^FS^XZ"),
                   ""},
        CasoHostil{"ADeepBlockOfShortWords",
                   QStringLiteral("^XA^PW600^LL600^FO10,10^A0N,20,20^FB200,9999,0,J^FD") +
                       repete(QStringLiteral("ab "), 1000) + QStringLiteral("^FS^XZ"),
                   ""},
        CasoHostil{"AFieldLongerThanAPrinterTakes",
                   QStringLiteral("^XA^PW600^LL600^FO10,10^A0N,20,20^FB500,3^FD") +
                       QString(200000, QLatin1Char('x')) + QStringLiteral("^FS^XZ"),
                   "Campo com mais de 3072 caracteres"},
        CasoHostil{"TwoHundredHugeFormats",
                   repete(QStringLiteral("^XA^PW6000^LL2666^FO10,10^A0N,50,50^FDx^FS^XZ"), 200),
                   "Só os primeiros"}),
    [](const ::testing::TestParamInfo<CasoHostil>& i) { return std::string(i.param.nome); });

TEST(DesenhoEtiquetaLimites, ResolutionCodes) {
    EXPECT_EQ(desenho::dpiDaResolucao(QStringLiteral("1")), 203);
    // A blank before the code is accepted.
    EXPECT_EQ(desenho::dpiDaResolucao(QStringLiteral(" 2")), 300);
    EXPECT_EQ(desenho::dpiDaResolucao(QStringLiteral("3")), 600);
    // An unknown code gives 0, which is no resolution to draw at.
    EXPECT_EQ(desenho::dpiDaResolucao(QStringLiteral("4")), 0);
}

} // namespace
