#pragma once

#include <QColor>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDate;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QAction;
class QToolButton;

namespace zenta {

class EstacaoProducao;
class VisaoEtiqueta;
class FaixaTempos;

// The operator's screen of one automated packing line: a view over the station object it
// owns. The operator picks the line and the production date, starts and stops the station
// (button or F10) and watches its progress line, its log and the day's records.
class TF_ProducaoAutomatizada : public QDialog {
    Q_OBJECT
public:
    explicit TF_ProducaoAutomatizada(QWidget* parent = nullptr);
    ~TF_ProducaoAutomatizada() override;

    EstacaoProducao* estacao() const { return m_estacao; }

    QLabel* lblLinhaProducao;
    QComboBox* DBLookupComboBox1;
    QLabel* lblDataProducao;
    QDateEdit* cxDateEdit1;
    QLabel* lblEstacao;
    QLineEdit* edtestacao;
    QLineEdit* edtprogresso;
    FaixaTempos* lblTempos; // time per box against the takt
    QFrame* pnInicio;
    QPushButton* btnInicio;
    QToolButton* btnatualizar;
    QToolButton* btnTabelaErros;
    QToolButton* btnPainelTurno; // the shift panel (also F9)
    QTableView* cxGrid1;
    VisaoEtiqueta* pnEtiqueta; // the label last sent, or the selected row's
    QAction* actReimprimir;    // F6 and the grid's context menu
    // The boxes of the last 24 hours without a confirmed label, any day's (F7, the grid's
    // context menu and its button).
    QAction* actCaixasSemEtiqueta;
    QToolButton* btnCaixasSemEtiqueta;
    QFrame* pnLegenda;
    QLabel* lblLegendas;
    QFrame* pnERROR_9999;
    QLabel* lblErrosGerais;
    QFrame* pnERROR_0005;
    QLabel* lblCaixaUtilizada;
    QLabel* lblF10;
    QLabel* lblPararAsuan;
    QCheckBox* cbReiniciaThread;
    QCheckBox* cbMonitorar;
    QFrame* pnlLog;
    QPlainTextEdit* mmMonitorar;

    // Colours of the start panel.
    static const QColor kCorPronto;    // 0, 128, 0
    static const QColor kCorRodando;   // 204, 0, 0
    static const QColor kCorBloqueado; // 160, 160, 164

public Q_SLOTS:
    void btnTabelaErrosClick();
    void cbMonitorarClick();
    void edtprogressoChange();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int r) override;

private:
    void criaControles();
    void criaGrade();
    void criaLegenda();
    void ligaEstacao();
    void retranslate();

    void carregaLinhas();
    void mostraLinha(int indice);
    void mostraData(const QDate& dia);
    void mostraProgresso(const QString& texto);
    void mostraEstado();
    void aplicaBotoesJanela(bool rodando);
    void mostraAdvertencia(const QString& mensagem);
    // Errors the reader thread waits on (the scale routine's error box).
    void mostraErro(const QString& mensagem);
    // Reprints the label of the box of the grid's current row.
    void reimprimeSelecionada();
    void FormClose();

    EstacaoProducao* m_estacao;
    bool m_mostrada = false;
    bool m_fechando = false;
    bool m_reimprimindo = false;
};

} // namespace zenta
