/*
 * Gives a record window its exit and Enter-key behaviour, on top of the bar and body laid out by
 * the base class. The constructor puts the exit button in the bar, ties the menu and Esc to it,
 * and starts listening to the application's events. From then on eventFilter picks out an Enter
 * aimed at this window's focused control, and FormKeyPress decides whether to move on or leave the
 * key to that control.
 */
#include "C_Form5.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>

namespace zenta {

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    setObjectName(QStringLiteral("F_Single_Form5"));
    // Replaces the flags set by the base constructor, so the fixed-size hint from there no longer
    // applies.
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    B_Sair = botaoBarra("B_Sair");
    B_Sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    B_Sair->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a tela"));

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(tr("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    // Added to the window as well as the menu, the action answers Esc while the menu is closed.
    addAction(Sair1);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu3->exec(mapToGlobal(pos)); });
    connect(B_Sair, &QToolButton::clicked, this, &TF_Single_Form5::B_SairClick);
    connect(Sair1, &QAction::triggered, this, &TF_Single_Form5::Sair1Click);

    // The form sees keys before its controls.
    qApp->installEventFilter(this);
    // Let the screen repaint before the descendant's own set-up runs.
    QCoreApplication::processEvents();
}

TF_Single_Form5::~TF_Single_Form5() {
    qApp->removeEventFilter(this);
}

// The bar starts with a separator and a stretch, so its count is 2: the first button goes in at
// index 1, the next at 2. Taking no focus, a clicked button leaves the user in the control being
// edited.
QToolButton* TF_Single_Form5::botaoBarra(const char* nome) {
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFixedSize(70, 26);
    b->setIconSize(QSize(12, 12));
    b->setFocusPolicy(Qt::NoFocus);
    // Before the stretch that closes the bar.
    barra()->insertWidget(barra()->count() - 1, b);
    return b;
}

void TF_Single_Form5::B_SairClick() {
    close();
}

void TF_Single_Form5::Sair1Click() {
    // Goes through the button, so disabling B_Sair stops Esc too.
    B_Sair->click();
}

bool TF_Single_Form5::FormKeyPress(QWidget* foco) {
    if (auto* grade = qobject_cast<TDBGrid*>(foco)) {
        const QAbstractItemModel* modelo = grade->model();
        if (modelo && modelo->columnCount() > 0) {
            const QModelIndex atual = grade->currentIndex();
            const int linha = atual.isValid() ? atual.row() : 0;
            // Wraps within the row: with 3 columns, column 2 gives (2 + 1) % 3 = 0. Without a
            // current cell it starts at row 0, column 0.
            const int coluna = atual.isValid() ? (atual.column() + 1) % modelo->columnCount() : 0;
            grade->setCurrentIndex(modelo->index(linha, coluna));
        }
        return false; // the grid still gets the key
    }
    // In a multi-line editor Enter has to remain a line break.
    if (qobject_cast<QPlainTextEdit*>(foco) || qobject_cast<QTextEdit*>(foco))
        return false;
    focusNextChild();
    return true;
}

bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* tecla = static_cast<QKeyEvent*>(event);
    if (tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter)
        return false;
    // Only the first delivery, to the focused control of this window.
    QWidget* foco = QApplication::focusWidget();
    if (watched != foco || !foco || foco->window() != this)
        return false;
    return FormKeyPress(foco);
}

} // namespace zenta
