#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace zenta {

// The large stay-on-top message box of the label threads, with an optional error sound.
class TF_MensagemPadrao : public QDialog {
    Q_OBJECT
public:
    explicit TF_MensagemPadrao(QWidget* parent = nullptr);

    QFrame* pnlMsg;
    QLabel* lblMsg;
    QPushButton* btnOk;
    QPushButton* btnSim;
    QPushButton* btnNao;
    bool DisparaSomErro = false;

    // The error sound: a setting ("som/erro" in the installation settings), by default
    // Erro.wav beside the host executable, else the installed one (share/producao-automatica).
    static QString arquivoSomErro();
    void TocarSomErro();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormShow();
    void retranslate();
};

// Shows `Mensagem` (trimmed) in the standard message box with only "Ok"; on the UI thread.
void ExibirMensagemPadrao(const QString& Mensagem, int TamanhoFonte, bool TocarSom);

} // namespace zenta
