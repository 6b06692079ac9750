// The label on screen: the last label sent follows the label threads; a grid row shows its
// box's label; whatever the label holds, the panel shows something and lists what it could
// not draw.

#include "station/ui/VisaoEtiqueta.h"
#include "DbFixture.h"
#include "Espera.h"
#include "labels/EtiquetasEnviadas.h"
#include "schema/Schema.h"
#include "station/EstacaoProducao.h"
#include "station/ui/U_ProducaoAutomatizada.h"

#include <QComboBox>
#include <QDateTime>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <thread>
#include <utility>

using namespace zenta;
using test::DbTest;
using test::executa;

namespace {

void enviaDeOutraThread(const QString& caixa, const QString& texto, bool zpl,
                        const QString& resolucao = QStringLiteral("1")) {
    std::thread t([&] {
        labels::EtiquetasEnviadas::instancia().registra(
            {caixa, texto, zpl, resolucao, QDateTime::currentDateTime()});
    });
    t.join();
}

TEST(VisaoEtiqueta, FollowsTheLabelsSentAtThePrinterDots) {
    VisaoEtiqueta visao;
    visao.resize(400, 500);
    visao.show();
    enviaDeOutraThread(QStringLiteral("00000101"),
                       QStringLiteral("^XA^PW600^LL300^FO20,20^A0N,40,40^FDCaixa 101^FS"
                                      "^FO20,80^GFA,4,4,1,FFFF^FS^XZ"),
                       true, QStringLiteral("2"));
    ASSERT_TRUE(
        test::esperaAte([&] { return visao.titulo().contains(QLatin1String("00000101")); }));
    EXPECT_EQ(visao.imagem().size(), QSize(600, 300));
    EXPECT_TRUE(visao.titulo().contains(QLatin1String("300 dpi"))) << visao.titulo().toStdString();
    EXPECT_TRUE(visao.notas().contains(QLatin1String("^GF"))) << visao.notas().toStdString();
    // ZENTA_ETIQUETAS_PNG=<folder> keeps a picture of the panel for a look.
    if (const QString pasta = qEnvironmentVariable("ZENTA_ETIQUETAS_PNG"); !pasta.isEmpty())
        visao.grab().save(pasta + QStringLiteral("/painel.png"));

    // A text layout shows as its text.
    enviaDeOutraThread(QStringLiteral("00000102"),
                       QStringLiteral("CAIXA   00000102\nPicanha - 1,5 kg\n"), false);
    ASSERT_TRUE(
        test::esperaAte([&] { return visao.titulo().contains(QLatin1String("00000102")); }));
    EXPECT_TRUE(visao.imagem().isNull());
    EXPECT_TRUE(visao.texto().contains(QLatin1String("Picanha - 1,5 kg")));
}

// Whatever the label holds, the panel shows a picture at the printer's dots (600 dpi here: a
// label that does not say its size covers its fields and a margin of 60 dots), never larger
// than 6000 dots a side and 16 million in all, and notes what it could not draw.
TEST(VisaoEtiqueta, AnyLabelShowsBoundedAndNotesWhatItCouldNotDraw) {
    const QSize kSemFigura(0, 0);
    const QSize kLivre(-1, -1); // as large as the fields make it, within the bounds
    const struct {
        const char* zpl;
        QSize tamanho;
        QStringList notas; // each the start of one line of the notes, in order
    } casos[] = {
        {"", kSemFigura, {QStringLiteral("Nenhum formato ^XA ... ^XZ na etiqueta")}},
        {"^XA", QSize(60, 60), {QStringLiteral("Etiqueta sem ^XZ no fim")}},
        {"^XA^FO^FD^FS^XZ", QSize(60, 60), {}},
        {"^XA^BQN,2,99^FD^FS^XZ",
         kLivre,
         {QStringLiteral("^BQ: dados sem o prefixo"),
          QStringLiteral("Código de barras \"\" não desenhado")}},
        {"^XA^PW99999^LL99999^FO32000,32000^BXN,100^FDx^FS^XZ",
         QSize(6000, 2666),
         {QStringLiteral("Etiqueta maior que 6000 pontos: desenhada em parte")}},
        {"^XA^FB-1,-1^A0N,0,0^FDx^FS^GB0,0,0^FS^BY0^BEN,0^FDabc^FS^XZ",
         kLivre,
         {QStringLiteral("^BE: só algarismos são codificados")}},
        {"\xff\xfe^XA^A@R,1,1,?^FH^FD_ZZ_4^FS^XZ", kLivre, {}},
        // A command the panel does not draw is named once, the rest of the label drawn.
        {"^XA^PW400^LL200^FO10,10^GC50,2,B^FS^FO10,80^GC40,2,B^FS^FO10,140^FDok^FS^XZ",
         QSize(400, 200),
         {QStringLiteral("Comandos não desenhados: ^GC")}},
        // Far fields neither stretch a label of a given size nor make an unbounded picture.
        {"^XA^PW400^LL200^FO5000,5000^FDx^FS^XZ", QSize(400, 200), {}},
        {"^XA^FO30000,30000^FDx^FS^XZ",
         QSize(6000, 2666),
         {QStringLiteral("Etiqueta maior que 6000 pontos: desenhada em parte")}},
    };
    VisaoEtiqueta visao;
    visao.show();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.zpl);
        labels::EtiquetaEnviada e{QStringLiteral("1"), QString::fromLatin1(c.zpl), true,
                                  QStringLiteral("3"), QDateTime::currentDateTime()};
        visao.mostra(e);
        EXPECT_TRUE(visao.titulo().startsWith(QLatin1String("Caixa 1 - 600 dpi - ")))
            << visao.titulo().toStdString();
        const QImage& imagem = visao.imagem();
        if (c.tamanho.isNull()) {
            EXPECT_TRUE(imagem.isNull());
        } else if (c.tamanho.isValid()) {
            EXPECT_EQ(std::pair(imagem.width(), imagem.height()),
                      std::pair(c.tamanho.width(), c.tamanho.height()));
        } else {
            EXPECT_FALSE(imagem.isNull());
            EXPECT_LE(imagem.width(), 6000);
            EXPECT_LE(imagem.height(), 6000);
            EXPECT_LE(qint64{imagem.width()} * imagem.height(), 16'000'000);
        }
        if (!imagem.isNull()) {
            EXPECT_EQ(imagem.dotsPerMeterX(), 23622); // 600 dpi
        }
        const QStringList notas =
            visao.notas().isEmpty() ? QStringList{} : visao.notas().split(QLatin1Char('\n'));
        ASSERT_EQ(notas.size(), c.notas.size()) << visao.notas().toStdString();
        for (qsizetype i = 0; i < notas.size(); ++i)
            EXPECT_TRUE(notas[i].startsWith(c.notas[i])) << notas[i].toStdString();
    }
}

