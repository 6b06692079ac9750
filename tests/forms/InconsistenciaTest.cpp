/*
 * Checks how accounting inconsistencies get from the database to the user, and how record windows
 * react to Enter and Escape. In the database tests entries are registered as pending, recorded
 * into the table, read into the window's grid by abreQ_Inconsistencia and turned into a printable
 * report by Relatorio. The error handler reaches that window through a static hook, which the
 * fixture sets before each test and clears after it. The keyboard tests further down mostly use a
 * small window of their own without a database, and need an active window because focus depends on
 * it.
 */
#include "DbFixture.h"
#include "JanelaModal.h"
#include "db/Query.h"
#include "forms/U_ProcessarContabilizacaoInconsistencia.h"
#include "plugin/ui/F_Erro.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace zenta;
using test::aoMostrar;
using test::DbTest;
using test::executa;

namespace {

// Only company, key and description vary. The date is the server's current time, and the entry
// stays pending until grava() or the error handler records it.
void registra(int empresa, int chave, const QString& descricao) {
    executa(QStringLiteral("BEGIN ZENTA_FIS.PKG_INCONSISTENCIA_CONTABIL.registra_inconsistencia("
                           ":e, SYSDATE, :c, 'NF', '123', :d, 10.5); END;"),
            {{"e", empresa}, {"c", chave}, {"d", descricao}});
}

void grava() {
    executa(
        QStringLiteral("BEGIN ZENTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"));
}

// Looks for a modal window `vezes` times 10 ms apart, closing each one it finds.
class VigiaModal {
public:
    // `vezes` counts only the looks that find nothing: a look that closes a window doesn't use one
    // up. VigiaModal(5) thus stops after five empty looks, about 50 ms, provided an event loop is
    // running.
    explicit VigiaModal(int vezes) : m_restantes(vezes) {
        m_timer.setInterval(10);
        // The lambda captures `this` without a context object. That holds because the timer is a
        // member: the connection ends when the timer is destroyed with the watcher.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                ++m_mostradas;
                w->close();
            } else if (--m_restantes <= 0) {
                m_timer.stop();
            }
        });
        m_timer.start();
    }
    bool desistiu() const { return !m_timer.isActive(); }
    int mostradas() const { return m_mostradas; }

private:
    QTimer m_timer;
    int m_restantes;
    int m_mostradas = 0;
};

// COUNT(*) gives one row even for an empty table, so the value is read without testing for the
// end.
int inconsistencias() {
    db::Query q;
    q.add(QStringLiteral("SELECT COUNT(*) FROM ZENTA_FIS.INCONSISTENCIA_CONTABILIZACAO"));
    q.open();
    return q.value(0).toInt();
}

class Inconsistencias : public DbTest {
protected:
    // The database has to be ready first. The Brazilian locale is what makes the footer write 1234
    // as "1.234".
    void SetUp() override {
        DbTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        TF_Erro::setMostrarInconsistencias(MostrarInconsistenciasContabeis);
    }
    // The hook and the default locale are global to the process and would carry over into the
    // tests that follow if they weren't reset here.
    void TearDown() override {
        TF_Erro::setMostrarInconsistencias(nullptr);
        QLocale::setDefault(QLocale::c());
        DbTest::TearDown();
    }
};

} // namespace

// grava() is deliberately not called: Translate itself must record the two pending rows, show
// them, and leave the table empty afterwards.
TEST_P(Inconsistencias, AnAccountingFaultListsTheRecordedRowsOnceAndCleansUp) {
    registra(1, 7, QStringLiteral("Conta sem contrapartida"));
    registra(1, 8, QStringLiteral("Centro de custo inválido"));
    int vezes = 0;
    QString titulo, total, descricao;
    // Copies the texts out while the window is up, as the checks come after Translate has
    // returned. A failing ASSERT leaves only this lambda, not the test; the check on `vezes` then
    // catches it.
    aoMostrar([&](QWidget* w) {
        auto* janela = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(w);
        ASSERT_NE(janela, nullptr);
        ++vezes;
        titulo = janela->windowTitle();
        total = janela->lblTotal->text();
        descricao = janela->cxGrid1->model()->index(0, 5).data().toString();
    });
    TF_Erro erro;
    erro.Translate(nullptr, QStringLiteral("ORA-20001: CTB_ONLINE lançamento inconsistente"));
    EXPECT_EQ(vezes, 1);
    EXPECT_EQ(titulo, "Inconsistências Contábeis");
    EXPECT_EQ(total, "Total:2");
    EXPECT_EQ(descricao, "Conta sem contrapartida");
    EXPECT_EQ(inconsistencias(), 0);
}

