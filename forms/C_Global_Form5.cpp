/*
 * Builds the frame that record windows derive from: a white strip holding a tool bar, with an
 * empty body below. The constructor nests the panels first and then the layouts, keeping the bar
 * and body layouts in members so that descendants can fill them through barra() and corpo().
 */
#include "C_Global_Form5.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zenta {

namespace {

QFrame* faixaBranca(const char* nome, QWidget* pai) {
    auto* f = new QFrame(pai);
    f->setObjectName(QString::fromLatin1(nome));
    // Without this a child widget does not paint its own Window colour, and the white set below
    // would not show.
    f->setAutoFillBackground(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, Qt::white);
    f->setPalette(pal);
    return f;
}

} // namespace

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(tr("<Inserir um Título>"));
    // Single border: no resizing unless a descendant allows it.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    Panel_ToolBar = faixaBranca("Panel_ToolBar", this);
    Panel_ToolBar->setFixedHeight(37);
    Panel_TopToolBar = faixaBranca("Panel_TopToolBar", Panel_ToolBar);
    Panel_TopToolBar->setFixedHeight(5);
    ToolBar1 = faixaBranca("ToolBar1", Panel_ToolBar);
    Panel_Separator_1 = faixaBranca("Panel_Separator_1", ToolBar1);
    Panel_Separator_1->setFixedWidth(1);
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);

    m_barra = new QHBoxLayout(ToolBar1);
    m_barra->setContentsMargins(0, 0, 0, 0);
    m_barra->setSpacing(0);
    m_barra->addWidget(Panel_Separator_1);
    // Keeps the buttons to the left; descendants insert in front of it, so it has to stay the last
    // item.
    m_barra->addStretch();

    auto* painel = new QVBoxLayout(Panel_ToolBar);
    painel->setContentsMargins(0, 0, 0, 0);
    painel->setSpacing(0);
    painel->addWidget(Panel_TopToolBar);
    // The strip above is fixed at 5 and the line below takes its own height, so the bar gets what
    // remains of the 37.
    painel->addWidget(ToolBar1, 1);
    painel->addWidget(Bevel_Panel);

    // Created without a parent; addLayout below hands it to the window's layout, which then owns
    // it.
    m_corpo = new QVBoxLayout;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addLayout(m_corpo, 1);
}

} // namespace zenta
