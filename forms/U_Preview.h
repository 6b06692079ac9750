#pragma once

#include <QDialog>

class QAction;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QToolButton;

namespace zenta {

class TNumEdit;
class VisualizadorRelatorio;

namespace report {
class RelatorioBandas;
}

// The preview of a report: pages, zoom, go-to page and print. The report is generated for
// the screen the first time the page box gets the focus after the window is shown.
class TF_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    // Attaches the report and shows the window modally. The report must outlive the call.
    void Execute(const report::RelatorioBandas& relatorio);
    // Attaches the report without showing the window (Execute's first half).
    void anexa(const report::RelatorioBandas& relatorio);

    bool Executed = false;

    VisualizadorRelatorio* ppViewer1;
    QFrame* pnStatus;
    QLabel* L_Status;
    QFrame* ToolBar1;
    QToolButton* B_Sair;
    QToolButton* B_Imprime;
    QFrame* pnPaginacao;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    TNumEdit* NumEdit1;
    QFrame* pnZoom;
    QComboBox* AdrockComboBox1;
    QMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* IrPagina1;
    QAction* Zoom1;
    QAction* Sair1;

public Q_SLOTS:
    void B_SairClick();
    void B_ImprimeClick();
    void NumEdit1Enter();
    void NumEdit1Exit();
    void NumEdit1KeyDown(QKeyEvent* evento);
    void AdrockComboBox1Change();
    void ppViewer1PageChange(int pagina);
    void ppViewer1StatusChange(const QString& status);

protected:
    void showEvent(QShowEvent* evento) override;
    // The page box, which has the focus nearly always, leaves the window's shortcuts (Ctrl+Z
    // is "Zoom" here, not undo) to the window.
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void changeEvent(QEvent* evento) override;

private:
    void retranslate();
    QToolButton* botaoBarra(const char* nome, QWidget* pai);

    const report::RelatorioBandas* m_relatorio = nullptr;
};

} // namespace zenta