TEST_P(Inconsistencias, WithoutRowsNoWindowIsShown) {
    VigiaModal vigia(5);
    TF_Erro erro;
    erro.Translate(nullptr, QStringLiteral("CTB_ONLINE"));
    // A window would have been shown and closed within Translate; the watcher still looks
    // its last times before the test ends, so that it cannot close the next test's window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return vigia.desistiu(); }, 10000));
    EXPECT_EQ(vigia.mostradas(), 0);
}

TEST_P(Inconsistencias, TheFooterCountsWithThousandsSeparators) {
    {
        // One transaction spans all the rows and is finished before the window queries them. 1234
        // is large enough to need a thousands separator in the footer.
        db::Transaction t;
        for (int i = 0; i < 1234; ++i)
            registra(1, i, QStringLiteral("x"));
        grava();
        t.commit();
    }
    TF_ProcessarContabilizacaoInconsistencia janela;
    EXPECT_EQ(janela.abreQ_Inconsistencia(), 1234);
    EXPECT_EQ(janela.lblTotal->text(), "Total:1.234");
}

TEST_P(Inconsistencias, TheReportHeaderShowsAllCompaniesForCompanyZeroAndTheServerDate) {
    // Company 0 stands for all companies: the row belongs to company 1 and still has to appear in
    // the grid and the report.
    executa(QStringLiteral("BEGIN ZENTA.PKG_ZENTA.SET_EMPRESA(:e); END;"), {{"e", 0.0}});
    // arg(9) replaces every %1 at once, so the 40 repeats of 13 characters give 520, well over the
    // grid's 250.
    const QString longa = QStringLiteral("Lançamento %1 ").repeated(40).arg(9);
    registra(1, 7, longa);
    grava();
    TF_ProcessarContabilizacaoInconsistencia janela;
    janela.abreQ_Inconsistencia();
    EXPECT_EQ(janela.sEmpresaContabil, "<Todas>");
    // Taken from the test machine's clock, so the database must be on the same day for the period
    // to match.
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(janela.sPeriodoContabil, hoje + " a " + hoje);

    const report::RelatorioBandas r = janela.Relatorio();
    ASSERT_EQ(r.campos.size(), 2);
    EXPECT_EQ(r.campos[0].rotulo, "Empresa:");
    EXPECT_EQ(r.campos[0].valor, "<Todas>");
    EXPECT_EQ(r.campos[1].valor, janela.sPeriodoContabil);
    // The grid keeps 250 characters; the report prints the whole text.
    EXPECT_EQ(janela.cxGrid1->model()->index(0, 5).data().toString().size(), 250);
    EXPECT_EQ(r.linhas[0][5].textos[0], longa);
    EXPECT_GT(r.linhas[0][5].textos[0].size(), 250);

    // The report on paper: header, every column and the page number.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("inconsistencias.pdf"));
    ASSERT_TRUE(r.gravaPdf(pdf));
    QProcess texto;
    // pdftotext must be installed and on the path; "-" sends the text to standard output. If it
    // can't be started, waitForFinished returns false and the test stops there.
    texto.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(60000));
    const QString lido = QString::fromUtf8(texto.readAllStandardOutput());
    for (const char* esperado :
         {"Relação Inconsistências Contabilização", "<Todas>", "Período:", "Espécie", "Documento",
          "Descrição", "Pag.: 1", "Zenta - Sistemas Corporativos - RB", "Emissão:"})
        EXPECT_TRUE(lido.contains(QString::fromUtf8(esperado))) << esperado;
}

// A description as long as the column holds is taller than a page: it goes on over the next
// page, every word of it printed.
TEST_P(Inconsistencias, ADescriptionTallerThanAPageGoesOnOverTheNextPage) {
    QString longa;
    QStringList palavras;
    // Each turn adds 8 characters, a five-character word and three spaces. At 3992 the test gives
    // 3999 and one more word fits; at 4000 it gives 4007 and the loop ends. That makes 500 words,
    // p0001 to p0500, and 3997 characters once trimmed.
    for (int i = 1; longa.size() + 7 <= 4000; ++i) {
        // The zero padding keeps any word from being part of another. Unpadded, a lost "p1" would
        // still be found inside "p10".
        palavras.append(QStringLiteral("p%1").arg(i, 4, 10, QLatin1Char('0')));
        longa += palavras.back() + QStringLiteral("   ");
    }
    registra(1, 7, longa.trimmed());
    // A second, short row shows that printing carries on after the row that was split.
    registra(1, 8, QStringLiteral("seguinte"));
    grava();
    TF_ProcessarContabilizacaoInconsistencia janela;
    janela.abreQ_Inconsistencia();
    const report::RelatorioBandas r = janela.Relatorio();
    ASSERT_EQ(r.linhas.size(), 2);
    EXPECT_GE(r.paginas(), 2);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("longa.pdf"));
    ASSERT_TRUE(r.gravaPdf(pdf));
    QProcess texto;
    texto.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(60000));
    const QString lido = QString::fromUtf8(texto.readAllStandardOutput());
    for (const QString& palavra : std::as_const(palavras))
        ASSERT_TRUE(lido.contains(palavra)) << palavra.toStdString();
    EXPECT_TRUE(lido.contains(QLatin1String("seguinte")));
    // Ties paginas() to the paper: the number it returns must be printed as a page number in the
    // PDF.
    EXPECT_TRUE(lido.contains(QStringLiteral("Pag.: %1").arg(r.paginas())));
}

