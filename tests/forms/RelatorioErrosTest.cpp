/*
 * Checks the error table, the Data Matrix encoder and the printed report in which the two meet.
 * The rows of Q_ListError() are compared with a code list built by the test, and the same rows are
 * then laid out by ppRListError() and saved as a PDF. External tools turn that PDF back into text
 * and into page images for a symbol decoder, so the report is judged by what a reader or scanner
 * gets from its pages.
 */
#include "forms/RelatorioErros.h"
#include "report/DataMatrix.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zenta;

namespace {

// Waits without a time limit. A failed run is recorded as a test failure but does not stop the
// test: the caller still gets whatever was printed.
QString executa(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        ADD_FAILURE() << programa.toStdString()
                      << " failed: " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A tool not found on the PATH fails the test instead of skipping it, and the search stops at the
// first one.
bool temFerramentas() {
    for (const char* f : {"pdftotext", "pdftoppm", "dmtxread"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(f)).isEmpty()) {
            ADD_FAILURE() << f << " is missing: run scripts/setup";
            return false;
        }
    return true;
}

} // namespace

TEST(RelatorioErros, TheTableHoldsEveryCodeWithTheScaleSamples) {
    const QList<LinhaListError> linhas = Q_ListError();
    ASSERT_EQ(linhas.size(), 30); // 0001 to 0022 and 9992 to 9999
    QStringList esperados;
    for (int i = 1; i <= 22; ++i)
        esperados << QStringLiteral("ERROR_%1").arg(i, 4, 10, QLatin1Char('0'));
    for (int i = 9992; i <= 9999; ++i)
        esperados << QStringLiteral("ERROR_%1").arg(i);
    // The size check above keeps esperados[i] in range: 22 + 8 codes are built for 30 rows.
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        EXPECT_EQ(linhas[i].CODIGO, esperados[i]);
        // Only the first ten rows, ERROR_0001 to ERROR_0010, carry a sample in LABEL1.
        EXPECT_EQ(linhas[i].LABEL1.isEmpty(), i >= 10) << i;
    }
    EXPECT_EQ(linhas[0].LABEL1, "CB1_Balanza = 0000000000000000000000 Peso = 12345g");
    EXPECT_EQ(linhas[1].LABEL2, "CCCCCCCCCSSSSSSSSSSTPP%00000g");
    EXPECT_EQ(linhas[2].LABEL1, "CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g");
    EXPECT_EQ(linhas[5].LABEL2, "CCCCCCCCCSSSSSSSSSSTPP");
    EXPECT_EQ(linhas[9].LABEL2, "CCCCCCCCCSSSSSSSSSST00%12345g");
    EXPECT_EQ(linhas[19].DESCRICAO, "Caixa selecionada para Coleta de Amostra.");
}

TEST(RelatorioErros, ASymbolTooLongForDataMatrixIsLeftEmpty) {
    EXPECT_FALSE(report::simboloDataMatrix("ERROR_0001").vazio());
    // 5000 bytes is more than the largest Data Matrix symbol can hold.
    EXPECT_TRUE(report::simboloDataMatrix(QByteArray(5000, 'x')).vazio());
}

// Renders the report to PDF, reads its text back and decodes every symbol of its pages.
TEST(RelatorioErros, ThePdfShowsEveryCodeAsAReadableSymbolOnNumberedPages) {
    if (!temFerramentas())
        return;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("erros.pdf"));
    const report::RelatorioBandas r =
        ppRListError(Q_ListError(), QImage(), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    ASSERT_TRUE(r.gravaPdf(pdf));
    const int paginas = r.paginas();
    // With a single page the per-page counts below would not show that headings repeat.
    ASSERT_GE(paginas, 2);

    const QString texto =
        executa(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // One heading per page, no more and no fewer, makes the count equal to the page count.
    EXPECT_EQ(texto.count(QStringLiteral("Tabela de Erros do PLC / ERP")), paginas);
    EXPECT_EQ(texto.count(QStringLiteral("Código DataMatrix")), paginas);
    EXPECT_EQ(texto.count(QStringLiteral("Tarvesso - Sistemas Coperativos")), paginas);
    for (int p = 1; p <= paginas; ++p)
        EXPECT_TRUE(texto.contains(QStringLiteral("Página %1 de %2").arg(p).arg(paginas)));
    // The date given to ppRListError() above, printed day first.
    EXPECT_TRUE(texto.contains(QStringLiteral("04/03/2026 05:06:07")));
    const QList<LinhaListError> linhas = Q_ListError();
    for (const LinhaListError& l : linhas)
        EXPECT_TRUE(texto.contains(l.CODIGO)) << l.CODIGO.toStdString();

    // Only the code column (left margin and 38 mm, at 100 dpi): the decoder scans far faster.
    executa(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"),
             QStringLiteral("-x"), QStringLiteral("0"), QStringLiteral("-y"), QStringLiteral("0"),
             QStringLiteral("-W"), QStringLiteral("180"), QStringLiteral("-H"),
             QStringLiteral("1100"), QStringLiteral("-png"), pdf,
             dir.filePath(QStringLiteral("pagina"))});
    // A set, because neither page order nor a symbol read twice matters.
    QSet<QString> lidos;
    const QStringList imagens =
        QDir(dir.path()).entryList({QStringLiteral("pagina*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(imagens.size(), paginas);
    for (const QString& imagem : imagens) {
        // The limit of 40 symbols is above the 30 codes of the whole table, so it cuts nothing
        // off. dmtxread exits non-zero when it finds no symbol, so a page without a readable one
        // already fails in executa().
        const QString saida =
            executa(QStringLiteral("dmtxread"), {QStringLiteral("-N"), QStringLiteral("40"),
                                                 QStringLiteral("-n"), dir.filePath(imagem)});
        for (const QString& s : saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lidos.insert(s.trimmed());
    }
    QSet<QString> esperados;
    for (const LinhaListError& l : linhas)
        esperados.insert(l.CODIGO);
    // Fails both for a code that was not read and for a symbol misread as something else.
    EXPECT_EQ(lidos, esperados);
}
