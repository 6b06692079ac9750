/*
 * Reproduces Oracle's rounding, TO_CHAR masks and date arithmetic. Numbers become a Decimal, a
 * sign with two digit strings, through parsePlain() or fromDouble(); shifted() rounds it, and
 * plainText() or formatNumber() writes it. Dates pass from text through parseDate() into a day and
 * the seconds since midnight, may be changed by truncDate() or addMonths(), and return to text
 * through dateText() or formatDate(). Numbers, dates and number masks that cannot be read give an
 * empty optional.
 */
#include "OracleFormat.h"

#include "Relogio.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace zenta::db::oracle {

// ---------------------------------------------------------------------------------------
// Exact decimals: SQLite hands us doubles, Oracle and PostgreSQL round decimal digits.

std::optional<Decimal> parsePlain(std::string_view s) {
    // Takes an optional sign, digits and one point, without spaces or exponent: "-007.50" gives a
    // minus sign, whole 7 and fraction 50.
    Decimal d;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        d.negative = s[i++] == '-';
    const std::size_t point = s.find('.', i);
    const std::string_view whole =
        s.substr(i, point == std::string_view::npos ? s.npos : point - i);
    const std::string_view frac =
        point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
    auto digitsOnly = [](std::string_view x) {
        return x.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // One side of the point may be empty, so "5." and ".5" pass while "." fails. A second point
    // lands in frac and fails the digit test.
    if ((whole.empty() && frac.empty()) || !digitsOnly(whole) || !digitsOnly(frac))
        return std::nullopt;
    // A value below one gets an empty whole; shifted() and formatNumber() use its length as the
    // count of digits. Zeros at the end of the fraction stay.
    const std::size_t nz = whole.find_first_not_of('0');
    d.whole = nz == std::string_view::npos ? std::string() : std::string(whole.substr(nz));
    d.fraction = std::string(frac);
    if (d.isZero())
        d.negative = false;
    return d;
}

std::optional<Decimal> fromDouble(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    // Fixed notation, because parsePlain() rejects exponents. The largest doubles need 309 digits
    // and the smallest over 320 decimals, which fit in this buffer.
    char buf[512];
    // Shortest text that reads back as the same double: 0.1 is 0.1, not 0.1000000000000000055.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc())
        return std::nullopt;
    return parsePlain(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

Decimal shifted(const Decimal& d, int places, bool round) {
    std::string digits = "0" + d.whole + d.fraction; // leading 0 takes a carry
    const auto point = static_cast<long>(d.whole.size() + 1);
    const long cut = point + places;
    Decimal out;
    // Nothing can round up from here: 7 to -2 places has point 2 and cut 0, and becomes 0.
    if (cut <= 0)
        return out;
    // Fills a short fraction, so 5 to 2 places is 5.00. formatNumber() relies on getting exactly
    // `places` decimals.
    if (static_cast<long>(digits.size()) < cut)
        digits.append(static_cast<std::size_t>(cut) - digits.size(), '0');
    const auto ucut = static_cast<std::size_t>(cut);
    const bool up = round && ucut < digits.size() && digits[ucut] >= '5';
    digits.resize(ucut);
    if (up) {
        std::size_t i = ucut;
        // Carries over nines: 9.99 to 1 place goes from 099 to 100, read as 10.0. The added
        // leading zero stops the loop at the latest.
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i > 0)
            ++digits[i - 1];
    }
    // Zeros replace the digits cut before the point, so its index holds again: 1250 to -2 places
    // goes from 013 to 01300, which is 1300.
    if (places < 0)
        digits.append(static_cast<std::size_t>(-places), '0');
    const auto upoint = static_cast<std::size_t>(point);
    const std::size_t nz = digits.find_first_not_of('0');
    out.whole =
        nz == std::string::npos || nz >= upoint ? std::string() : digits.substr(nz, upoint - nz);
    out.fraction = places > 0 ? digits.substr(upoint) : std::string();
    // -0.4 rounded to 0 places is zero and loses its sign.
    out.negative = d.negative && !out.isZero();
    return out;
}

// Oracle's TO_CHAR of a number without a mask: no trailing zeros, no zero before the point.
QString plainText(const Decimal& d) {
    std::string frac = d.fraction;
    // When no other digit than zero is found, npos + 1 wraps to 0 and the whole fraction goes.
    // 0.50 gives .5 and 12.00 gives 12.
    frac.erase(frac.find_last_not_of('0') + 1);
    std::string s = d.negative ? "-" : "";
    s += d.whole.empty() && frac.empty() ? "0" : d.whole;
    if (!frac.empty())
        s += "." + frac;
    return QString::fromStdString(s);
}

// ---------------------------------------------------------------------------------------
// Oracle number masks: 9 0 , . G D, leading or trailing S, trailing MI, FM.

NumericCharacters numericCharacters(const QString& nls) {
    // The first character is the decimal mark and the second the group mark. Text without this
    // setting leaves the defaults of NumericCharacters.
    static const QRegularExpression re(
        QStringLiteral("NLS_NUMERIC_CHARACTERS\\s*=\\s*'?([^'])([^'])"),
        QRegularExpression::CaseInsensitiveOption);
    NumericCharacters c;
    const auto m = re.match(nls);
    if (m.hasMatch()) {
        c.decimal = m.captured(1).at(0);
        c.group = m.captured(2).at(0);
    }
    return c;
}

std::optional<QString> formatNumber(const Decimal& value, QString mask, NumericCharacters nls) {
    // Taken before the mask is shortened; the - 2 at the overflow takes FM off again, so 1234
    // gives #### in both 999 and FM999.
    const qsizetype overflowWidth = mask.size() + 1;
    bool fill = false;
    if (mask.startsWith(QLatin1String("FM"), Qt::CaseInsensitive)) {
        fill = true;
        mask.remove(0, 2);
    }
    enum class Sign { Floating, Leading, Trailing, Minus } sign = Sign::Floating;
    // One sign form is taken off; a second one stays in the mask and fails the body pattern.
    if (mask.startsWith(QLatin1Char('S'), Qt::CaseInsensitive)) {
        sign = Sign::Leading;
        mask.remove(0, 1);
    } else if (mask.endsWith(QLatin1String("MI"), Qt::CaseInsensitive)) {
        sign = Sign::Minus;
        mask.chop(2);
    } else if (mask.endsWith(QLatin1Char('S'), Qt::CaseInsensitive)) {
        sign = Sign::Trailing;
        mask.chop(1);
    }
    static const QRegularExpression body(QStringLiteral("^[09,G]*([.D][09]*)?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression digit(QStringLiteral("[09]"));
    static const QRegularExpression decimalPoint(QStringLiteral("[.D]"));
    if (!body.match(mask).hasMatch() || !mask.contains(digit))
        return std::nullopt;
    // The tests below look for upper-case G and D. The body pattern has left only 9 and 0 after
    // the point, so the length of fracMask is the number of decimals.
    mask = mask.toUpper();

    const qsizetype point = mask.indexOf(decimalPoint);
    const QString intMask = point < 0 ? mask : mask.left(point);
    const QString fracMask = point < 0 ? QString() : mask.mid(point + 1);
    const auto nInt = intMask.count(QLatin1Char('9')) + intMask.count(QLatin1Char('0'));
    const auto nFrac = fracMask.size();

    // Rounds before the width test, because rounding can add a digit: 999.6 in 999 becomes 1000
    // and overflows.
    const Decimal r = shifted(value, static_cast<int>(nFrac), true);
    const auto digits = static_cast<qsizetype>(r.whole.size());
    if (digits > nInt)
        return QString(overflowWidth - (fill ? 2 : 0), QLatin1Char('#'));

    // Digits are shown from the first '0' of the mask on, and at least one for zero.
    qsizetype shown = digits;
    // Counts the digit places from the first 0 to the end of the integer part: 0999 gives 4, so 5
    // prints as 0005; 9990 gives 1 and 999 gives 0.
    const qsizetype firstZero = [&] {
        qsizetype pos = 0;
        for (QChar c : intMask) {
            if (c == QLatin1Char('0'))
                return nInt - pos;
            if (c == QLatin1Char('9'))
                ++pos;
        }
        return qsizetype(0);
    }();
    shown = std::max(shown, firstZero);
    // Zero in 999 prints 0, yet 0.5 in 999.99 prints .50 with no digit before the point. Under FM
    // a value that rounds to zero gets its 0 as well.
    if (nInt > 0 && ((nFrac == 0 && digits == 0) || (fill && r.isZero())))
        shown = std::max<qsizetype>(shown, 1);

    QString intPart;
    qsizetype j = 0; // digit positions from the right
    // Goes from right to left, writing the real digits, then zeros up to `shown`, then blanks that
    // hold the width.
    for (qsizetype i = intMask.size() - 1; i >= 0; --i) {
        const QChar c = intMask[i];
        if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
            intPart.prepend(
                j < digits  ? QChar::fromLatin1(r.whole[static_cast<std::size_t>(digits - 1 - j)])
                : j < shown ? QLatin1Char('0')
                            : QLatin1Char(' '));
            ++j;
        } else {
            // A separator needs a shown digit to its left, else it turns blank: 1234 in 9,999,999
            // is four blanks and 1,234.
            intPart.prepend(j < shown ? (c == QLatin1Char('G') ? nls.group : QLatin1Char(','))
                                      : QLatin1Char(' '));
        }
    }
    QString fracPart = QString::fromStdString(r.fraction);
    if (fill) {
        qsizetype keep = fracPart.size();
        // Drops zeros under a 9 and stops at a 0 of the mask: 1.5 prints as 1.5 in FM990.99 and as
        // 1.50 in FM990.00. Both strings have the same length, so one index serves both.
        while (keep > 0 && fracPart[keep - 1] == QLatin1Char('0') &&
               fracMask[keep - 1] == QLatin1Char('9'))
            --keep;
        fracPart.truncate(keep);
    }
    QString number = intPart;
    // The point stays even when FM has emptied the fraction: 2 in FM990.9 is "2.".
    if (point >= 0)
        number += (mask[point] == QLatin1Char('D') ? nls.decimal : QLatin1Char('.')) + fracPart;

    const bool negative = r.negative;
    QString out;
    if (sign == Sign::Floating || sign == Sign::Leading) {
        const QChar s = negative ? QLatin1Char('-')
                                 : (sign == Sign::Leading ? QLatin1Char('+') : QLatin1Char(' '));
        // The sign goes right before the first character that is not blank, so -12 in 9999 is two
        // blanks and -12. Without S a positive number gets a blank there, which keeps the width
        // equal for both signs.
        qsizetype lead = 0;
        while (lead < number.size() && number[lead] == QLatin1Char(' '))
            ++lead;
        out = number.left(lead) + s + number.mid(lead);
    } else if (sign == Sign::Trailing) {
        out = number + (negative ? QLatin1Char('-') : QLatin1Char('+'));
    } else {
        out = number + (negative ? QLatin1Char('-') : QLatin1Char(' '));
    }
    return fill ? out.trimmed() : out;
}

// ---------------------------------------------------------------------------------------
// Dates: text "YYYY-MM-DD HH:MM:SS" inside SQLite.

std::optional<DateTime> parseDate(const QString& s) {
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?$"));
    const auto m = re.match(s.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // A group that took no part is empty and converts to 0, so a date alone means midnight and
    // 07:30 is 27000 seconds.
    const int h = m.captured(4).toInt(), mi = m.captured(5).toInt(), sec = m.captured(6).toInt();
    // The pattern checks only the shape; this refuses 2024-02-30 or hour 24.
    if (!d.isValid() || h > 23 || mi > 59 || sec > 59)
        return std::nullopt;
    return DateTime{d, h * 3600 + mi * 60 + sec};
}

QString dateText(const DateTime& d) {
    // Fixed width with leading zeros, so for four-digit years the texts sort in time order.
    // Expects seconds from 0 to 86399.
    return d.date.toString(QStringLiteral("yyyy-MM-dd")) +
           QString::asprintf(" %02d:%02d:%02d", d.seconds / 3600, d.seconds / 60 % 60,
                             d.seconds % 60);
}

DateTime now() {
    // One reading of the clock gives both parts, so day and time agree around midnight.
    const QDateTime t = relogio::agora();
    return {t.date(), t.time().msecsSinceStartOfDay() / 1000};
}

std::optional<DateTime> truncDate(const DateTime& d, const QString& format) {
    // Case and outer spaces do not matter. A format not listed below gives an empty optional, not
    // the date unchanged.
    const QString f = format.trimmed().toUpper();
    if (f == QLatin1String("DD") || f == QLatin1String("DDD") || f == QLatin1String("J"))
        return DateTime{d.date, 0};
    if (f == QLatin1String("MM") || f == QLatin1String("MON") || f == QLatin1String("MONTH"))
        return DateTime{QDate(d.date.year(), d.date.month(), 1), 0};
    // Integer division finds the first month of the quarter: for August, (8 - 1) / 3 * 3 + 1 is 7.
    if (f == QLatin1String("Q"))
        return DateTime{QDate(d.date.year(), (d.date.month() - 1) / 3 * 3 + 1, 1), 0};
    if (f == QLatin1String("YYYY") || f == QLatin1String("YYY") || f == QLatin1String("YY") ||
        f == QLatin1String("Y") || f == QLatin1String("YEAR"))
        return DateTime{QDate(d.date.year(), 1, 1), 0};
    // 07:45:10 is 27910 seconds; HH leaves 25200 and MI leaves 27900.
    if (f == QLatin1String("HH") || f == QLatin1String("HH12") || f == QLatin1String("HH24"))
        return DateTime{d.date, d.seconds / 3600 * 3600};
    if (f == QLatin1String("MI"))
        return DateTime{d.date, d.seconds / 60 * 60};
    return std::nullopt;
}

// Oracle: the last day of a month stays the last day; a day the target month lacks becomes
// its last day.
DateTime addMonths(const DateTime& d, qint64 months) {
    const bool lastDay = d.date.day() == d.date.daysInMonth();
    // One running month count makes adding either sign simple. January 2024 plus 1 is 2024 * 12 +
    // 0 + 1 = 24289, which is year 2024 and month 2.
    const qint64 index = d.date.year() * 12LL + (d.date.month() - 1) + months;
    // C++ division cuts toward zero, so a negative index is moved by 11 to round down and keep
    // month within 1 to 12.
    const int year = static_cast<int>(index >= 0 ? index / 12 : (index - 11) / 12);
    const int month = static_cast<int>(index - year * 12LL) + 1;
    const int days = QDate(year, month, 1).daysInMonth();
    // 31 January 2024 plus one month gives 29 February, and so does 30 January; 29 February plus
    // one gives 31 March. The time of day is kept.
    return {QDate(year, month, lastDay ? days : std::min(d.date.day(), days)), d.seconds};
}

// Oracle date masks. FM toggles fill mode for the rest of the mask; unknown letters are
// copied, "quoted text" is literal.
QString formatDate(const DateTime& d, const QString& mask) {
    // The first match wins, so a longer element must stand before one it begins with: MONTH before
    // MON, HH24 before HH, DDD before DD before D.
    static const char* const elements[] = {
        "FM",  "SSSSS", "YYYY", "RRRR", "HH24", "HH12", "MONTH", "A.M.", "P.M.", "YYY",
        "DDD", "DAY",   "MON",  "YY",   "RR",   "MM",   "DD",    "DY",   "HH",   "MI",
        "SS",  "AM",    "PM",   "WW",   "Y",    "D",    "Q",     "W",    "J"};
    static const char* const months[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                         "MAY",       "JUNE",     "JULY",     "AUGUST",
                                         "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
    static const char* const days[] = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                       "THURSDAY", "FRIDAY", "SATURDAY"};
    const int hour = d.seconds / 3600;
    // Qt numbers Monday 1 to Sunday 7; the remainder fits the days array, and D adds 1 to it, so
    // Sunday prints as 1.
    const int weekday = d.date.dayOfWeek() % 7; // Sunday = 0
    bool fill = false;
    QString out;
    qsizetype i = 0;
    while (i < mask.size()) {
        if (mask[i] == QLatin1Char('"')) {
            const qsizetype end = mask.indexOf(QLatin1Char('"'), i + 1);
            // Without a closing quote the rest of the mask is literal.
            out += mask.mid(i + 1, (end < 0 ? mask.size() : end) - i - 1);
            i = end < 0 ? mask.size() : end + 1;
            continue;
        }
        const char* element = nullptr;
        for (const char* e : elements) {
            const auto len = static_cast<qsizetype>(qstrlen(e));
            if (mask.mid(i, len).compare(QLatin1String(e), Qt::CaseInsensitive) == 0) {
                element = e;
                break;
            }
        }
        if (!element) {
            out += mask[i++];
            continue;
        }
        // Keeps the mask's own case for styled(), while element is the upper-case spelling
        // compared below.
        const QString written = mask.mid(i, static_cast<qsizetype>(qstrlen(element)));
        i += written.size();
        const QByteArray e(element);
        // Names take the case of the mask: MONTH, Month, month (AM, am only).
        auto styled = [&](QString name, qsizetype width, bool capitalised = true) {
            // The first two letters decide the case. Names are padded to the given width, 9 for
            // full names as in SEPTEMBER and WEDNESDAY, unless FM is on.
            if (written[0].isLower())
                name = name.toLower();
            else if (capitalised && written[1].isLower())
                name = name.left(1) + name.mid(1).toLower();
            return fill ? name : name.leftJustified(width, QLatin1Char(' '));
        };
        // FM also drops leading zeros: 5 March is 05/03 in DD/MM and 5/3 in FMDD/MM.
        auto number = [&](qint64 n, int width) {
            return fill ? QString::number(n)
                        : QString::number(n).rightJustified(width, QLatin1Char('0'));
        };
        // The hour decides between AM and PM, whichever the mask names, and hours 0 and 12 both
        // print as 12 in HH12. WW and W count blocks of seven days from the first of the year or
        // month, whatever the weekday, so day 8 opens week 2.
        if (e == "FM")
            fill = !fill;
        else if (e == "YYYY" || e == "RRRR")
            out += number(d.date.year(), 4);
        else if (e == "YYY")
            out += number(d.date.year() % 1000, 3);
        else if (e == "YY" || e == "RR")
            out += number(d.date.year() % 100, 2);
        else if (e == "Y")
            out += QString::number(d.date.year() % 10);
        else if (e == "MM")
            out += number(d.date.month(), 2);
        else if (e == "MONTH")
            out += styled(QLatin1String(months[d.date.month() - 1]), 9);
        else if (e == "MON")
            out += styled(QLatin1String(months[d.date.month() - 1]).left(3), 3);
        else if (e == "DDD")
            out += number(d.date.dayOfYear(), 3);
        else if (e == "DD")
            out += number(d.date.day(), 2);
        else if (e == "D")
            out += QString::number(weekday + 1);
        else if (e == "DAY")
            out += styled(QLatin1String(days[weekday]), 9);
        else if (e == "DY")
            out += styled(QLatin1String(days[weekday]).left(3), 3);
        else if (e == "HH24")
            out += number(hour, 2);
        else if (e == "HH" || e == "HH12")
            out += number(hour % 12 == 0 ? 12 : hour % 12, 2);
        else if (e == "MI")
            out += number(d.seconds / 60 % 60, 2);
        else if (e == "SS")
            out += number(d.seconds % 60, 2);
        else if (e == "SSSSS")
            out += QString::number(d.seconds);
        else if (e == "AM" || e == "PM")
            out += styled(QLatin1String(hour < 12 ? "AM" : "PM"), 2, false);
        else if (e == "A.M." || e == "P.M.")
            out += styled(QLatin1String(hour < 12 ? "A.M." : "P.M."), 4, false);
        else if (e == "Q")
            out += QString::number((d.date.month() - 1) / 3 + 1);
        else if (e == "WW")
            out += number((d.date.dayOfYear() - 1) / 7 + 1, 2);
        else if (e == "W")
            out += QString::number((d.date.day() - 1) / 7 + 1);
        else if (e == "J")
            out += QString::number(d.date.toJulianDay());
    }
    return out;
}

} // namespace zenta::db::oracle
