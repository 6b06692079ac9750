/*
 * Checks the production window by itself, with no database fixture: names, labels, hints, grid
 * columns, shortcuts, progress text, warnings, log and translated texts. Most tests share a
 * fixture that holds a freshly built window that is never shown; they read its controls directly
 * or call its station and see what reaches the screen. Station messages pass through the event
 * queue, so processaFila comes between a call and its check. A small helper closes the modal
 * warning box, which would otherwise block the test.
 */
#include "Espera.h"
#include "plugin/LanguageDispatcher.h"
#include "station/EstacaoProducao.h"
#include "station/GradeProducao.h"
#include "station/ui/F_CaixasSemEtiqueta.h"
#include "station/ui/U_ProducaoAutomatizada.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace zenta;

namespace {

// The label that names `controle`.
QString rotuloDe(const QWidget* janela, const QWidget* controle) {
    // Goes by the buddy link and not by position, so it also proves that the label belongs to the
    // control. An unlabelled control gives an empty string.
    for (const QLabel* rotulo : janela->findChildren<QLabel*>())
        if (rotulo->buddy() == controle)
            return rotulo->text();
    return {};
}

// Takes the texts of labels at any depth below the panel, hidden ones included.
QStringList textosDe(const QWidget* painel) {
    QStringList textos;
    for (const QLabel* rotulo : painel->findChildren<QLabel*>())
        textos << rotulo->text();
    return textos;
}

// Answers the next modal message box: records it, then closes it.
struct CaixaModal {
    QString titulo, texto;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    // Polls every 10 ms, because a modal box holds up the test code until it is closed; the timer
    // still fires, as the box runs its own event loop.
    QTimer vigia;

    CaixaModal() {
        vigia.setInterval(10);
        QObject::connect(&vigia, &QTimer::timeout, [this] {
            // Null until a box is open, and also null after the cast when the modal widget is
            // something else; the timer then simply tries again.
            auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caixa)
                return;
            titulo = caixa->windowTitle();
            texto = caixa->text();
            icone = caixa->icon();
            // One object answers one box: after the stop a second box would stay open and block
            // the test. The fields are filled before accept(), which lets the blocked code go on.
            vigia.stop();
            caixa->accept();
        });
        vigia.start();
    }
};

// gtest builds a new fixture for each test, so no test sees the texts, log lines or check marks
// that another one left in the window.
class JanelaProducao : public ::testing::Test {
protected:
    TF_ProducaoAutomatizada janela;
};

TEST_F(JanelaProducao, ProgressoComecaParadoEmVermelho) {
    // Read before any event has run: the constructor itself must set the text and the red colour.
    EXPECT_EQ(janela.edtprogresso->text(), QStringLiteral("Parado"));
    EXPECT_EQ(janela.edtprogresso->palette().color(QPalette::Text), QColor(Qt::red));
}

