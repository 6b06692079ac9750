/*
 * Drives the report preview window as a user would, over a generated report of 200 lines. Each
 * test starts with the report attached, the window shown and the focus in the page number box,
 * from where keys, buttons and the zoom list steer the viewer. The results are read from the
 * viewer's current page, zoom and scroll position, and from the status label. The page tests rely
 * on the report having at least four pages.
 */
#include "forms/NumEdit.h"
#include "forms/U_Preview.h"
#include "forms/VisualizadorRelatorio.h"
#include "report/RelatorioBandas.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace zenta;

namespace {

// Builds a two-column report with rows numbered from 1, giving `linhas` rows. The page format
// keeps its %1 and %2 unfilled, as places for the page number and the page count.
report::RelatorioBandas relatorioDeLinhas(int linhas) {
    report::RelatorioBandas r;
    r.titulo = QStringLiteral("Linhas");
    r.colunas = {{QStringLiteral("N"), 20, Qt::AlignRight}, {QStringLiteral("Texto"), 0}};
    for (int i = 1; i <= linhas; ++i)
        r.linhas.append({report::Celula{{QString::number(i)}, {}, 0, {}, 0},
                         report::Celula{{QStringLiteral("linha %1").arg(i)}, {}, 0, {}, 0}});
    r.formatoPagina = QStringLiteral("Página %1 de %2");
    return r;
}

class PreviewTest : public ::testing::Test {
protected:
    // The report is attached before the window is shown, because showing is what generates it. The
    // tests go to page 3 and step around page 2, hence the check for at least four pages.
    void SetUp() override {
        relatorio = relatorioDeLinhas(200);
        ASSERT_GE(relatorio.paginas(), 4);
        preview.anexa(relatorio);
        preview.resize(800, 600);
        mostra();
    }
    // Kept apart from SetUp so that a test can hide the window and show it again.
    void mostra() {
        preview.show();
        preview.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
        QCoreApplication::processEvents();
    }
    QScrollBar* vertical() { return preview.ppViewer1->verticalScrollBar(); }

    // Declared before the window, so it is destroyed after it.
    report::RelatorioBandas relatorio;
    TF_Preview preview;
};

} // namespace

TEST_F(PreviewTest, TheReportIsGeneratedOncePerShowing) {
    EXPECT_TRUE(preview.NumEdit1->hasFocus());
    EXPECT_TRUE(preview.Executed);
    EXPECT_EQ(preview.ppViewer1->geracoes(), 1);
    EXPECT_EQ(preview.L_Status->text(), QStringLiteral("Página 1 de %1").arg(relatorio.paginas()));

    // Coming back to the page box must not generate the report again; only hiding and showing the
    // window does.
    preview.AdrockComboBox1->setFocus();
    preview.NumEdit1->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(preview.ppViewer1->geracoes(), 1);

    preview.hide();
    mostra();
    EXPECT_EQ(preview.ppViewer1->geracoes(), 2);
}

TEST_F(PreviewTest, TypingAPageAndEnterShowsIt) {
    QTest::keyClicks(preview.NumEdit1, QStringLiteral("3"));
    QTest::keyClick(preview.NumEdit1, Qt::Key_Return);
    EXPECT_EQ(preview.ppViewer1->paginaAtual(), 3);
    EXPECT_DOUBLE_EQ(preview.NumEdit1->Value(), 3);
    EXPECT_TRUE(preview.L_Status->text().startsWith(QStringLiteral("Página 3 de")))
        << preview.L_Status->text().toStdString();
}

