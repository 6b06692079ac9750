/*
 * Shows a report in a viewer with paging, zoom and printing around it. The report is attached
 * first; showing the window then focuses the page box, and that first focus generates the pages.
 * The page box is the hub of the keyboard: its signals bring page numbers and scrolling keys to
 * the viewer, while the viewer reports page and status changes back to the box and the status
 * label. Printing works from the attached report itself, not from the viewer's pages.
 */
#include "U_Preview.h"

#include "NumEdit.h"
#include "VisualizadorRelatorio.h"
#include "plugin/ErrorHandler.h"
#include "report/RelatorioBandas.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

namespace zenta {

namespace {

QFrame* painel(const char* nome, QWidget* pai) {
    auto* p = new QFrame(pai);
    p->setObjectName(QString::fromLatin1(nome));
    p->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    return p;
}

} // namespace

QToolButton* TF_Preview::botaoBarra(const char* nome, QWidget* pai) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoRaise(true);
    // The focus has to stay in the page box, which handles the scrolling keys. If a button took
    // it, each click would also send Exit and jump to the number in the box.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Preview"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(900, 700);

    ToolBar1 = painel("ToolBar1", this);
    B_Sair = botaoBarra("B_Sair", ToolBar1);
    B_Sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    B_Imprime = botaoBarra("B_Imprime", ToolBar1);
    B_Imprime->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    for (QToolButton* b : {B_Sair, B_Imprime}) {
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFixedSize(87, 50);
    }

    pnPaginacao = painel("pnPaginacao", ToolBar1);
    SpeedButton3 = botaoBarra("SpeedButton3", pnPaginacao);
    SpeedButton3->setArrowType(Qt::UpArrow);
    SpeedButton4 = botaoBarra("SpeedButton4", pnPaginacao);
    SpeedButton4->setArrowType(Qt::LeftArrow);
    SpeedButton5 = botaoBarra("SpeedButton5", pnPaginacao);
    SpeedButton5->setArrowType(Qt::RightArrow);
    SpeedButton6 = botaoBarra("SpeedButton6", pnPaginacao);
    SpeedButton6->setArrowType(Qt::DownArrow);
    NumEdit1 = new TNumEdit(pnPaginacao);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setAlignment(Qt::AlignCenter);
    // Pages are whole numbers; with 0 decimals the box refuses a typed separator.
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setValue(1);
    NumEdit1->setFixedWidth(60);
    auto* paginacao = new QHBoxLayout(pnPaginacao);
    paginacao->setContentsMargins(4, 4, 4, 4);
    paginacao->addWidget(SpeedButton3);
    paginacao->addWidget(SpeedButton4);
    paginacao->addWidget(NumEdit1);
    paginacao->addWidget(SpeedButton5);
    paginacao->addWidget(SpeedButton6);

    pnZoom = painel("pnZoom", ToolBar1);
    AdrockComboBox1 = new QComboBox(pnZoom);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setEditable(false);
    auto* zoom = new QHBoxLayout(pnZoom);
    zoom->setContentsMargins(4, 4, 4, 4);
    zoom->addWidget(AdrockComboBox1);

    auto* barra = new QHBoxLayout(ToolBar1);
    barra->setContentsMargins(2, 2, 2, 2);
    barra->addWidget(B_Sair);
    barra->addWidget(B_Imprime);
    barra->addWidget(pnPaginacao);
    barra->addWidget(pnZoom);
    barra->addStretch();