TEST_F(JanelaProducao, ControlesComNomesRotulosEDicas) {
    EXPECT_EQ(janela.objectName(), QStringLiteral("F_ProducaoAutomatizada"));
    EXPECT_TRUE(janela.windowState().testFlag(Qt::WindowMaximized));

    const struct {
        const char* nome;
        const char* rotulo;
    } rotulados[] = {{"DBLookupComboBox1", "Linha de Produção"},
                     {"cxDateEdit1", "Data de Produção"},
                     {"edtestacao", "Estação de Trabalho"}};
    for (const auto& r : rotulados) {
        // Found by object name, so the test fixes the names as well as the labels.
        const auto* controle = janela.findChild<QWidget*>(QString::fromLatin1(r.nome));
        ASSERT_NE(controle, nullptr) << r.nome;
        EXPECT_EQ(rotuloDe(&janela, controle), QString::fromUtf8(r.rotulo)) << r.nome;
    }
    EXPECT_EQ(janela.findChild<QDateEdit*>(QStringLiteral("cxDateEdit1"))->displayFormat(),
              QStringLiteral("dd/MM/yyyy"));
    const auto* estacao = janela.findChild<QLineEdit*>(QStringLiteral("edtestacao"));
    EXPECT_TRUE(estacao->isReadOnly());
    EXPECT_FALSE(estacao->isEnabled());
    const auto* progresso = janela.findChild<QLineEdit*>(QStringLiteral("edtprogresso"));
    ASSERT_NE(progresso, nullptr);
    EXPECT_TRUE(progresso->isReadOnly());
    // The progress line has to stand out from the ordinary fields.
    EXPECT_GT(progresso->font().pointSize(), estacao->font().pointSize());

    const struct {
        const char* nome;
        const char* dica;
    } dicas[] = {{"btnatualizar", "Atualiza Informações"},
                 {"btnTabelaErros", "Tabela de Erros PLC/ERP"}};
    for (const auto& d : dicas) {
        const auto* botao = janela.findChild<QAbstractButton*>(QString::fromLatin1(d.nome));
        ASSERT_NE(botao, nullptr) << d.nome;
        EXPECT_EQ(botao->toolTip(), QString::fromUtf8(d.dica));
    }

    const auto* painel = janela.findChild<QWidget*>(QStringLiteral("pnInicio"));
    const auto* inicio = janela.findChild<QPushButton*>(QStringLiteral("btnInicio"));
    // Both pointers are used right after this, so a control that is not found has to end the test
    // here.
    ASSERT_TRUE(painel && inicio);
    EXPECT_EQ(inicio->parentWidget(), painel);
    EXPECT_TRUE(inicio->isFlat());
    EXPECT_EQ(inicio->text(), QStringLiteral("Iniciar"));

    const auto* reinicia = janela.findChild<QCheckBox*>(QStringLiteral("cbReiniciaThread"));
    const auto* monitorar = janela.findChild<QCheckBox*>(QStringLiteral("cbMonitorar"));
    ASSERT_TRUE(reinicia && monitorar);
    EXPECT_EQ(reinicia->text(), QStringLiteral("Reiniciar Processo Automaticamente"));
    // isHidden() is used because the window is never shown: isVisible() would be false for every
    // child, while isHidden() is true only for those hidden on purpose.
    EXPECT_TRUE(reinicia->isHidden());
    EXPECT_FALSE(reinicia->isChecked());
    EXPECT_EQ(monitorar->text(), QStringLiteral("Monitorar"));
    EXPECT_TRUE(monitorar->isHidden());

    const auto* log = janela.findChild<QWidget*>(QStringLiteral("pnlLog"));
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isHidden());
    // The log box has to lie inside the hidden panel, so that it appears and disappears with it.
    EXPECT_NE(log->findChild<QPlainTextEdit*>(QStringLiteral("mmMonitorar")), nullptr);
}

TEST_F(JanelaProducao, LegendaComAsCoresDaGrade) {
    const auto* legenda = janela.findChild<QWidget*>(QStringLiteral("pnLegenda"));
    ASSERT_NE(legenda, nullptr);
    EXPECT_TRUE(textosDe(legenda).contains(QStringLiteral("Legendas:")));
    // The same two colours that JanelaProducaoBancoTest expects in the grid rows for codes 9999
    // and 5; a change in one place must be made in the other.
    const struct {
        const char* quadrado;
        const char* texto;
        QColor cor;
    } itens[] = {{"pnERROR_9999", "Erros gerais", QColor(255, 117, 117)},
                 {"pnERROR_0005", "Caixa já utilizada", QColor(255, 255, 128)}};
    for (const auto& item : itens) {
        const auto* quadrado = legenda->findChild<QWidget*>(QString::fromLatin1(item.quadrado));
        ASSERT_NE(quadrado, nullptr) << item.quadrado;
        // Without automatic filling, a plain child widget does not paint its palette colour and
        // the square would look empty.
        EXPECT_TRUE(quadrado->autoFillBackground());
        EXPECT_EQ(quadrado->palette().color(QPalette::Window), item.cor) << item.quadrado;
        EXPECT_TRUE(textosDe(legenda).contains(QString::fromUtf8(item.texto)));
    }
    // The Asuan shortcut hint exists but is not shown.
    for (const char* dica : {"F10", "- Parar Automação Asuan"}) {
        const QList<QLabel*> rotulos = legenda->findChildren<QLabel*>();
        const auto it = std::find_if(rotulos.begin(), rotulos.end(), [&](const QLabel* l) {
            return l->text() == QString::fromUtf8(dica);
        });
        // The iterator is dereferenced next, so an absent label must stop the test here.
        ASSERT_NE(it, rotulos.end()) << dica;
        EXPECT_TRUE((*it)->isHidden()) << dica;
    }
}

