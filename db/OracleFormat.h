#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

// Oracle's rules for numbers and dates as values and as text: exact decimal rounding and
// truncation, TO_CHAR number and date masks, TRUNC and ADD_MONTHS of dates. The SQLite
// functions of the dialect are built on these; PostgreSQL has the same rules in the schema.

namespace zenta::db::oracle {

// ---------------------------------------------------------------------------------------
// Exact decimals: SQLite hands us doubles, Oracle and PostgreSQL round decimal digits.

struct Decimal {
    bool negative = false;
    std::string whole;    // no leading zeros; empty for a zero whole part
    std::string fraction; // as many digits as known

    bool isZero() const {
        return whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
    }
};

// "[-+]digits[.digits]"; nothing else.
std::optional<Decimal> parsePlain(std::string_view s);
// The shortest text that reads back as the same double: 0.1 is 0.1.
std::optional<Decimal> fromDouble(double value);

// Keeps `places` digits after the point (negative: zeroes whole digits), rounding half away
// from zero or truncating.
Decimal shifted(const Decimal& d, int places, bool round);

// TO_CHAR of a number without a mask: no trailing zeros, no zero before the point.
QString plainText(const Decimal& d);

// ---------------------------------------------------------------------------------------
// Number masks: 9 0 , . G D, leading or trailing S, trailing MI, FM.

struct NumericCharacters {
    QChar decimal = QLatin1Char('.');
    QChar group = QLatin1Char(',');
};

// The decimal and group characters named by "NLS_NUMERIC_CHARACTERS='dg'", or the defaults.
NumericCharacters numericCharacters(const QString& nls);

// Empty when the mask is not a number mask.
std::optional<QString> formatNumber(const Decimal& value, QString mask, NumericCharacters nls);

// ---------------------------------------------------------------------------------------
// Dates: a day and the seconds of that day, no fractions (Oracle DATE).

struct DateTime {
    QDate date;
    int seconds = 0; // of the day
};

// "YYYY-MM-DD[ HH:MM[:SS[.fff]]]" (or a "T" between date and time); fractions are dropped.
std::optional<DateTime> parseDate(const QString& s);
// "YYYY-MM-DD HH:MM:SS", the form SQLite stores.
QString dateText(const DateTime& d);
DateTime now();

// TRUNC(date, format); empty for an unknown format.
std::optional<DateTime> truncDate(const DateTime& d, const QString& format);
// The last day of a month stays the last day; a day the target month lacks becomes its
// last day.
DateTime addMonths(const DateTime& d, qint64 months);
// Date masks. FM toggles fill mode for the rest of the mask; unknown letters are copied,
// "quoted text" is literal.
QString formatDate(const DateTime& d, const QString& mask);

// Without a mask a date prints as the plant's usual day, month, year and time.
inline const QString kDefaultDateMask = QStringLiteral("DD/MM/YYYY HH24:MI:SS");

} // namespace zenta::db::oracle
