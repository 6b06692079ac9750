#pragma once

#include <QDialog>

class QFrame;
class QHBoxLayout;
class QVBoxLayout;

namespace zenta {

// The layout every record window of the host shares: a white tool bar on top, the window's
// own content below it.
class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QFrame* Panel_ToolBar;
    QFrame* Panel_TopToolBar;
    QFrame* Bevel_Panel;
    QFrame* ToolBar1;
    QFrame* Panel_Separator_1;

protected:
    // Tool bar buttons are added here, left to right.
    QHBoxLayout* barra() const { return m_barra; }
    // The window's content goes here.
    QVBoxLayout* corpo() const { return m_corpo; }

private:
    QHBoxLayout* m_barra;
    QVBoxLayout* m_corpo;
};

} // namespace zenta