TEST_F(PreviewTest, PageDownAndUpCrossPageBoundaries) {
    // Page 2 has a neighbour on both sides, so the boundary can be crossed each way.
    preview.ppViewer1->irParaPagina(2);
    ASSERT_GT(vertical()->maximum(), 0) << "page width should need scrolling";
    // From the bottom of page 2, Page Down must land at the top of page 3. Page Up from there must
    // land at the bottom of page 2, so that reading backwards skips nothing.
    vertical()->setValue(vertical()->maximum());
    QTest::keyClick(preview.NumEdit1, Qt::Key_PageDown);
    EXPECT_EQ(preview.ppViewer1->paginaAtual(), 3);
    EXPECT_EQ(vertical()->value(), 0);

    QTest::keyClick(preview.NumEdit1, Qt::Key_PageUp);
    EXPECT_EQ(preview.ppViewer1->paginaAtual(), 2);
    EXPECT_EQ(vertical()->value(), vertical()->maximum());

    // Inside a page Page Up only scrolls.
    QTest::keyClick(preview.NumEdit1, Qt::Key_PageUp);
    EXPECT_EQ(preview.ppViewer1->paginaAtual(), 2);
    EXPECT_LT(vertical()->value(), vertical()->maximum());

    QTest::keyClick(preview.NumEdit1, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(preview.ppViewer1->paginaAtual(), relatorio.paginas());
    QTest::keyClick(preview.NumEdit1, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(preview.ppViewer1->paginaAtual(), 1);
}

TEST_F(PreviewTest, ZoomChoicesApplyAndReturnTheFocusToThePageBox) {
    preview.AdrockComboBox1->setFocus();
    // Choosing an entry is enough to apply it; the events are processed so that the focus can
    // return to the page box.
    preview.AdrockComboBox1->setCurrentText(QStringLiteral("Página Inteira"));
    QCoreApplication::processEvents();
    EXPECT_EQ(preview.ppViewer1->zoom(), VisualizadorRelatorio::Zoom::PaginaInteira);
    EXPECT_EQ(vertical()->maximum(), 0); // the whole page fits
    EXPECT_TRUE(preview.NumEdit1->hasFocus());

    preview.AdrockComboBox1->setCurrentText(QStringLiteral("150%"));
    EXPECT_EQ(preview.ppViewer1->zoom(), VisualizadorRelatorio::Zoom::Percentual);
    EXPECT_EQ(preview.ppViewer1->percentual(), 150);
    // "Tamanho Normal" is the same as 100 percent.
    preview.AdrockComboBox1->setCurrentText(QStringLiteral("Tamanho Normal"));
    EXPECT_EQ(preview.ppViewer1->percentual(), 100);
}

TEST_F(PreviewTest, TheButtonsPageThroughTheReport) {
    // The buttons go to the last page (6), the previous (4), the first (3) and the next (5). The
    // page box must follow the viewer when a button turns the page.
    preview.SpeedButton6->click();
    EXPECT_EQ(preview.ppViewer1->paginaAtual(), relatorio.paginas());
    EXPECT_DOUBLE_EQ(preview.NumEdit1->Value(), relatorio.paginas());
    preview.SpeedButton4->click();
    EXPECT_EQ(preview.ppViewer1->paginaAtual(), relatorio.paginas() - 1);
    preview.SpeedButton3->click();
    preview.SpeedButton4->click(); // nothing before the first page
    EXPECT_EQ(preview.ppViewer1->paginaAtual(), 1);
    preview.SpeedButton5->click();
    EXPECT_EQ(preview.ppViewer1->paginaAtual(), 2);
}

// The page box has the focus nearly always; the window's shortcuts still work from it.
TEST_F(PreviewTest, TheWindowsShortcutsWorkFromThePageBox) {
    ASSERT_TRUE(preview.NumEdit1->hasFocus());
    // A line edit normally takes Ctrl+Z for itself as undo, so the page box has to let it through
    // for the window to move the focus to the zoom list.
    QTest::keyClick(preview.NumEdit1, Qt::Key_Z, Qt::ControlModifier); // "Zoom", not undo
    EXPECT_TRUE(preview.AdrockComboBox1->hasFocus());
    QTest::keyClick(preview.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier); // "Ir para página"
    EXPECT_TRUE(preview.NumEdit1->hasFocus());
    // Typing and undoing with the keyboard's other keys still edits the box.
    QTest::keyClicks(preview.NumEdit1, QStringLiteral("3"));
    EXPECT_TRUE(preview.NumEdit1->text().contains(QLatin1Char('3')));
}

TEST_F(PreviewTest, EscapeCloses) {
    QTest::keyClick(preview.NumEdit1, Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
}