TEST_F(JanelaProducao, GradeSomenteLeituraComAsColunasDoRegistro) {
    QTableView* grade = janela.cxGrid1;
    EXPECT_EQ(grade->objectName(), QStringLiteral("cxGrid1"));
    // The grid shows the station's own model, not a copy, so a refresh in the station appears
    // without further steps.
    EXPECT_EQ(grade->model(), janela.estacao()->grade());
    EXPECT_EQ(grade->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grade->selectionBehavior(), QAbstractItemView::SelectRows);
    // Both scroll, for a touch screen as for a mouse.
    EXPECT_NE(grade->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_NE(grade->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // Titles and widths in display order; the position in this table is the column number.
    const struct {
        const char* titulo;
        int largura;
    } colunas[] = {{"Registro", 145},  {"Serial", 64}, {"Produto", 66},      {"Descrição", 250},
                   {"Peso Bruto", 79}, {"Tara", 56},   {"Peso Liquido", 79}, {"Qtd", 49},
                   {"OP", 80},         {"Número", 98}, {"Etiqueta", 110},    {"Mensagem", 400}};
    // Also keeps the loop within the table, which it indexes by the column count of the model.
    ASSERT_EQ(grade->model()->columnCount(), static_cast<int>(std::size(colunas)));
    for (int i = 0; i < grade->model()->columnCount(); ++i) {
        const auto& c = colunas[i];
        EXPECT_EQ(grade->model()->headerData(i, Qt::Horizontal).toString(),
                  QString::fromUtf8(c.titulo));
        // Serial widens to its number in a larger font.
        if (i == 1)
            EXPECT_GE(grade->columnWidth(i), c.largura) << c.titulo;
        else
            EXPECT_EQ(grade->columnWidth(i), c.largura) << c.titulo;
    }
}

TEST_F(JanelaProducao, ReimpressaoPorF6EPeloMenuDaGrade) {
    QTableView* grade = janela.cxGrid1;
    // With this policy Qt builds the context menu from the actions added to the grid, so the menu
    // entry and the F6 key run the same action.
    EXPECT_EQ(grade->contextMenuPolicy(), Qt::ActionsContextMenu);
    ASSERT_TRUE(grade->actions().contains(janela.actReimprimir));
    EXPECT_EQ(janela.actReimprimir->shortcut(), QKeySequence(Qt::Key_F6));
    EXPECT_EQ(janela.actReimprimir->text(), QStringLiteral("Reimprimir etiqueta da caixa (F6)"));
}

TEST_F(JanelaProducao, CaixasSemEtiquetaPorF7PeloMenuDaGradeEPeloBotao) {
    EXPECT_TRUE(janela.cxGrid1->actions().contains(janela.actCaixasSemEtiqueta));
    // As its default action, it gives the button its text and its effect, so menu, key and button
    // cannot drift apart.
    EXPECT_EQ(janela.btnCaixasSemEtiqueta->defaultAction(), janela.actCaixasSemEtiqueta);
    EXPECT_EQ(janela.actCaixasSemEtiqueta->shortcut(), QKeySequence(Qt::Key_F7));
    EXPECT_EQ(janela.actCaixasSemEtiqueta->text(), QStringLiteral("Caixas sem etiqueta (F7)"));
}

// A key of the window does one thing: F6 reprints, F7 lists the boxes without a label, F9
// opens the shift panel (F10, start and stop, is caught before any shortcut).
TEST_F(JanelaProducao, CadaTeclaDaJanelaTemUmaSoFuncao) {
    // Keys can be bound in two ways, through an action or through a QShortcut, so both are
    // gathered into one list. Actions without a key are left out, as their empty sequences would
    // count as duplicates.
    QList<QKeySequence> teclas;
    for (const QAction* a : janela.findChildren<QAction*>())
        if (!a->shortcut().isEmpty())
            teclas << a->shortcut();
    for (const QShortcut* s : janela.findChildren<QShortcut*>())
        teclas << s->key();
    for (const QKeySequence& tecla : teclas) {
        // A key bound twice is ambiguous to Qt, which then runs neither binding as usual. The
        // count includes the key itself, so 1 means unique.
        EXPECT_EQ(teclas.count(tecla), 1) << tecla.toString().toStdString();
        EXPECT_NE(tecla, QKeySequence(Qt::Key_F10));
    }
    EXPECT_TRUE(teclas.contains(QKeySequence(Qt::Key_F7)));
}

TEST_F(JanelaProducao, ProgressoEmVermelhoSomenteQuandoParado) {
    // The colour depends on an exact match with the stopped text: the same text with one blank
    // added is black.
    const struct {
        QString texto;
        QColor cor;
    } casos[] = {{EstacaoProducao::textoParado(), Qt::red},
                 {QStringLiteral("Lendo Peso..."), Qt::black},
                 {EstacaoProducao::textoParado() + QLatin1Char(' '), Qt::black}};
    for (const auto& caso : casos) {
        janela.estacao()->mostraProgresso(caso.texto);
        // mostraProgresso hands the text over through the queue, so the field changes only after
        // this.
        test::processaFila();
        EXPECT_EQ(janela.edtprogresso->text(), caso.texto);
        EXPECT_EQ(janela.edtprogresso->palette().color(QPalette::Text), caso.cor)
            << caso.texto.toStdString();
    }
}

TEST_F(JanelaProducao, AdvertenciaDaEstacaoEmCaixaDeAviso) {
    // Has to exist before the signal: the emit does not return until the box is closed, and this
    // is what closes it.
    CaixaModal caixa;
    Q_EMIT janela.estacao()->advertencia(QStringLiteral("Porta indisponível."));
    // Safe to read without waiting, because the emit returned only after the box was recorded and
    // accepted.
    EXPECT_EQ(caixa.titulo, QStringLiteral(".:: Advertência ::."));
    EXPECT_EQ(caixa.texto, QStringLiteral("Porta indisponível."));
    EXPECT_EQ(caixa.icone, QMessageBox::Warning);
}

TEST_F(JanelaProducao, RegistroDeProgressoComHoraQuandoMonitorado) {
    janela.cbMonitorar->setChecked(true);
    janela.estacao()->Monitoragem(QStringLiteral("Finalizando Processo"));
    test::processaFila();
    // Each line starts with date and time down to milliseconds, such as 14:07:09:123, followed by
    // a colon. The anchors cover the whole text, so the log must hold this line alone.
    const QRegularExpression linha(
        QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d:\\d{3}: Finalizando Processo$"));
    EXPECT_TRUE(linha.match(janela.mmMonitorar->toPlainText()).hasMatch())
        << janela.mmMonitorar->toPlainText().toStdString();

    // Switching the log off keeps out new lines; switching it on again starts a clean log.
    janela.cbMonitorar->setChecked(false);
    janela.estacao()->Monitoragem(QStringLiteral("fora do registro"));
    // Runs the queue before the check; otherwise the line could be absent merely because it was
    // still waiting.
    test::processaFila();
    EXPECT_FALSE(janela.mmMonitorar->toPlainText().contains(QStringLiteral("fora do registro")));
    janela.cbMonitorar->setChecked(true);
    EXPECT_TRUE(janela.mmMonitorar->toPlainText().isEmpty());
}

// A station runs for days: the log keeps its last lines, as many as the installation says.
TEST(RegistroDeProgresso, GuardaSoAsUltimasLinhas) {
    // A window built under the installation settings `ini`.
    const auto janelaCom = [](const QByteArray& ini) {
        QTemporaryFile arquivo;
        EXPECT_TRUE(arquivo.open());
        arquivo.write(ini);
        // Writes the buffer to disk, since the window opens the file by its name and would
        // otherwise find it empty.
        arquivo.flush();
        // Kept apart from the value, so that an unset variable is removed afterwards and not left
        // behind as an empty one.
        const bool havia = qEnvironmentVariableIsSet("ZENTA_SETTINGS");
        const QByteArray antes = qgetenv("ZENTA_SETTINGS");
        qputenv("ZENTA_SETTINGS", arquivo.fileName().toLocal8Bit());
        // The settings have to be read within the constructor: right after it the variable is put
        // back, and the temporary file is deleted when the lambda returns.
        auto janela = std::make_unique<TF_ProducaoAutomatizada>();
        if (havia)
            qputenv("ZENTA_SETTINGS", antes);
        else
            qunsetenv("ZENTA_SETTINGS");
        return janela;
    };
    const auto janela = janelaCom("[estacao]\nlinhas_log=3\n");
    janela->cbMonitorar->setChecked(true);
    for (int i = 1; i <= 5; ++i)
        janela->estacao()->Monitoragem(QStringLiteral("linha %1").arg(i));
    test::processaFila();
    const QStringList linhas = janela->mmMonitorar->toPlainText().split(QLatin1Char('\n'));
    // Guards the fixed indexes below, which would run past a shorter list.
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_TRUE(linhas[0].endsWith(QStringLiteral(": linha 3")));
    EXPECT_TRUE(linhas[2].endsWith(QStringLiteral(": linha 5")));

    // Without the setting, a day of waiting cannot fill the memory either.
    EXPECT_EQ(janelaCom({})->mmMonitorar->maximumBlockCount(), 5000);
}

TEST_F(JanelaProducao, TextosNoIdiomaDoDespachante) {
    // Portuguese comes last, so every language is reached by a real change and the loop ends on
    // the texts that the other tests expect.
    const struct {
        int idioma;
        const char* linha;
        const char* inicio;
        const char* atualiza;
        const char* coluna;
        const char* legenda;
    } idiomas[] = {
        {3, "Production Line", "Start", "Refresh Information", "Net Weight", "Box already used"},
        {2, "Línea de Producción", "Iniciar", "Actualizar Información", "Peso Neto",
         "Caja ya utilizada"},
        {1, "Linha de Produção", "Iniciar", "Atualiza Informações", "Peso Liquido",
         "Caixa já utilizada"},
    };
    // Changing the language here has to reach a window that is already built; nothing is created
    // again between the passes.
    TsiLangDispatcher despachante;
    for (const auto& i : idiomas) {
        SCOPED_TRACE(i.idioma);
        despachante.setActiveLanguage(i.idioma);
        test::processaFila();
        EXPECT_EQ(rotuloDe(&janela, janela.DBLookupComboBox1), QString::fromUtf8(i.linha));
        EXPECT_EQ(janela.btnInicio->text(), QString::fromUtf8(i.inicio));
        EXPECT_EQ(janela.btnatualizar->toolTip(), QString::fromUtf8(i.atualiza));
        // Column 6 is the net weight, the seventh entry in the list of titles.
        EXPECT_EQ(janela.cxGrid1->model()->headerData(6, Qt::Horizontal).toString(),
                  QString::fromUtf8(i.coluna));
        EXPECT_TRUE(textosDe(janela.pnLegenda).contains(QString::fromUtf8(i.legenda)));
        // Compared with the station's own title, so window and station agree in each language; the
        // English wording itself is checked after the loop.
        EXPECT_EQ(janela.windowTitle(), janela.estacao()->titulo());
    }
    despachante.setActiveLanguage(3);
    test::processaFila();
    EXPECT_EQ(janela.windowTitle(),
              QStringLiteral("Automated Production - Scale/Serial Reader Connection"));
    // Puts Portuguese back, since the check above left English active.
    despachante.setActiveLanguage(1);
    test::processaFila();
}

TEST_F(JanelaProducao, ListaDeCaixasSemEtiquetaNoIdiomaDoDespachante) {
    const struct {
        int idioma;
        const char* acao;
        const char* titulo;
        const char* reimprimir;
        const char* produto;
    } idiomas[] = {
        {3, "Boxes without a label (F7)", "Boxes without a label", "Reprint labels (F6)",
         "Product"},
        {2, "Cajas sin etiqueta (F7)", "Cajas sin etiqueta", "Reimprimir etiquetas (F6)",
         "Producto"},
        {1, "Caixas sem etiqueta (F7)", "Caixas sem etiqueta", "Reimprimir etiquetas (F6)",
         "Produto"},
    };
    // A station without lines lists no box and reads nothing.
    TF_CaixasSemEtiqueta lista(janela.estacao(), &janela);
    // The list is built once, before the first change of language, so the loop checks that an open
    // list is translated again.
    EXPECT_EQ(lista.grdCaixas->rowCount(), 0);
    TsiLangDispatcher despachante;
    // The action belongs to the production window and the other texts to the list, so each pass
    // checks that both follow the same change. The last pass leaves Portuguese active.
    for (const auto& i : idiomas) {
        SCOPED_TRACE(i.idioma);
        despachante.setActiveLanguage(i.idioma);
        test::processaFila();
        EXPECT_EQ(janela.actCaixasSemEtiqueta->text(), QString::fromUtf8(i.acao));
        EXPECT_EQ(lista.windowTitle(), QString::fromUtf8(i.titulo));
        EXPECT_EQ(lista.btnReimprimir->text(), QString::fromUtf8(i.reimprimir));
        EXPECT_EQ(lista.grdCaixas->horizontalHeaderItem(3)->text(), QString::fromUtf8(i.produto));
    }
}

} // namespace