// The demo plant and its station window, the Torfresma line picked.
class VisaoEtiquetaNaJanela : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        qputenv("ClientName", "ESTACAO-DEMO");
        schema::loadDemo(database());
        janela = std::make_unique<TF_ProducaoAutomatizada>();
        janela->show();
        test::processaFila();
        const int linha = janela->DBLookupComboBox1->findText(QStringLiteral("Linha Torfresma"));
        ASSERT_GE(linha, 0);
        janela->DBLookupComboBox1->setCurrentIndex(linha);
        test::processaFila();
    }
    void TearDown() override {
        janela.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<TF_ProducaoAutomatizada> janela;
};

TEST_P(VisaoEtiquetaNaJanela, TheSelectedRowShowsItsBoxLabel) {
    const QDateTime hoje(janela->estacao()->dataProducao(), QTime(10, 0));
    executa(QStringLiteral("insert into zenta_pcp.lote_entrada (id_lote_entrada, "
                           "sequencial_produto, numero_caixa, peso, quantidade, data_producao) "
                           "values (880001, 1, '00000777', 18.45, 12, :hoje)"),
            {{QStringLiteral("hoje"), hoje}});
    executa(QStringLiteral("insert into zenta_pcp.producao_automatica (id_producao_automatica, "
                           "id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_criacao, "
                           "mensagem_erro) values (880001, 1, 990001, 880001, :hoje, "
                           "'Gerado Lote Entrada')"),
            {{QStringLiteral("hoje"), hoje}});
    executa(QStringLiteral("insert into zenta_pcp.producao_automatica (id_producao_automatica, "
                           "id_linha_producao, data_criacao, mensagem_erro) values (880002, 1, "
                           ":hoje, 'ERROR_0001: sem pré-etiqueta')"),
            {{QStringLiteral("hoje"), hoje}});
    QTest::mouseClick(janela->btnatualizar, Qt::LeftButton);
    QTableView* grade = janela->cxGrid1;
    ASSERT_TRUE(test::esperaAte([&] { return grade->model()->rowCount() == 2; }));

    // Rows are newest first: the error record, then the registered box.
    grade->setCurrentIndex(grade->model()->index(1, 0));
    EXPECT_TRUE(janela->pnEtiqueta->titulo().contains(QLatin1String("00000777")))
        << janela->pnEtiqueta->titulo().toStdString();
    EXPECT_EQ(janela->pnEtiqueta->imagem().isNull(), false);
    grade->setCurrentIndex(grade->model()->index(0, 0));
    EXPECT_TRUE(janela->pnEtiqueta->imagem().isNull());
}

ZENTA_ON_BOTH_ENGINES(VisaoEtiquetaNaJanela);

} // namespace