ZENTA_ON_BOTH_ENGINES(Inconsistencias);

namespace {

// A record window with two edits, a plain data-bound grid and a memo.
class Registro : public TF_Single_Form5 {
public:
    // Qt's default tab order follows the order of creation, so `primeiro` must be created before
    // `segundo` for the Enter test. The model is a child of the grid and goes with it.
    Registro() {
        primeiro = new QLineEdit(this);
        segundo = new QLineEdit(this);
        grade = new TDBGrid(this);
        modelo = new QStandardItemModel(2, 3, grade);
        grade->setModel(modelo);
        memo = new QPlainTextEdit(this);
        corpo()->addWidget(primeiro);
        corpo()->addWidget(segundo);
        corpo()->addWidget(grade);
        corpo()->addWidget(memo);
    }
    QLineEdit* primeiro;
    QLineEdit* segundo;
    TDBGrid* grade;
    QStandardItemModel* modelo;
    QPlainTextEdit* memo;
};

// hasFocus() is true only in an active window, hence the wait. A failing ASSERT returns from this
// helper but doesn't stop the calling test.
void mostra(QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

} // namespace

TEST(FormularioSimples, EnterMovesToTheNextControlThroughGridColumnsAndIntoMemos) {
    Registro r;
    mostra(r);
    r.primeiro->setFocus();
    QTest::keyClick(r.primeiro, Qt::Key_Return);
    EXPECT_TRUE(r.segundo->hasFocus());

    r.grade->setFocus();
    // Starts in the middle column of the last row: two Enters go from column 1 to 2 and back to 0,
    // staying in row 1.
    r.grade->setCurrentIndex(r.modelo->index(1, 1));
    QTest::keyClick(r.grade, Qt::Key_Return);
    EXPECT_EQ(r.grade->currentIndex().column(), 2);
    QTest::keyClick(r.grade, Qt::Key_Return);
    EXPECT_EQ(r.grade->currentIndex().column(), 0); // wraps to the first column
    EXPECT_EQ(r.grade->currentIndex().row(), 1);
    EXPECT_TRUE(r.grade->hasFocus());

    r.memo->setFocus();
    QTest::keyClicks(r.memo, QStringLiteral("a"));
    QTest::keyClick(r.memo, Qt::Key_Return);
    QTest::keyClicks(r.memo, QStringLiteral("b"));
    EXPECT_EQ(r.memo->toPlainText(), "a\nb");
    EXPECT_TRUE(r.memo->hasFocus());
}

TEST(FormularioSimples, EscapeAndSairClose) {
    Registro r;
    mostra(r);
    QTest::keyClick(r.primeiro, Qt::Key_Escape);
    EXPECT_FALSE(r.isVisible());
    // The same object is shown again: closing hides the window without destroying it, so the menu
    // action can be tested on it too.
    mostra(r);
    r.Sair1->trigger();
    EXPECT_FALSE(r.isVisible());
}

// Unlike the plain grid above, which keeps Enter to walk its columns, this grid gives the focus
// away at the first Enter.
TEST_P(Inconsistencias, EnterInTheInconsistencyGridMovesTheFocusOn) {
    registra(1, 7, QStringLiteral("Conta sem contrapartida"));
    grava();
    TF_ProcessarContabilizacaoInconsistencia janela;
    janela.abreQ_Inconsistencia();
    // Gives the focus somewhere to go after the grid.
    auto* depois = new QLineEdit(&janela);
    janela.layout()->addWidget(depois);
    mostra(janela);
    janela.cxGrid1->setFocus();
    QTest::keyClick(janela.cxGrid1, Qt::Key_Return);
    EXPECT_FALSE(janela.cxGrid1->hasFocus());
    // Sent to whichever control took the focus, so Escape must close the window from there as
    // well.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(janela.isVisible());
}
