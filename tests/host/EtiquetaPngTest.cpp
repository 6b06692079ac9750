// zenta-host --label-png: the label of a registered box to a PNG, without a screen.

#include "DbFixture.h"
#include "EntradaCaixaEstacao.h"
#include "PlantaDemo.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using zenta::test::DbTest;

namespace {

struct Saida {
    int codigo = -1;
    QString texto;
};

// Runs a program to its end and returns its exit code with both output channels merged. The
// password is handed to ambienteHost() and is not among the arguments; the true asks for an
// environment without a display.
Saida roda(const QString& programa, const QStringList& argumentos, const QString& senha) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(zenta::test::ambienteHost(senha, true));
    p.start(programa, argumentos);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// What a barcode reader gets from the PNG, one line per barcode, sorted.
QStringList lidoNoPng(const QString& png) {
    QProcess zbar;
    // --raw leaves out the symbology prefix, so each line is just the barcode's content.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    EXPECT_TRUE(zbar.waitForFinished(60000));
    QStringList lidos = QString::fromUtf8(zbar.readAllStandardOutput())
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The order in which zbarimg finds barcodes depends on the picture; sorting makes the list
    // comparable with a fixed one.
    std::sort(lidos.begin(), lidos.end());
    return lidos;
}

class ZentaHostEtiquetaPng : public DbTest {};

// Two boxes of the demo plant as the station registered them: 00000555 on the export order's
// item, whose layout carries the box's fields in a second barcode, and 00000556 on the
// default order, printed with its product material's layout.
TEST_P(ZentaHostEtiquetaPng, WritesTheBoxLabelWhoseBarcodesReadTheBoxAndItsFields) {
    const QString url = settings().toUrl();
    ASSERT_TRUE(zenta::test::plantaDemo(url, settings().password));
    zenta::test::layoutDoItemDeExportacao();
    const QDateTime producao(QDate(2024, 3, 14), QTime(0, 0));
    const QDateTime registro(QDate(2024, 3, 14), QTime(9, 41, 5));
    // The second barcode expected below follows from these values: 18.6 + 0.45 + 0.15 gives 19.20,
    // and 14/03/2024 plus 30 days gives 13/04/2024.
    zenta::test::registraEntradaCaixa({880001, QStringLiteral("00000555"), 1, 18.6, 0.45, 0.15, 14,
                                       producao, producao.addDays(30), registro, 2, 101, 2, 7, 1,
                                       1});
    zenta::test::registraEntradaCaixa({880002, QStringLiteral("00000556"), 1, 17.25, 0.45, 0, 12,
                                       producao, producao.addDays(30), registro.addSecs(40), 1, 11,
                                       1, QVariant(), 1, 1});
    // The expected lists must be written in sorted order, since lidoNoPng() sorts what it reads:
    // "00000555" comes before "18.60|...".
    const struct {
        const char* numero;
        QStringList lidos;
    } casos[] = {
        {"00000555",
         {QStringLiteral("00000555"), QStringLiteral("18.60|19.20|14|14/03/2024|13/04/2024|2")}},
        {"00000556", {QStringLiteral("00000556")}},
    };
    QTemporaryDir dir;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        const QString numero = QString::fromLatin1(c.numero);
        const QString png = dir.filePath(numero + QStringLiteral(".png"));
        const Saida s =
            roda(QStringLiteral(ZENTA_BIN_DIR "/zenta-host"),
                 {QStringLiteral("--db"), url, QStringLiteral("--label-png"), numero, png},
                 settings().password);
        // Stops here on failure, as there would be no picture to examine.
        ASSERT_EQ(s.codigo, 0) << s.texto.toStdString();
        EXPECT_TRUE(s.texto.contains(QStringLiteral("box ") + numero +
                                     QStringLiteral(", ZPL at "
                                                    "203 dpi")))
            << s.texto.toStdString();
        EXPECT_FALSE(s.texto.contains(QLatin1String("not drawn"))) << s.texto.toStdString();
        const QImage imagem(png);
        ASSERT_FALSE(imagem.isNull());
        // PNG stores whole dots per metre, so the resolution does not come back exactly: 203 dpi
        // is about 7992 dots per metre, or 202.997 dpi. The tolerance absorbs that.
        EXPECT_NEAR(imagem.dotsPerMeterX() * 0.0254, 203, 0.5);
        EXPECT_EQ(lidoNoPng(png), c.lidos);
    }

    const QString png = dir.filePath(QStringLiteral("caixa.png"));
    // A box that was never registered ends with code 1 and a message, and must not leave a picture
    // behind.
    const Saida nenhuma = roda(QStringLiteral(ZENTA_BIN_DIR "/zenta-host"),
                               {QStringLiteral("--db"), url, QStringLiteral("--label-png"),
                                QStringLiteral("00009999"), png},
                               settings().password);
    EXPECT_EQ(nenhuma.codigo, 1);
    EXPECT_TRUE(nenhuma.texto.contains(QString::fromUtf8("Caixa 00009999 não registrada")))
        << nenhuma.texto.toStdString();
    EXPECT_FALSE(QFile::exists(png));
    // Leaving out the output file is a command-line error, told apart from the unknown box by code
    // 2.
    const Saida semArquivo = roda(
        QStringLiteral(ZENTA_BIN_DIR "/zenta-host"),
        {QStringLiteral("--db"), url, QStringLiteral("--label-png"), QStringLiteral("00000555")},
        settings().password);
    EXPECT_EQ(semArquivo.codigo, 2) << semArquivo.texto.toStdString();
}

// TEST_P only defines the test body; it needs parameters supplied before it runs.
ZENTA_ON_BOTH_ENGINES(ZentaHostEtiquetaPng);

} // namespace
