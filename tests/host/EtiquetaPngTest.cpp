// zenta-host --label-png: the label of a registered box to a PNG, without a screen.

#include "DbFixture.h"
#include "PlantaDemo.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zenta::test::DbTest;

namespace {

struct Saida {
    int codigo = -1;
    QString texto;
};

Saida roda(const QString& programa, const QStringList& argumentos, const QString& senha) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(zenta::test::ambienteHost(senha, true));
    p.start(programa, argumentos);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

class ZentaHostEtiquetaPng : public DbTest {};

TEST_P(ZentaHostEtiquetaPng, WritesTheBoxLabelWhoseBarcodeReadsTheBoxNumber) {
    const QString url = settings().toUrl();
    ASSERT_NE(zenta::test::plantaDemo(url, settings().password), 0);
    zenta::test::executa(QStringLiteral(
        "insert into zenta_pcp.lote_entrada (id_lote_entrada, sequencial_produto, numero_caixa, "
        "peso, quantidade, data_producao) values (880001, 1, '00000555', 18.45, 12, SYSDATE)"));
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("caixa.png"));
    const Saida s = roda(QStringLiteral(ZENTA_BIN_DIR "/zenta-host"),
                         {QStringLiteral("--db"), url, QStringLiteral("--label-png"),
                          QStringLiteral("00000555"), png},
                         settings().password);
    ASSERT_EQ(s.codigo, 0) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains(QLatin1String("203 dpi"))) << s.texto.toStdString();
    const QImage imagem(png);
    ASSERT_FALSE(imagem.isNull());
    EXPECT_NEAR(imagem.dotsPerMeterX() * 0.0254, 203, 0.5);
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    ASSERT_TRUE(zbar.waitForFinished(60000));
    EXPECT_EQ(zbar.readAllStandardOutput().trimmed().toStdString(), "00000555");

    const Saida nenhuma = roda(QStringLiteral(ZENTA_BIN_DIR "/zenta-host"),
                               {QStringLiteral("--db"), url, QStringLiteral("--label-png"),
                                QStringLiteral("00009999"), png},
                               settings().password);
    EXPECT_EQ(nenhuma.codigo, 1);
    EXPECT_TRUE(nenhuma.texto.contains(QLatin1String("00009999"))) << nenhuma.texto.toStdString();
    const Saida semArquivo = roda(
        QStringLiteral(ZENTA_BIN_DIR "/zenta-host"),
        {QStringLiteral("--db"), url, QStringLiteral("--label-png"), QStringLiteral("00000555")},
        settings().password);
    EXPECT_EQ(semArquivo.codigo, 2) << semArquivo.texto.toStdString();
}

ZENTA_ON_BOTH_ENGINES(ZentaHostEtiquetaPng);

} // namespace