    ppViewer1 = new VisualizadorRelatorio(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));

    pnStatus = painel("pnStatus", this);
    L_Status = new QLabel(QStringLiteral("..."), pnStatus);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    auto* status = new QHBoxLayout(pnStatus);
    status->setContentsMargins(4, 2, 4, 2);
    status->addWidget(L_Status);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(ppViewer1, 1);
    layout->addWidget(pnStatus);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Actions and buttons get their texts from retranslate() at the end of the constructor, so
    // that a language change can set them again in the same way.
    Imprime1 = PopupMenu1->addAction(QString());
    Imprime1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    PopupMenu1->addSeparator();
    IrPagina1 = PopupMenu1->addAction(QString());
    IrPagina1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = PopupMenu1->addAction(QString());
    Zoom1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    PopupMenu1->addSeparator();
    Sair1 = PopupMenu1->addAction(QString());
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    // Adding the actions to the window makes their shortcuts work while the menu is closed, and it
    // is this list that eventFilter searches through actions().
    addActions({Imprime1, IrPagina1, Zoom1, Sair1});
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->exec(mapToGlobal(pos)); });

    connect(B_Sair, &QToolButton::clicked, this, &TF_Preview::B_SairClick);
    connect(Sair1, &QAction::triggered, this, &TF_Preview::B_SairClick);
    connect(B_Imprime, &QToolButton::clicked, this, &TF_Preview::B_ImprimeClick);
    connect(Imprime1, &QAction::triggered, this, &TF_Preview::B_ImprimeClick);
    connect(IrPagina1, &QAction::triggered, this, [this] { NumEdit1->setFocus(); });
    connect(Zoom1, &QAction::triggered, this, [this] { AdrockComboBox1->setFocus(); });
    connect(SpeedButton3, &QToolButton::clicked, ppViewer1, &VisualizadorRelatorio::primeiraPagina);
    connect(SpeedButton4, &QToolButton::clicked, ppViewer1, &VisualizadorRelatorio::paginaAnterior);
    connect(SpeedButton5, &QToolButton::clicked, ppViewer1, &VisualizadorRelatorio::proximaPagina);
    connect(SpeedButton6, &QToolButton::clicked, ppViewer1, &VisualizadorRelatorio::ultimaPagina);
    connect(NumEdit1, &TNumEdit::Enter, this, &TF_Preview::NumEdit1Enter);
    connect(NumEdit1, &TNumEdit::Exit, this, &TF_Preview::NumEdit1Exit);
    connect(NumEdit1, &TNumEdit::KeyDown, this, &TF_Preview::NumEdit1KeyDown);
    // Connected before the combo box is filled; the signal blocker in retranslate() is what keeps
    // the filling from changing the zoom.
    connect(AdrockComboBox1, &QComboBox::currentIndexChanged, this,
            &TF_Preview::AdrockComboBox1Change);
    connect(ppViewer1, &VisualizadorRelatorio::paginaMudou, this, &TF_Preview::ppViewer1PageChange);
    connect(ppViewer1, &VisualizadorRelatorio::statusMudou, this,
            &TF_Preview::ppViewer1StatusChange);

    // The page box is the first control to get the focus.
    setFocusProxy(NumEdit1);
    NumEdit1->installEventFilter(this);
    // Comes last because it touches the widgets and actions created above.
    retranslate();
}

// Child widgets are deleted by the base destructor, when this class's part is already gone. The
// null arguments cut the box's connections to this window whatever the signal, so a late Exit
// cannot reach NumEdit1Exit.
TF_Preview::~TF_Preview() {
    // The page box loses the focus while the window goes away: nothing to go to any more.
    disconnect(NumEdit1, nullptr, this, nullptr);
}

