/*
 * Tests the error dialog, and the standard message box beside it, by letting them open and reading
 * their widgets while they are on screen. A callback given to aoMostrar has to be in place before
 * the call that opens the dialog; it copies what it sees into locals, which are checked once that
 * call has returned. The Dialogos cases run on both engines because the translation of a fault
 * goes through a query, while the last two tests use no database fixture.
 */
#include "DbFixture.h"
#include "JanelaModal.h"
#include "db/Database.h"
#include "db/Query.h"
#include "plugin/ui/F_Erro.h"
#include "plugin/ui/F_MensagemPadrao.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTimer>

using namespace zenta;
using test::aoMostrar;
using test::DbTest;

namespace {

// Reads through the default connection, as no handle is passed to the query. COUNT(*) yields a row
// even for an empty table, so value(0) needs no eof() check.
int inconsistencias() {
    db::Query q;
    q.add(QStringLiteral("SELECT COUNT(*) FROM ZENTA_FIS.INCONSISTENCIA_CONTABILIZACAO"));
    q.open();
    return q.value(0).toInt();
}

} // namespace

class Dialogos : public DbTest {};

TEST_P(Dialogos, TheDatabaseTranslatesTheFaultAndTheTechnicalTextCanBeCopied) {
    // Each engine words a duplicate key differently, so the input follows the engine under test;
    // both wordings must come out as a text starting with "Registro duplicado".
    const QString tecnica =
        engine() == db::Engine::SQLite
            ? QStringLiteral("UNIQUE constraint failed: lote_entrada.id_lote_entrada")
            : QStringLiteral("ERROR:  duplicate key value violates unique constraint \"pk\"");
    TF_Erro erro;
    QString mostrada;
    aoMostrar([&](QWidget*) { mostrada = erro.Memo1->toPlainText(); });
    erro.Translate(nullptr, tecnica);
    EXPECT_TRUE(mostrada.startsWith(QLatin1String("Registro duplicado"))) << mostrada.toStdString();
    EXPECT_EQ(erro.sMensagemTecnica, tecnica);

    erro.Copiarinformaestcnicas1Click();
    const QStringList linhas = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    // An ASSERT, because the indexes below would run past the end of a shorter list.
    ASSERT_EQ(linhas.size(), 6); // five lines, each ending in a line break
    EXPECT_EQ(linhas[0], "****** Mensagem Exibida ******");
    EXPECT_EQ(linhas[1], mostrada);
    EXPECT_EQ(linhas[2], "");
    EXPECT_EQ(linhas[3], "****** Mensagem Técnica ******");
    EXPECT_EQ(linhas[4], tecnica);
}

// A second fault while the dialog shows the first waits its turn: the operator reads both,
// the first one's text is not overwritten.
TEST_P(Dialogos, ASecondFaultIsShownAfterTheFirstNotOverIt) {
    TF_Erro erro;
    QStringList mostradas;
    // The inner aoMostrar is registered while the first showing is still up, so that it catches
    // the second one. Translate called from inside must return without touching sMensagemTecnica,
    // which is why "primeira falha" is noted twice before "segunda falha".
    aoMostrar([&](QWidget*) {
        mostradas.append(erro.sMensagemTecnica);
        erro.Translate(nullptr, QStringLiteral("segunda falha"));
        mostradas.append(erro.sMensagemTecnica); // still the first
        aoMostrar([&](QWidget*) { mostradas.append(erro.sMensagemTecnica); });
    });
    erro.Translate(nullptr, QStringLiteral("primeira falha"));
    EXPECT_EQ(mostradas, (QStringList{"primeira falha", "primeira falha", "segunda falha"}));
}

TEST_P(Dialogos, WithoutTheDatabaseTheTechnicalTextIsShown) {
    TF_Erro erro;
    // Comes after the fixture's set-up, which needs the connection. Without one the dialog still
    // has to open, with the raw text in place of a translation.
    db::ConnectionRegistry::reset(); // the translation query fails
    QString mostrada;
    aoMostrar([&](QWidget*) { mostrada = erro.Memo1->toPlainText(); });
    erro.Translate(nullptr, QStringLiteral("conexão perdida"));
    EXPECT_EQ(mostrada, "conexão perdida");
}

