#pragma once

#include <QLineEdit>
#include <functional>

namespace zenta {

// A numeric edit box: accepts only what a number of `Decimals` places can hold, toggles the
// sign with "-", and shows the value with thousands separators while it has no focus.
// "," and "." both stand for the locale's decimal separator.
class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    int Decimals() const { return m_decimals; }
    void setDecimals(int decimals);
    bool ShowSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool mostrar);
    double MaxValue = 0;
    double MinValue = 0;
    // Called when the focus leaves with a value outside [MinValue, MaxValue]; beeps without.
    std::function<void()> OnOutOfRange;

    double Value() const;
    void setValue(double valor);

    // The text the box shows while it has no focus.
    QString textoExibido() const;

Q_SIGNALS:
    void Enter();
    void Exit();
    // Before the box handles a key; navigation keys are the owner's.
    void KeyDown(QKeyEvent* evento);
    // A typed character was refused (the box beeped).
    void teclaRecusada();

protected:
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;

private:
    QString formataFixo(double valor) const;
    QChar separadorDecimal() const;
    void recusa();
    bool todoSelecionado() const;
    void trocaSinal();

    int m_decimals = 2;
    bool m_showSeparator = true;
    bool m_selecionarNoClique = false;
};

} // namespace zenta
