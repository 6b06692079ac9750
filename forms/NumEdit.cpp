/*
 * Makes a line edit behave as a number box whose text is the single store of the value: Value()
 * parses it and setValue() writes it back with fixed decimals. While focused, the box shows the
 * plain text and keyPressEvent filters what is typed; otherwise paintEvent draws a formatted copy
 * and leaves the text alone. Gaining the focus normalises and selects the text, and losing it
 * checks the range before Exit is sent.
 */
#include "NumEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace zenta {

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QChar TNumEdit::separadorDecimal() const {
    return QLocale().decimalPoint().at(0);
}

QString TNumEdit::formataFixo(double valor) const {
    QString texto = QString::number(valor, 'f', m_decimals);
    texto.replace(QLatin1Char('.'), separadorDecimal());
    return texto;
}

void TNumEdit::setDecimals(int decimals) {
    if (decimals < 0)
        decimals = 0;
    // Read before m_decimals changes, then written back in the new format: 1.25 with one decimal
    // less than two is kept with one place, so the dropped digits are gone for good.
    const double valor = Value();
    m_decimals = decimals;
    setValue(valor);
}

void TNumEdit::setShowSeparator(bool mostrar) {
    m_showSeparator = mostrar;
    update();
}

double TNumEdit::Value() const {
    const QString atual = text();
    // The design-time look of the box (its own name) reads as nothing typed yet.
    if (!objectName().isEmpty() && atual == objectName())
        return 0;
    const QChar separador = separadorDecimal();
    // The leading zero makes an empty box parse as 0. With a decimal comma, "-1.234,5" gathers
    // "01234.5", since the thousands dots are skipped, and the sign is applied afterwards.
    QString numero = QStringLiteral("0");
    bool temSeparador = false;
    for (const QChar c : atual) {
        if (c.isDigit()) {
            numero += c;
        } else if (c == separador && !temSeparador) {
            numero += QLatin1Char('.');
            temSeparador = true;
        }
    }
    double valor = numero.toDouble();
    // A lone "-" leaves "0" here and reads as plain 0.
    if (numero != QLatin1String("0") && atual.startsWith(QLatin1Char('-')))
        valor = -valor;
    return valor;
}

void TNumEdit::setValue(double valor) {
    setText(formataFixo(valor));
    if (hasFocus())
        selectAll();
    update();
}

QString TNumEdit::textoExibido() const {
    const double valor = Value();
    if (!m_showSeparator)
        return formataFixo(valor);
    return QLocale().toString(valor, 'f', m_decimals);
}

bool TNumEdit::todoSelecionado() const {
    return hasSelectedText() && selectedText() == text();
}

void TNumEdit::recusa() {
    QApplication::beep();
    Q_EMIT teclaRecusada();
}

void TNumEdit::focusInEvent(QFocusEvent* evento) {
    QLineEdit::focusInEvent(evento);
    setText(formataFixo(Value()));
    selectAll();
    // A click that gives the focus would otherwise place the caret and drop the selection.
    m_selecionarNoClique = evento->reason() == Qt::MouseFocusReason;
    Q_EMIT Enter();
}

void TNumEdit::mousePressEvent(QMouseEvent* evento) {
    QLineEdit::mousePressEvent(evento);
    // Runs after the base class has placed the caret, and once per focus gain, so a second click
    // can position the caret inside the number.
    if (m_selecionarNoClique) {
        m_selecionarNoClique = false;
        selectAll();
    }
}

void TNumEdit::focusOutEvent(QFocusEvent* evento) {
    QLineEdit::focusOutEvent(evento);
    m_selecionarNoClique = false;
    const double valor = Value();
    // Both limits at 0, their initial values, mean that no range is checked.
    const bool semFaixa = MaxValue == 0 && MinValue == 0;
    if (semFaixa || (MinValue <= valor && valor <= MaxValue)) {
        Q_EMIT Exit();
        update();
        return;
    }
    if (OnOutOfRange)
        OnOutOfRange();
    else
        QApplication::beep();
    // An out-of-range value takes the focus back, and Exit is not emitted for it.
    selectAll();
    setFocus(Qt::OtherFocusReason);
}

