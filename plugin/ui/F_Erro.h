#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace zenta {

// The plug-in's handler of unhandled faults: the database turns the technical text into an
// operator message, shown with the technical text available for copying. Faults of the host's
// online accounting integration ("CTB_ONLINE") show the accounting inconsistencies instead.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    void Translate(QObject* Sender, const QString& mensagem);

    // Shows the accounting-inconsistency list; returns after the operator closed it. Set by
    // the window that lists them; without it the fault is shown as any other.
    static void setMostrarInconsistencias(std::function<void()> mostrar);

    QString sMensagemTecnica;
    QLabel* Image1;
    QLabel* Image2;
    QPlainTextEdit* Memo1;
    QMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;
    QPushButton* SpeedButton1;

public Q_SLOTS:
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void mostraMensagem(const QString& mensagem);
    void exibe(const QString& mensagem);
    void contabilizacaoOnline(const QString& mensagem);

    // Faults that came while the dialog showed another, each shown after it in turn.
    static constexpr qsizetype kMaximoNaFila = 20;
    QStringList m_naFila;
    bool m_mostrando = false;
};

} // namespace zenta