void TF_Preview::retranslate() {
    setWindowTitle(tr("Visualização"));
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a janela"));
    B_Imprime->setText(tr("&Imprime"));
    B_Imprime->setToolTip(tr("Imprimir o relatório"));
    SpeedButton3->setToolTip(tr("Primeira página"));
    SpeedButton4->setToolTip(tr("Página anterior"));
    SpeedButton5->setToolTip(tr("Próxima página"));
    SpeedButton6->setToolTip(tr("Última página"));
    NumEdit1->setToolTip(tr("Ir para a página ..."));
    AdrockComboBox1->setToolTip(tr("Zoom"));
    pnPaginacao->setToolTip(tr("Paginação"));
    pnZoom->setToolTip(tr("Zoom"));
    Imprime1->setText(tr("Imprime"));
    IrPagina1->setText(tr("Ir para página ..."));
    Zoom1->setText(tr("Zoom"));
    Sair1->setText(tr("Sair"));
    // The choice is kept by position, since the texts change with the language. On the first call
    // the list is empty and the index is -1, which becomes 0.
    const int atual = std::max(0, AdrockComboBox1->currentIndex());
    // Lives to the end of the function: clearing, filling and reselecting would otherwise each be
    // able to run AdrockComboBox1Change and apply a zoom nobody chose.
    const QSignalBlocker bloqueio(AdrockComboBox1);
    AdrockComboBox1->clear();
    // The first three are zoom modes; the percentages are read from the text.
    AdrockComboBox1->addItems({tr("Largura da Página"), tr("Página Inteira"), tr("Tamanho Normal"),
                               QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"),
                               QStringLiteral("75%"), QStringLiteral("100%"),
                               QStringLiteral("150%")});
    AdrockComboBox1->setCurrentIndex(atual);
}