void TNumEdit::trocaSinal() {
    QString atual = text();
    int caret = cursorPosition();
    if (atual.startsWith(QLatin1Char('-'))) {
        atual.remove(0, 1);
        // The caret follows its digit: in "-12" a caret at 2 moves to 1 when the sign goes, and
        // back to 2 when it returns.
        caret = std::max(0, caret - 1);
    } else {
        atual.prepend(QLatin1Char('-'));
        caret += 1;
    }
    setText(atual);
    setCursorPosition(caret);
}

void TNumEdit::keyPressEvent(QKeyEvent* evento) {
    // Sent for each key before any filtering, so the owner sees even those refused below.
    Q_EMIT KeyDown(evento);
    if (evento->matches(QKeySequence::Copy) || evento->matches(QKeySequence::Paste) ||
        evento->matches(QKeySequence::Cut) || evento->key() == Qt::Key_Backspace) {
        QLineEdit::keyPressEvent(evento);
        return;
    }
    const QString digitado = evento->text();
    if (digitado.isEmpty() || !digitado.at(0).isPrint()) {
        // Navigation and editing keys: the edit box's own behaviour.
        QLineEdit::keyPressEvent(evento);
        return;
    }
    QChar c = digitado.at(0);
    const QChar separador = separadorDecimal();
    if (c == QLatin1Char(',') || c == QLatin1Char('.'))
        c = separador;
    const bool aceito = c.isDigit() || c == QLatin1Char('-') || c == separador;
    if (!aceito || (c == separador && m_decimals == 0)) {
        recusa();
        return;
    }
    // In front of the minus sign only another minus makes sense.
    if (Value() < 0 && cursorPosition() == 0 && !hasSelectedText() && c != QLatin1Char('-')) {
        recusa();
        return;
    }
    QString atual = text();
    if (c == QLatin1Char('-')) {
        // With everything selected, "-" replaces the text and starts a new negative number;
        // otherwise it flips the sign of the present one.
        if (!todoSelecionado()) {
            trocaSinal();
            return;
        }
        insert(QString(c));
        return;
    }
    const int posSeparador = static_cast<int>(atual.indexOf(separador));
    const int caret = cursorPosition();
    if (c == separador) {
        // A second separator is not inserted; the caret just steps past the existing one.
        if (posSeparador >= 0 && !todoSelecionado()) {
            setCursorPosition(posSeparador + 1);
            return;
        }
        // With two decimals, a separator typed in "12345" at caret 1 first cuts the text to "123"
        // and then gives "1,23".
        if (!hasSelectedText() && atual.size() - caret > m_decimals) {
            // No more places behind the separator than the box keeps.
            setText(atual.left(caret + m_decimals));
            setCursorPosition(caret);
        }
        insert(QString(c));
        return;
    }
    // A digit: once every decimal place is filled, one typed inside replaces the last.
    if (posSeparador >= 0 && caret > posSeparador && !hasSelectedText() &&
        atual.size() - posSeparador - 1 >= m_decimals) {
        // With two decimals, a 7 typed in "1,25" right after the comma drops the 5 and gives
        // "1,72"; at the very end there is nothing to push out, so the key is refused.
        if (caret >= atual.size()) {
            recusa();
            return;
        }
        atual.chop(1);
        setText(atual);
        setCursorPosition(caret);
    }
    insert(QString(c));
}

void TNumEdit::paintEvent(QPaintEvent* evento) {
    if (hasFocus()) {
        QLineEdit::paintEvent(evento);
        return;
    }
    // Draws the frame through the style and the value by hand, so "1234,50" can appear as
    // "1.234,50" without the separators ever entering text().
    QPainter painter(this);
    QStyleOptionFrame opcao;
    initStyleOption(&opcao);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opcao, &painter, this);
    const QRect area =
        style()->subElementRect(QStyle::SE_LineEditContents, &opcao, this).adjusted(2, 0, -2, 0);
    painter.setPen(isEnabled() ? palette().color(QPalette::Text) : QColor(Qt::gray));
    painter.drawText(area, static_cast<int>(alignment()), textoExibido());
}

} // namespace zenta