// With the window that lists the inconsistencies, that window instead of the error dialog;
// without it, the error dialog. Either way the inconsistencies are recorded, then cleaned up.
TEST_P(Dialogos, AccountingFaultsShowTheInconsistenciesOrWithoutTheirWindowTheErrorDialog) {
    for (const bool comJanela : {false, true}) {
        SCOPED_TRACE(comJanela ? "with the inconsistency window" : "without it");
        db::Query registra;
        registra.add(QStringLiteral(
            "BEGIN ZENTA_FIS.PKG_INCONSISTENCIA_CONTABIL.registra_inconsistencia(1, SYSDATE, 7, "
            "'NF', '123', 'Conta sem contrapartida', 10.5); END;"));
        registra.exec();

        // -1 means the list was never asked for, which 0 could not tell apart from a list that
        // opened with nothing recorded.
        int mostradas = -1;
        if (comJanela)
            TF_Erro::setMostrarInconsistencias([&] { mostradas = inconsistencias(); });
        // Shared with the callback, so the string stays alive even if the callback outlasts this
        // round of the loop.
        auto dialogo = std::make_shared<QString>();
        if (!comJanela)
            aoMostrar([dialogo](QWidget* w) {
                // Other windows may be shown too; only a TF_Erro gives its text.
                if (auto* mostrado = qobject_cast<TF_Erro*>(w))
                    *dialogo = mostrado->sMensagemTecnica;
            });
        TF_Erro erro;
        const QString mensagem = QStringLiteral("ORA-20001: CTB_ONLINE lançamento inconsistente");
        erro.Translate(nullptr, mensagem);
        QCoreApplication::processEvents();
        // The handler is static and refers to this round's locals, so it must be removed before
        // they go out of scope, and before the next round tests the case without it.
        TF_Erro::setMostrarInconsistencias(nullptr);

        // With the list window the dialog object must stay unused, its technical text empty;
        // without it, the text comes from the dialog that was really shown.
        EXPECT_EQ(comJanela ? erro.sMensagemTecnica : *dialogo, comJanela ? QString() : mensagem);
        EXPECT_EQ(mostradas, comJanela ? 1 : -1); // recorded before the list was shown
        EXPECT_EQ(inconsistencias(), 0);          // and cleaned up after
    }
}

ZENTA_ON_BOTH_ENGINES(Dialogos);

TEST(MensagemPadrao, ShowsTheTrimmedMessageWithOnlyOk) {
    QString texto;
    bool soOk = false;
    int fonte = 0;
    aoMostrar([&](QWidget* w) {
        auto* dialogo = qobject_cast<TF_MensagemPadrao*>(w);
        // A failed ASSERT leaves only this lambda; the test then goes on with texto empty and
        // fails at the comparisons below.
        ASSERT_NE(dialogo, nullptr);
        texto = dialogo->lblMsg->text();
        fonte = dialogo->lblMsg->font().pointSize();
        // Read while the dialog is open: isVisible() is false for every child of a hidden window.
        soOk = dialogo->btnOk->isVisible() && !dialogo->btnSim->isVisible() &&
               !dialogo->btnNao->isVisible();
    });
    ExibirMensagemPadrao(QStringLiteral("   Impressora sem papel  "), 18, false);
    EXPECT_EQ(texto, "Impressora sem papel");
    EXPECT_EQ(fonte, 18);
    EXPECT_TRUE(soOk);
}

// Without a setting the error sound is the one that ships with the program.
TEST(SomErro, TheDefaultSoundShipsWithTheProgram) {
    QTemporaryFile semConfiguracao;
    ASSERT_TRUE(semConfiguracao.open());
    // qgetenv returns an empty array both for an unset and for an empty variable, so the
    // difference is kept apart in order to restore the environment exactly.
    const bool havia = qEnvironmentVariableIsSet("ZENTA_SETTINGS");
    const QByteArray antes = qgetenv("ZENTA_SETTINGS");
    qputenv("ZENTA_SETTINGS", semConfiguracao.fileName().toLocal8Bit());
    const QString arquivo = TF_MensagemPadrao::arquivoSomErro();
    if (havia)
        qputenv("ZENTA_SETTINGS", antes);
    else
        qunsetenv("ZENTA_SETTINGS");
    QFile som(arquivo);
    ASSERT_TRUE(som.open(QIODevice::ReadOnly)) << arquivo.toStdString();
    // A WAV file starts with "RIFF", four bytes of size and "WAVE": twelve bytes in all.
    const QByteArray cabecalho = som.read(12);
    EXPECT_TRUE(cabecalho.startsWith("RIFF") && cabecalho.endsWith("WAVE"));
}
