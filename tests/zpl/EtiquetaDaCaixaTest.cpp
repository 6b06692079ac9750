// The label of a registered box on screen: the one this process sent when it has it, else
// made again from the database; drawn, its barcode still reads the box number.

#include "DbFixture.h"
#include "labels/RefazEtiqueta.h"
#include "labels/desenho/DesenhoEtiqueta.h"
#include "labels/desenho/VistaEtiqueta.h"
#include "schema/Schema.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zenta;
using zenta::test::DbTest;

namespace {

class EtiquetaDaCaixa : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        qputenv("ClientName", "ESTACAO-DEMO"); // the demo workstation: 203 dpi
        schema::loadDemo(database());
        // Product 1 prints the demo ZPL layout, product 4 a text layout.
        registra(770001, 1, QStringLiteral("00000042"));
        registra(770002, 4, QStringLiteral("00000043"));
    }

    static void registra(int id, int produto, const QString& numero) {
        test::executa(QStringLiteral("INSERT INTO zenta_pcp.lote_entrada (id_lote_entrada, "
                                     "sequencial_produto, numero_caixa, peso, quantidade, "
                                     "data_producao) VALUES (:id, :p, :n, 18.45, 12, SYSDATE)"),
                      {{QStringLiteral("id"), id},
                       {QStringLiteral("p"), produto},
                       {QStringLiteral("n"), numero}});
    }
};

TEST_P(EtiquetaDaCaixa, IsMadeAgainFromTheDatabaseAndReadsBack) {
    const labels::EtiquetaRefeita r =
        labels::RefazEtiquetaDaCaixa(QStringLiteral("00000042"), database(), 1);
    ASSERT_TRUE(r.etiqueta) << r.erro.toStdString();
    EXPECT_TRUE(r.etiqueta->zpl);
    EXPECT_EQ(r.etiqueta->resolucao, QStringLiteral("1"));
    EXPECT_TRUE(r.etiqueta->texto.contains(QStringLiteral("^FD00000042^FS")))
        << r.etiqueta->texto.toStdString();
    EXPECT_FALSE(r.etiqueta->texto.contains(QStringLiteral("<<")));

    const auto v = labels::desenho::desenhaEtiquetaEnviada(r.etiqueta->texto, true, 203);
    ASSERT_FALSE(v.imagem.isNull());
    EXPECT_TRUE(v.desconhecidos.isEmpty());
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("caixa.png"));
    ASSERT_TRUE(v.imagem.save(png));
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    ASSERT_TRUE(zbar.waitForFinished(60000));
    EXPECT_EQ(zbar.readAllStandardOutput().trimmed(), QByteArray("00000042"));

    // Another resolution takes that resolution's template.
    const labels::EtiquetaRefeita r300 = labels::RefazEtiquetaDaCaixa(
        QStringLiteral("00000042"), database(), 1, QStringLiteral("2"));
    ASSERT_TRUE(r300.etiqueta);
    EXPECT_TRUE(r300.etiqueta->texto.contains(QStringLiteral("^BY4")));
}

TEST_P(EtiquetaDaCaixa, TheLabelSentWinsOverMakingItAgain) {
    labels::EtiquetasEnviadas::instancia().registra({QStringLiteral("00000042"),
                                                     QStringLiteral("^XA^FDenviada^FS^XZ"), true,
                                                     QStringLiteral("2"), QDateTime()});
    const labels::EtiquetaRefeita r =
        labels::EtiquetaDaCaixa(QStringLiteral("00000042"), database(), 1);
    ASSERT_TRUE(r.etiqueta);
    EXPECT_EQ(r.etiqueta->texto, QStringLiteral("^XA^FDenviada^FS^XZ"));
    EXPECT_EQ(labels::EtiquetasEnviadas::instancia().ultima()->texto, r.etiqueta->texto);
}

TEST_P(EtiquetaDaCaixa, NoLabelSaysWhy) {
    const labels::EtiquetaRefeita nenhuma =
        labels::RefazEtiquetaDaCaixa(QStringLiteral("99999999"), database(), 1);
    EXPECT_FALSE(nenhuma.etiqueta);
    EXPECT_TRUE(nenhuma.erro.contains(QStringLiteral("99999999")));
    // A text layout is not made again: only what was sent shows.
    const labels::EtiquetaRefeita texto =
        labels::RefazEtiquetaDaCaixa(QStringLiteral("00000043"), database(), 1);
    EXPECT_FALSE(texto.etiqueta);
    EXPECT_FALSE(texto.erro.isEmpty());
}

ZENTA_ON_BOTH_ENGINES(EtiquetaDaCaixa);

TEST(EtiquetasEnviadas, KeepTheNewestOfEachBoxWithinABound) {
    auto& e = labels::EtiquetasEnviadas::instancia();
    for (std::size_t i = 0; i < labels::EtiquetasEnviadas::kGuardadas + 10; ++i)
        e.registra({QString::number(i), QStringLiteral("t%1").arg(i), true, {}, {}});
    e.registra({QStringLiteral("5"), QStringLiteral("nova"), true, {}, {}});
    EXPECT_EQ(e.daCaixa(QStringLiteral("5"))->texto, QStringLiteral("nova"));
    EXPECT_FALSE(e.daCaixa(QStringLiteral("4"))); // the oldest went first
    EXPECT_EQ(e.daCaixa(QStringLiteral("20"))->texto, QStringLiteral("t20"));
    EXPECT_EQ(e.ultima()->texto, QStringLiteral("nova"));
}

} // namespace
