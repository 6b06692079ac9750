/*
 * Checks a numeric edit box by typing into it, with two decimals by default and Brazilian
 * separators. While focused the box holds a plain editable text, which Value() parses; without
 * focus it displays a formatted version through textoExibido(). Refused keys are counted through
 * the teclaRecusada signal. The tests that move the focus let pending events run before they check
 * the result.
 */
#include "forms/NumEdit.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace zenta;

namespace {

// A box with the focus, in a Brazilian locale ("," decimal, "." thousands).
class NumEditTest : public ::testing::Test {
protected:
    // The locale is set before the box exists, and the window must be active before setFocus can
    // take effect. `outro` is there only to take the focus away from the box.
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        janela.resize(200, 60);
        outro = new QLineEdit(&janela);
        outro->move(0, 30);
        box = new TNumEdit(&janela);
        janela.show();
        janela.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
        box->setFocus();
        QCoreApplication::processEvents();
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    QWidget janela;
    QLineEdit* outro = nullptr;
    TNumEdit* box = nullptr;
};

} // namespace

TEST_F(NumEditTest, TypingKeepsTwoDecimalsAndRefusesTheThird) {
    // The value set here is replaced by the typing, not extended: the text ends as "1,57" with no
    // trace of the 0.
    box->setValue(0);
    QSignalSpy recusas(box, &TNumEdit::teclaRecusada);
    QTest::keyClicks(box, QStringLiteral("1,57"));
    EXPECT_EQ(box->text(), "1,57");
    EXPECT_EQ(recusas.count(), 0);
    QTest::keyClicks(box, QStringLiteral("9"));
    EXPECT_EQ(box->text(), "1,57");
    EXPECT_EQ(recusas.count(), 1);
    EXPECT_DOUBLE_EQ(box->Value(), 1.57);
}

TEST_F(NumEditTest, DotIsTakenAsTheDecimalSeparatorAndLettersAreRefused) {
    box->setValue(0);
    QSignalSpy recusas(box, &TNumEdit::teclaRecusada);
    QTest::keyClicks(box, QStringLiteral("2a.5"));
    EXPECT_EQ(box->text(), "2,5");
    EXPECT_EQ(recusas.count(), 1);
}

TEST_F(NumEditTest, MinusTogglesTheSignWithTheCaretInside) {
    box->setValue(12);
    box->setCursorPosition(1); // between "1" and "2"
    QTest::keyClick(box, Qt::Key_Minus);
    EXPECT_EQ(box->text(), "-12,00");
    EXPECT_EQ(box->cursorPosition(), 2); // same place relative to the digits
    QTest::keyClick(box, Qt::Key_Minus);
    EXPECT_EQ(box->text(), "12,00");
    EXPECT_DOUBLE_EQ(box->Value(), 12);
}

// Typing 3 after the separator of "1,57" would give "1,357"; the last digit is dropped to keep two
// places, leaving "1,35" with no key refused.
TEST_F(NumEditTest, ADigitInsideFullDecimalsReplacesTheLastPlace) {
    box->setValue(1.57);
    box->setCursorPosition(2); // just after the separator
    QTest::keyClick(box, Qt::Key_3);
    EXPECT_EQ(box->text(), "1,35");
}

// The text stays "12,50" and the caret jumps from 0 to 3, just past "12,".
TEST_F(NumEditTest, ASecondSeparatorMovesTheCaretBehindTheFirst) {
    box->setValue(12.5);
    box->setCursorPosition(0);
    QTest::keyClick(box, Qt::Key_Comma);
    EXPECT_EQ(box->text(), "12,50");
    EXPECT_EQ(box->cursorPosition(), 3);
}

TEST_F(NumEditTest, NoDecimalsRefusesTheSeparator) {
    box->setDecimals(0);
    box->setValue(3);
    box->setCursorPosition(1);
    QSignalSpy recusas(box, &TNumEdit::teclaRecusada);
    QTest::keyClick(box, Qt::Key_Comma);
    EXPECT_EQ(box->text(), "3");
    EXPECT_EQ(recusas.count(), 1);
}

TEST_F(NumEditTest, ReadingTheValueKeepsOnlyDigitsAndTheFirstSeparator) {
    struct Caso {
        const char* texto;
        double valor;
    };
    // Dots are skipped as thousands separators, and commas after the first are dropped, so "1,2,3"
    // reads as 1.23. Text without digits gives 0.
    for (const Caso& c : {Caso{"1.234,5", 1234.5}, Caso{"-7,25", -7.25}, Caso{"1,2,3", 1.23},
                          Caso{"", 0}, Caso{"abc", 0}}) {
        box->setText(QString::fromUtf8(c.texto));
        EXPECT_DOUBLE_EQ(box->Value(), c.valor) << c.texto;
    }
    // A text equal to the box's own object name counts as empty. Going by digits alone, "NumEdit1"
    // would read as 1.
    box->setObjectName(QStringLiteral("NumEdit1"));
    box->setText(QStringLiteral("NumEdit1"));
    EXPECT_DOUBLE_EQ(box->Value(), 0);
}

TEST_F(NumEditTest, UnfocusedItShowsThousandsSeparators) {
    // The third decimal is rounded away: 1234567.891 becomes "1234567,89", without thousands
    // separators while the box is being edited.
    box->setValue(1234567.891);
    EXPECT_EQ(box->text(), "1234567,89");
    outro->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(box->textoExibido(), "1.234.567,89");
    box->setShowSeparator(false);
    EXPECT_EQ(box->textoExibido(), "1234567,89");
}

// Leaving with 11 in a range of 1 to 10 calls the handler once, brings the focus back and emits no
// Exit. The limit itself is valid: with 10 the focus leaves, Exit fires once and the handler isn't
// called again.
TEST_F(NumEditTest, AValueOutOfRangeKeepsTheFocus) {
    box->MinValue = 1;
    box->MaxValue = 10;
    int foraDaFaixa = 0;
    box->OnOutOfRange = [&] {
        ++foraDaFaixa;
    };
    QSignalSpy saidas(box, &TNumEdit::Exit);
    box->setValue(11);
    outro->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(foraDaFaixa, 1);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(saidas.count(), 0);

    box->setValue(10);
    outro->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(foraDaFaixa, 1);
    EXPECT_EQ(saidas.count(), 1);
}
