// The label of a registered box on screen: the one this process sent when it has it, else
// made again from the database; drawn, its barcodes still read the box and its fields.

#include "DbFixture.h"
#include "EntradaCaixaEstacao.h"
#include "labels/RefazEtiqueta.h"
#include "labels/desenho/DesenhoEtiqueta.h"
#include "labels/desenho/VistaEtiqueta.h"
#include "schema/Schema.h"

#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace zenta;
using zenta::test::DbTest;
using zenta::test::EntradaCaixa;

namespace {

// Registers demo boxes through the station's entry helper, asks for their labels, and checks each
// result first as ZPL text, character for character, and then as a picture: the text is drawn,
// saved as a PNG and read back by the external zbarimg program. The fixture loads the database
// before each parameterised test, so the expected texts follow from the values it registers. Sent
// labels live in one store reached through instancia(), which nothing here clears, so a label
// registered in one test can still be there in the next. The last test works on that store alone,
// without a database.
const QDateTime kProducao(QDate(2024, 3, 14), QTime(0, 0));
const QDateTime kRegistro(QDate(2024, 3, 14), QTime(9, 41, 5));

// Three boxes of the demo plant as the station registered them: 00000042 on the export
// order's item, which prints its own layout; 00000044 on the default order, printed with its
// product material's layout; 00000043, whose product prints a text layout.
class EtiquetaDaCaixa : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here,
        // or the lines below would go on to use the database.
        if (IsSkipped())
            return;
        // The environment belongs to the whole process. The call without a resolution in the first
        // test relies on this name to get "1".
        qputenv("ClientName", "ESTACAO-DEMO"); // the demo workstation: 203 dpi
        schema::loadDemo(database());
        test::layoutDoItemDeExportacao();
        // Thirty days from 14 March 2024 is 13 April, the Validade date in the expected labels.
        const QDateTime validade = kProducao.addDays(30);
        // Net 18.6 plus 0.45 and 0.15 gives the gross 19.20 kg that the labels of this box must
        // show, with its 14 pieces.
        test::registraEntradaCaixa({770001, QStringLiteral("00000042"), 1, 18.6, 0.45, 0.15, 14,
                                    kProducao, validade, kRegistro, 2, 101, 2, 7, 1, 1});
        // The null QVariant stands where the first box passes 7. The weight 17.25 comes out as
        // "17,25" in this box's layout, while the export layout writes its decimals with a point.
        test::registraEntradaCaixa({770002, QStringLiteral("00000044"), 1, 17.25, 0.45, 0, 12,
                                    kProducao, validade, kRegistro.addSecs(40), 1, 11, 1,
                                    QVariant(), 1, 1});
        test::registraEntradaCaixa({770003, QStringLiteral("00000043"), 4, 11.8, 0.45, 0, 9,
                                    kProducao, validade, kRegistro.addSecs(80), 1, 14, 1,
                                    QVariant(), 1, 1});
    }
};

// What a barcode reader gets from the label drawn at `dpi`, one line per barcode, sorted.
QStringList lidoNoDesenho(const QString& zpl, int dpi) {
    const auto v = labels::desenho::desenhaEtiquetaEnviada(zpl, true, dpi);
    // These checks are EXPECT because ASSERT needs a function returning void. After a failure the
    // helper carries on and returns whatever was read.
    EXPECT_FALSE(v.imagem.isNull());
    EXPECT_TRUE(v.desconhecidos.isEmpty()) << v.desconhecidos.join(' ').toStdString();
    // The directory is deleted with this object, so it has to outlive the zbarimg run.
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("caixa.png"));
    EXPECT_TRUE(v.imagem.save(png));
    QProcess zbar;
    // With --raw only the data is printed, without the barcode type in front, and -q leaves out
    // the summary.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    // Waits up to a minute. It also returns false when zbarimg cannot be started, so a machine
    // without the program fails here.
    EXPECT_TRUE(zbar.waitForFinished(60000));
    QStringList lidos = QString::fromUtf8(zbar.readAllStandardOutput())
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The order in which zbarimg reports barcodes is not part of the test. Expected lists must be
    // sorted the same way: "00000042" comes before "18.60|...".
    std::sort(lidos.begin(), lidos.end());
    return lidos;
}

