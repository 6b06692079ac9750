/*
 * Runs the zenta-db and zenta-host programs as child processes and judges the PDF reports from the
 * outside, by exit code, console text and what pdftotext and pdfimages read back from the file.
 * Each test first fills an SQLite database in its own temporary directory with the demo command
 * and stops there if that fails, because the report runs read that same database. One helper
 * starts the programs, waits for them and hands back both the output and the exit code, so the
 * same code variable is overwritten by each run and has to be checked before the next.
 */
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString roda(const QString& programa, const QStringList& argumentos, int* codigo) {
    QProcess p;
    // Error output is read together with normal output, so a failed check can show whatever the
    // program complained about on either channel.
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No screen at all: the host must not need one for a report.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(programa, argumentos);
    // No time limit: the exit code and the output are complete only once the program has ended,
    // and a program that hangs holds the test with it.
    p.waitForFinished(-1);
    *codigo = p.exitCode();
    return QString::fromUtf8(p.readAll());
}

} // namespace

TEST(ZentaHostRelatorio, WritesTheErrorCodeReportWithTheCompanyLogoWithoutAScreen) {
    QTemporaryDir dir;
    const QString url = QStringLiteral("sqlite:") + dir.path();
    int codigo = -1;
    roda(QStringLiteral(ZENTA_BIN_DIR "/zenta-db"), {QStringLiteral("demo"), url}, &codigo);
    ASSERT_EQ(codigo, 0);
    const QString pdf = dir.filePath(QStringLiteral("erros.pdf"));
    const QString saida =
        roda(QStringLiteral(ZENTA_BIN_DIR "/zenta-host"),
             {QStringLiteral("--db"), url, QStringLiteral("--report-pdf"), pdf}, &codigo);
    ASSERT_EQ(codigo, 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("3 page(s)"))) << saida.toStdString();

    const QString texto = roda(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &codigo);
    // The title is counted, not just found, so it has to stand on each of the three pages the host
    // announced.
    EXPECT_EQ(texto.count(QStringLiteral("Tabela de Erros do PLC / ERP")), 3);
    EXPECT_TRUE(texto.contains(QStringLiteral("Página 3 de 3")));
    // The demo company's logo heads every page.
    const QString imagens =
        roda(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, &codigo);
    // The listing has one row per embedded image with its type in a column; three rows of type
    // image mean one logo for each page. A transparency mask is listed as smask and does not add
    // to the count.
    EXPECT_EQ(imagens.count(QStringLiteral("image ")), 3) << imagens.toStdString();
}

TEST(ZentaHostRelatorio, WritesTheShiftReportWithoutAScreenAndRefusesAnUnknownLine) {
    QTemporaryDir dir;
    const QString url = QStringLiteral("sqlite:") + dir.path();
    int codigo = -1;
    roda(QStringLiteral(ZENTA_BIN_DIR "/zenta-db"), {QStringLiteral("demo"), url}, &codigo);
    ASSERT_EQ(codigo, 0);
    const QString pdf = dir.filePath(QStringLiteral("turno.pdf"));
    const QString saida = roda(QStringLiteral(ZENTA_BIN_DIR "/zenta-host"),
                               {QStringLiteral("--db"), url, QStringLiteral("--shift-report-pdf"),
                                pdf, QStringLiteral("--line"), QStringLiteral("Linha Torfresma"),
                                QStringLiteral("--date"), QStringLiteral("2026-03-10")},
                               &codigo);
    ASSERT_EQ(codigo, 0) << saida.toStdString();
    const QString texto = roda(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &codigo);
    EXPECT_TRUE(texto.contains(QStringLiteral("Relatório do Turno"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Linha Torfresma")));
    // The date is passed as 2026-03-10 and printed day first.
    EXPECT_TRUE(texto.contains(QStringLiteral("10/03/2026")));

    const QString errada = roda(QStringLiteral(ZENTA_BIN_DIR "/zenta-host"),
                                {QStringLiteral("--db"), url, QStringLiteral("--shift-report-pdf"),
                                 pdf, QStringLiteral("--line"), QStringLiteral("Nenhuma")},
                                &codigo);
    EXPECT_EQ(codigo, 2);
    // The refusal names the line that does exist, so the caller can correct the argument.
    EXPECT_TRUE(errada.contains(QStringLiteral("Linha Torfresma"))) << errada.toStdString();
    roda(QStringLiteral(ZENTA_BIN_DIR "/zenta-host"),
         {QStringLiteral("--db"), url, QStringLiteral("--shift-report-pdf"), pdf,
          QStringLiteral("--date"), QStringLiteral("10/03/2026")},
         &codigo);
    EXPECT_EQ(codigo, 2);
}
