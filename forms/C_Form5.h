#pragma once

#include "C_Global_Form5.h"

#include <QTableView>

class QAction;
class QMenu;
class QToolButton;

namespace zenta {

// The platform's plain data-bound grid: Enter in it moves to the next column instead of the
// next control.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
};

// A single-record window: "Sair" (Esc) closes it, Enter moves to the next control.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    QToolButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;

public Q_SLOTS:
    void B_SairClick();
    void Sair1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A tool bar button in the host's look (70 x 26, flat).
    QToolButton* botaoBarra(const char* nome);

private:
    // Enter pressed while `foco` has the focus; true when the key is used up.
    bool FormKeyPress(QWidget* foco);
};

} // namespace zenta