TEST_P(EtiquetaDaCaixa, IsMadeAgainFromTheDatabaseWithTheBoxsFieldsAndReadsBack) {
    const struct {
        const char* numero;
        const char* resolucao;
        const char* zpl;
        QStringList lidos;
    } casos[] = {
        {"00000042",
         "1",
         "^XA^CI28^FO40,30^A0N,40,40^FDPicanha Bovina Resfriada^FS"
         "^FO40,80^A0N,30,30^FDProduto 100101 OP 2^FS"
         "^FO40,120^A0N,30,30^FDLiquido 18.60 kg Bruto 19.20 kg 14 pecas^FS"
         "^FO40,160^A0N,30,30^FDProducao 14/03/2024 Validade 13/04/2024^FS"
         "^FO40,210^BY2^BCN,80,N,N,N^FD00000042^FS"
         "^FO40,330^BY1^BCN,80,N,N,N^FD18.60|19.20|14|14/03/2024|13/04/2024|2^FS^XZ",
         {QStringLiteral("00000042"), QStringLiteral("18.60|19.20|14|14/03/2024|13/04/2024|2")}},
        {"00000042",
         "2",
         "^XA^CI28^FO60,45^A0N,60,60^FDPicanha Bovina Resfriada^FS"
         "^FO60,120^BY4^BCN,150,N,N,N^FD00000042^FS"
         "^FO60,300^BY2^BCN,120,N,N,N^FD18.60|19.20|14|14/03/2024|13/04/2024|2^FS^XZ",
         {QStringLiteral("00000042"), QStringLiteral("18.60|19.20|14|14/03/2024|13/04/2024|2")}},
        {"00000044",
         "1",
         "^XA^CI28^FO40,30^A0N,40,40^FDPicanha Bovina Resfriada^FS^FO40,90^A0N,30,30^FDProduto "
         "100101^FS^FO40,140^A0N,30,30^FDPeso liquido 17,25 kg^FS^FO40,190^A0N,30,30^FDProducao "
         "14/03/2024^FS^FO40,250^BY3^BCN,100,Y,N,N^FD00000044^FS^XZ",
         {QStringLiteral("00000044")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.numero) + " at resolution " + c.resolucao);
        const labels::EtiquetaRefeita r = labels::RefazEtiquetaDaCaixa(
            QString::fromLatin1(c.numero), database(), 1, QString::fromLatin1(c.resolucao));
        // ASSERT, because the lines below dereference the optional.
        ASSERT_TRUE(r.etiqueta) << r.erro.toStdString();
        EXPECT_EQ(r.etiqueta->numeroCaixa, QString::fromLatin1(c.numero));
        EXPECT_TRUE(r.etiqueta->zpl);
        EXPECT_EQ(r.etiqueta->resolucao, QString::fromLatin1(c.resolucao));
        EXPECT_EQ(r.etiqueta->texto, QString::fromUtf8(c.zpl));
        // Resolution "2" is drawn at 300 dpi and "1" at 203. The QByteArray makes this a
        // comparison of text; two plain char pointers would compare addresses.
        const int dpi = QByteArray(c.resolucao) == "2" ? 300 : 203;
        EXPECT_EQ(lidoNoDesenho(r.etiqueta->texto, dpi), c.lidos);
    }
    // Without a resolution asked for, the station's: the demo workstation prints at 203 dpi.
    const labels::EtiquetaRefeita daEstacao =
        labels::RefazEtiquetaDaCaixa(QStringLiteral("00000042"), database(), 1);
    ASSERT_TRUE(daEstacao.etiqueta) << daEstacao.erro.toStdString();
    EXPECT_EQ(daEstacao.etiqueta->resolucao, QStringLiteral("1"));
    EXPECT_EQ(daEstacao.etiqueta->texto, QString::fromUtf8(casos[0].zpl));
}

TEST_P(EtiquetaDaCaixa, TheLabelSentWinsOverMakingItAgain) {
    // This text is nothing the database could produce, so finding it below shows which source was
    // used.
    labels::EtiquetasEnviadas::instancia().registra({QStringLiteral("00000042"),
                                                     QStringLiteral("^XA^FDenviada^FS^XZ"), true,
                                                     QStringLiteral("2"), QDateTime()});
    const labels::EtiquetaRefeita r =
        labels::EtiquetaDaCaixa(QStringLiteral("00000042"), database(), 1);
    ASSERT_TRUE(r.etiqueta);
    EXPECT_EQ(r.etiqueta->texto, QStringLiteral("^XA^FDenviada^FS^XZ"));
    // Looking the label up must leave it as the latest one sent.
    EXPECT_EQ(labels::EtiquetasEnviadas::instancia().ultima()->texto, r.etiqueta->texto);
}

TEST_P(EtiquetaDaCaixa, NoLabelSaysWhy) {
    const labels::EtiquetaRefeita nenhuma =
        labels::RefazEtiquetaDaCaixa(QStringLiteral("99999999"), database(), 1);
    // A failure is an empty optional with the reason in erro, which here must quote the number
    // asked for.
    EXPECT_FALSE(nenhuma.etiqueta);
    EXPECT_TRUE(nenhuma.erro.contains(QStringLiteral("99999999")));
    // A text layout is not made again: only what was sent shows.
    const labels::EtiquetaRefeita texto =
        labels::RefazEtiquetaDaCaixa(QStringLiteral("00000043"), database(), 1);
    EXPECT_FALSE(texto.etiqueta);
    EXPECT_FALSE(texto.erro.isEmpty());
}

// A TEST_P runs only once its suite is instantiated, and nothing else here does that for this
// fixture.
ZENTA_ON_BOTH_ENGINES(EtiquetaDaCaixa);

TEST(EtiquetasEnviadas, KeepTheNewestOfEachBoxWithinABound) {
    auto& e = labels::EtiquetasEnviadas::instancia();
    // Ten more than the bound, so 0 to 9 are pushed out. Label 5 is then registered afresh and
    // must come back with its new text. Label 20 survives only while kGuardadas is at least 11.
    for (std::size_t i = 0; i < labels::EtiquetasEnviadas::kGuardadas + 10; ++i)
        e.registra({QString::number(i), QStringLiteral("t%1").arg(i), true, {}, {}});
    e.registra({QStringLiteral("5"), QStringLiteral("nova"), true, {}, {}});
    EXPECT_EQ(e.daCaixa(QStringLiteral("5"))->texto, QStringLiteral("nova"));
    EXPECT_FALSE(e.daCaixa(QStringLiteral("4"))); // the oldest went first
    EXPECT_EQ(e.daCaixa(QStringLiteral("20"))->texto, QStringLiteral("t20"));
    EXPECT_EQ(e.ultima()->texto, QStringLiteral("nova"));
}

} // namespace
