#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString roda(const QString& programa, const QStringList& argumentos, int* codigo) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No screen at all: the host must not need one for a report.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(programa, argumentos);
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
    EXPECT_EQ(texto.count(QStringLiteral("Tabela de Erros do PLC / ERP")), 3);
    EXPECT_TRUE(texto.contains(QStringLiteral("Página 3 de 3")));
    // The demo company's logo heads every page.
    const QString imagens =
        roda(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, &codigo);
    EXPECT_EQ(imagens.count(QStringLiteral("image ")), 3) << imagens.toStdString();
}