void TF_Preview::changeEvent(QEvent* evento) {
    if (evento->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(evento);
}

// Keeps just the address of the report, for the viewer and for printing. The caller owns it and
// must keep it alive and in place for as long as this window can show or print it.
void TF_Preview::anexa(const report::RelatorioBandas& relatorio) {
    m_relatorio = &relatorio;
    ppViewer1->setRelatorio(&relatorio);
}

void TF_Preview::Execute(const report::RelatorioBandas& relatorio) {
    anexa(relatorio);
    setWindowState(windowState() | Qt::WindowMaximized);
    // Blocks until the window closes, so a report that lives in the caller's scope is valid
    // throughout the display.
    exec();
}

void TF_Preview::showEvent(QShowEvent* evento) {
    // Has to be cleared before the box gets the focus below: the Enter signal that follows
    // generates the pages just when this is false, so a window shown again generates them again.
    Executed = false;
    {
        // Shows the first item without applying it: the viewer already fits the page width.
        const QSignalBlocker bloqueio(AdrockComboBox1);
        AdrockComboBox1->setCurrentIndex(0);
    }
    QDialog::showEvent(evento);
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

bool TF_Preview::eventFilter(QObject* objeto, QEvent* evento) {
    // A line edit claims its own editing keys at this point, before shortcuts are tried. Ctrl+Z,
    // for example, would be undo in the page box and never reach Zoom1.
    if (objeto == NumEdit1 && evento->type() == QEvent::ShortcutOverride) {
        const QKeySequence tecla(static_cast<QKeyEvent*>(evento)->keyCombination());
        for (const QAction* acao : actions()) {
            if (acao->isEnabled() && acao->shortcut() == tecla) {
                evento->ignore(); // not taken by the box: the shortcut fires
                return true;
            }
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// Runs whenever the box gains the focus, but generates once per showing. The flag is set after
// gera(), so if that throws, the next focus tries again.
void TF_Preview::NumEdit1Enter() {
    if (Executed)
        return;
    guarded([this] {
        ppViewer1->gera();
        Executed = true;
    });
}

void TF_Preview::NumEdit1Exit() {
    guarded([this] {
        const double valor = NumEdit1->Value();
        // The conversion to int below is undefined for values that do not fit. Typing 3000000000
        // is beyond 2147483647 and ends in the message instead of a page change.
        if (valor != std::floor(valor) || std::fabs(valor) > 2147483647.0)
            throw std::runtime_error(
                tr("'%1' não é um valor inteiro válido").arg(valor).toStdString());
        ppViewer1->irParaPagina(static_cast<int>(valor));
    });
}

// Runs before the box handles the same key and does not consume it, so Left and Right also move
// the caret in the box. Digits fall to the default branch and are left to the box.
void TF_Preview::NumEdit1KeyDown(QKeyEvent* evento) {
    QScrollBar* vertical = ppViewer1->verticalScrollBar();
    QScrollBar* horizontal = ppViewer1->horizontalScrollBar();
    const bool soCtrl = evento->modifiers() == Qt::ControlModifier;
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter goes to the page at once, as leaving the box would, while the focus stays.
        NumEdit1Exit();
        break;
    case Qt::Key_PageUp:
        // At the top the key turns to the previous page and shows its bottom, so reading backwards
        // is continuous. If the page fits the view, value and maximum are both 0 and the key turns
        // a page at once.
        if (vertical->value() == 0) {
            ppViewer1->paginaAnterior();
            vertical->setValue(vertical->maximum());
        } else {
            // Ten line steps: with a step of 20, a position of 500 becomes 300. The scroll bar
            // limits the result, so from 50 it stops at 0 and the next press turns the page.
            vertical->setValue(vertical->value() - 10 * vertical->singleStep());
        }
        break;
    case Qt::Key_PageDown:
        // Mirrors PageUp: at the bottom it turns to the next page and starts at its top.
        if (vertical->value() == vertical->maximum()) {
            ppViewer1->proximaPagina();
            vertical->setValue(0);
        } else {
            vertical->setValue(vertical->value() + 10 * vertical->singleStep());
        }
        break;
    case Qt::Key_End:
        // Ctrl alone selects the page jump; with another modifier added, the key just scrolls
        // within the page. Home follows the same rule.
        if (soCtrl)
            ppViewer1->ultimaPagina();
        else
            vertical->setValue(vertical->maximum());
        break;
    case Qt::Key_Home:
        if (soCtrl)
            ppViewer1->primeiraPagina();
        else
            vertical->setValue(0);
        break;
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        break;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        break;
    case Qt::Key_Up:
        vertical->setValue(vertical->value() - vertical->singleStep());
        break;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + vertical->singleStep());
        break;
    default:
        break;
    }
}

// Depends on the item order set in retranslate(): positions 0 to 2 are fixed modes, and from 3 on
// the text is parsed, "75%" losing its last character to give 75. A new percentage needs just an
// item in that form. With no selection the index is -1 and the zoom stays as it is.
void TF_Preview::AdrockComboBox1Change() {
    const int indice = AdrockComboBox1->currentIndex();
    if (indice == 0)
        ppViewer1->setZoom(VisualizadorRelatorio::Zoom::LarguraPagina);
    else if (indice == 1)
        ppViewer1->setZoom(VisualizadorRelatorio::Zoom::PaginaInteira);
    else if (indice == 2)
        ppViewer1->setPercentual(100);
    else if (indice > 2)
        ppViewer1->setPercentual(AdrockComboBox1->currentText().chopped(1).toInt());
    // Gives the scrolling keys back to the page box. Its Enter signal fires again, but Executed
    // keeps the pages from being generated twice.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::ppViewer1PageChange(int pagina) {
    // setValue emits neither Enter nor Exit, so showing the new page number does not send the
    // viewer to a page again. If the box has the focus, the number is also selected, ready to be
    // typed over.
    NumEdit1->setValue(pagina);
}

void TF_Preview::ppViewer1StatusChange(const QString& status) {
    L_Status->setText(status);
}

void TF_Preview::B_SairClick() {
    close();
}

void TF_Preview::B_ImprimeClick() {
    // No report has been attached yet, so there is nothing to print.
    if (!m_relatorio)
        return;
    guarded([this] {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialogo(&printer, this);
        // Cancelling the dialog ends quietly, because imprime is then not called. A result of 0
        // from it counts as failure and is reported with the name of the printer chosen in the
        // dialog.
        if (dialogo.exec() == QDialog::Accepted && m_relatorio->imprime(printer) == 0)
            throw std::runtime_error(tr("Não foi possível imprimir o relatório na impressora %1.")
                                         .arg(printer.printerName())
                                         .toStdString());
    });
}

} // namespace zenta
