#include "SqliteFunctions.h"

#include "DbError.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUuid>
#include <charconv>
#include <cmath>
#include <optional>
#include <sqlite3.h>
#include <string>

// The dialect's functions for SQLite. Every one has a PostgreSQL twin in the schema scripts
// (schema/migrations) and both must give the same results: the shared test table in
// tests/dbfunctions runs each statement on both engines. Oracle semantics are the model,
// including "an empty text is null" for the ora_ functions.

namespace zenta::db {

namespace {

// ---------------------------------------------------------------------------------------
// Values

QString textOf(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

// Oracle knows no empty text: '' is null.
bool isNull(sqlite3_value* v) {
    const int t = sqlite3_value_type(v);
    return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

void resultText(sqlite3_context* ctx, const QString& s) {
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray u = s.toUtf8();
    sqlite3_result_text64(ctx, u.constData(), static_cast<sqlite3_uint64>(u.size()),
                          SQLITE_TRANSIENT, SQLITE_UTF8);
}

void resultError(sqlite3_context* ctx, const QString& message) {
    const QByteArray u = message.toUtf8();
    sqlite3_result_error(ctx, u.constData(), static_cast<int>(u.size()));
}

// A whole-number argument (positions, lengths, month counts): Oracle truncates fractions.
// Clamped far beyond any text length so that the conversion stays defined.
qint64 wholeArg(sqlite3_value* v) {
    const double d = sqlite3_value_double(v);
    if (std::isnan(d))
        return 0;
    constexpr double limit = 1e15;
    return static_cast<qint64>(std::trunc(std::clamp(d, -limit, limit)));
}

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

std::optional<Decimal> parsePlain(std::string_view s) {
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
    if ((whole.empty() && frac.empty()) || !digitsOnly(whole) || !digitsOnly(frac))
        return std::nullopt;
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
    char buf[512];
    // Shortest text that reads back as the same double: 0.1 is 0.1, not 0.1000000000000000055.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc())
        return std::nullopt;
    return parsePlain(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

std::optional<Decimal> decimalOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return parsePlain(std::to_string(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return fromDouble(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const std::string s = textOf(v).trimmed().toStdString();
        if (auto d = parsePlain(s))
            return d;
        bool ok = false;
        const double value = QString::fromStdString(s).toDouble(&ok);
        return ok ? fromDouble(value) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Keeps `places` digits after the point (negative: zeroes whole digits), rounding half away
// from zero or truncating.
Decimal shifted(const Decimal& d, int places, bool round) {
    std::string digits = "0" + d.whole + d.fraction; // leading 0 takes a carry
    const auto point = static_cast<long>(d.whole.size() + 1);
    const long cut = point + places;
    Decimal out;
    if (cut <= 0)
        return out;
    if (static_cast<long>(digits.size()) < cut)
        digits.append(static_cast<std::size_t>(cut) - digits.size(), '0');
    const auto ucut = static_cast<std::size_t>(cut);
    const bool up = round && ucut < digits.size() && digits[ucut] >= '5';
    digits.resize(ucut);
    if (up) {
        std::size_t i = ucut;
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i > 0)
            ++digits[i - 1];
    }
    if (places < 0)
        digits.append(static_cast<std::size_t>(-places), '0');
    const auto upoint = static_cast<std::size_t>(point);
    const std::size_t nz = digits.find_first_not_of('0');
    out.whole =
        nz == std::string::npos || nz >= upoint ? std::string() : digits.substr(nz, upoint - nz);
    out.fraction = places > 0 ? digits.substr(upoint) : std::string();
    out.negative = d.negative && !out.isZero();
    return out;
}

// Oracle's TO_CHAR of a number without a mask: no trailing zeros, no zero before the point.
QString plainText(const Decimal& d) {
    std::string frac = d.fraction;
    frac.erase(frac.find_last_not_of('0') + 1);
    std::string s = d.negative ? "-" : "";
    s += d.whole.empty() && frac.empty() ? "0" : d.whole;
    if (!frac.empty())
        s += "." + frac;
    return QString::fromStdString(s);
}

void resultDecimal(sqlite3_context* ctx, const Decimal& d) {
    const bool whole = d.fraction.find_first_not_of('0') == std::string::npos;
    const std::string text = plainText(d).toStdString();
    if (whole && d.whole.size() <= 18)
        sqlite3_result_int64(ctx, std::stoll(text));
    else
        sqlite3_result_double(ctx, std::strtod(text.c_str(), nullptr));
}

// ---------------------------------------------------------------------------------------
// Oracle number masks: 9 0 , . G D, leading or trailing S, trailing MI, FM.

struct NumericCharacters {
    QChar decimal = QLatin1Char('.');
    QChar group = QLatin1Char(',');
};

NumericCharacters numericCharacters(const QString& nls) {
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
    const qsizetype overflowWidth = mask.size() + 1;
    bool fill = false;
    if (mask.startsWith(QLatin1String("FM"), Qt::CaseInsensitive)) {
        fill = true;
        mask.remove(0, 2);
    }
    enum class Sign { Floating, Leading, Trailing, Minus } sign = Sign::Floating;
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
    mask = mask.toUpper();

    const qsizetype point = mask.indexOf(decimalPoint);
    const QString intMask = point < 0 ? mask : mask.left(point);
    const QString fracMask = point < 0 ? QString() : mask.mid(point + 1);
    const auto nInt = intMask.count(QLatin1Char('9')) + intMask.count(QLatin1Char('0'));
    const auto nFrac = fracMask.size();

    const Decimal r = shifted(value, static_cast<int>(nFrac), true);
    const auto digits = static_cast<qsizetype>(r.whole.size());
    if (digits > nInt)
        return QString(overflowWidth - (fill ? 2 : 0), QLatin1Char('#'));

    // Digits are shown from the first '0' of the mask on, and at least one for zero.
    qsizetype shown = digits;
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
    if (nInt > 0 && ((nFrac == 0 && digits == 0) || (fill && r.isZero())))
        shown = std::max<qsizetype>(shown, 1);

    QString intPart;
    qsizetype j = 0; // digit positions from the right
    for (qsizetype i = intMask.size() - 1; i >= 0; --i) {
        const QChar c = intMask[i];
        if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
            intPart.prepend(
                j < digits  ? QChar::fromLatin1(r.whole[static_cast<std::size_t>(digits - 1 - j)])
                : j < shown ? QLatin1Char('0')
                            : QLatin1Char(' '));
            ++j;
        } else {
            intPart.prepend(j < shown ? (c == QLatin1Char('G') ? nls.group : QLatin1Char(','))
                                      : QLatin1Char(' '));
        }
    }
    QString fracPart = QString::fromStdString(r.fraction);
    if (fill) {
        qsizetype keep = fracPart.size();
        while (keep > 0 && fracPart[keep - 1] == QLatin1Char('0') &&
               fracMask[keep - 1] == QLatin1Char('9'))
            --keep;
        fracPart.truncate(keep);
    }
    QString number = intPart;
    if (point >= 0)
        number += (mask[point] == QLatin1Char('D') ? nls.decimal : QLatin1Char('.')) + fracPart;

    const bool negative = r.negative;
    QString out;
    if (sign == Sign::Floating || sign == Sign::Leading) {
        const QChar s = negative ? QLatin1Char('-')
                                 : (sign == Sign::Leading ? QLatin1Char('+') : QLatin1Char(' '));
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

struct DateTime {
    QDate date;
    int seconds = 0; // of the day
};

std::optional<DateTime> parseDate(const QString& s) {
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?$"));
    const auto m = re.match(s.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int h = m.captured(4).toInt(), mi = m.captured(5).toInt(), sec = m.captured(6).toInt();
    if (!d.isValid() || h > 23 || mi > 59 || sec > 59)
        return std::nullopt;
    return DateTime{d, h * 3600 + mi * 60 + sec};
}

std::optional<DateTime> dateArg(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_TEXT ? parseDate(textOf(v)) : std::nullopt;
}

QString dateText(const DateTime& d) {
    return d.date.toString(QStringLiteral("yyyy-MM-dd")) +
           QString::asprintf(" %02d:%02d:%02d", d.seconds / 3600, d.seconds / 60 % 60,
                             d.seconds % 60);
}

DateTime now() {
    const QDateTime t = QDateTime::currentDateTime();
    return {t.date(), t.time().msecsSinceStartOfDay() / 1000};
}

std::optional<DateTime> truncDate(const DateTime& d, const QString& format) {
    const QString f = format.trimmed().toUpper();
    if (f == QLatin1String("DD") || f == QLatin1String("DDD") || f == QLatin1String("J"))
        return DateTime{d.date, 0};
    if (f == QLatin1String("MM") || f == QLatin1String("MON") || f == QLatin1String("MONTH"))
        return DateTime{QDate(d.date.year(), d.date.month(), 1), 0};
    if (f == QLatin1String("Q"))
        return DateTime{QDate(d.date.year(), (d.date.month() - 1) / 3 * 3 + 1, 1), 0};
    if (f == QLatin1String("YYYY") || f == QLatin1String("YYY") || f == QLatin1String("YY") ||
        f == QLatin1String("Y") || f == QLatin1String("YEAR"))
        return DateTime{QDate(d.date.year(), 1, 1), 0};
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
    const qint64 index = d.date.year() * 12LL + (d.date.month() - 1) + months;
    const int year = static_cast<int>(index >= 0 ? index / 12 : (index - 11) / 12);
    const int month = static_cast<int>(index - year * 12LL) + 1;
    const int days = QDate(year, month, 1).daysInMonth();
    return {QDate(year, month, lastDay ? days : std::min(d.date.day(), days)), d.seconds};
}

// Oracle date masks. FM toggles fill mode for the rest of the mask; unknown letters are
// copied, "quoted text" is literal.
QString formatDate(const DateTime& d, const QString& mask) {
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
    const int weekday = d.date.dayOfWeek() % 7; // Sunday = 0
    bool fill = false;
    QString out;
    qsizetype i = 0;
    while (i < mask.size()) {
        if (mask[i] == QLatin1Char('"')) {
            const qsizetype end = mask.indexOf(QLatin1Char('"'), i + 1);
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
        const QString written = mask.mid(i, static_cast<qsizetype>(qstrlen(element)));
        i += written.size();
        const QByteArray e(element);
        // Names take the case of the mask: MONTH, Month, month (AM, am only).
        auto styled = [&](QString name, qsizetype width, bool capitalised = true) {
            if (written[0].isLower())
                name = name.toLower();
            else if (capitalised && written[1].isLower())
                name = name.left(1) + name.mid(1).toLower();
            return fill ? name : name.leftJustified(width, QLatin1Char(' '));
        };
        auto number = [&](qint64 n, int width) {
            return fill ? QString::number(n)
                        : QString::number(n).rightJustified(width, QLatin1Char('0'));
        };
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

// Without a mask a date prints as the plant's usual day, month, year and time.
const QString kDefaultDateMask = QStringLiteral("DD/MM/YYYY HH24:MI:SS");

// ---------------------------------------------------------------------------------------
// Texts: positions and lengths count characters (code points).

std::u32string chars(sqlite3_value* v) {
    return textOf(v).toStdU32String();
}
QString text(const std::u32string& s) {
    return QString::fromStdU32String(s);
}

void fnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || (argc == 3 && isNull(argv[2])))
        return sqlite3_result_null(ctx);
    const std::u32string s = chars(argv[0]);
    const auto len = static_cast<qint64>(s.size());
    qint64 pos = wholeArg(argv[1]);
    if (pos == 0)
        pos = 1;
    else if (pos < 0)
        pos = len + pos + 1;
    if (pos < 1 || pos > len)
        return sqlite3_result_null(ctx);
    qint64 count = argc == 3 ? wholeArg(argv[2]) : len;
    if (count < 1)
        return sqlite3_result_null(ctx);
    count = std::min(count, len - pos + 1);
    resultText(ctx,
               text(s.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(count))));
}

void fnInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (isNull(argv[i]))
            return sqlite3_result_null(ctx);
    const std::u32string s = chars(argv[0]);
    const std::u32string sub = chars(argv[1]);
    const qint64 pos = argc >= 3 ? wholeArg(argv[2]) : 1;
    const qint64 occurrence = argc == 4 ? wholeArg(argv[3]) : 1;
    if (occurrence < 1)
        return resultError(ctx, QStringLiteral("argument '%1' is out of range").arg(occurrence));
    const auto len = static_cast<qint64>(s.size());
    const auto subLen = static_cast<qint64>(sub.size());
    auto matchesAt = [&](qint64 i) {
        return i >= 0 && i + subLen <= len &&
               s.compare(static_cast<std::size_t>(i), sub.size(), sub) == 0;
    };
    qint64 found = 0;
    if (pos > 0) {
        for (qint64 i = pos - 1; i + subLen <= len; ++i)
            if (matchesAt(i) && ++found == occurrence)
                return sqlite3_result_int64(ctx, i + 1);
    } else if (pos < 0) {
        for (qint64 i = len + pos; i >= 0; --i)
            if (matchesAt(i) && ++found == occurrence)
                return sqlite3_result_int64(ctx, i + 1);
    }
    sqlite3_result_int64(ctx, 0);
}

void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
    if (isNull(argv[0]) || isNull(argv[1]) || (argc == 3 && isNull(argv[2])))
        return sqlite3_result_null(ctx);
    const std::u32string s = chars(argv[0]);
    const std::u32string fill = argc == 3 ? chars(argv[2]) : std::u32string(1, U' ');
    const qint64 width = wholeArg(argv[1]);
    if (width < 1)
        return sqlite3_result_null(ctx);
    const auto n = static_cast<std::size_t>(std::min<qint64>(width, 1 << 20));
    if (s.size() >= n)
        return resultText(ctx, text(s.substr(0, n)));
    std::u32string padding;
    while (padding.size() < n - s.size())
        padding += fill;
    padding.resize(n - s.size());
    resultText(ctx, text(left ? padding + s : s + padding));
}

void fnRpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    pad(ctx, argc, argv, false);
}
void fnLpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    pad(ctx, argc, argv, true);
}

// ---------------------------------------------------------------------------------------
// Dates and numbers

void fnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || (argc == 2 && isNull(argv[1])))
        return sqlite3_result_null(ctx);
    if (const auto d = dateArg(argv[0])) {
        const auto t = truncDate(*d, argc == 2 ? textOf(argv[1]) : QStringLiteral("DD"));
        if (!t)
            return resultError(
                ctx, QStringLiteral("ora_trunc: invalid date format %1").arg(textOf(argv[1])));
        return resultText(ctx, dateText(*t));
    }
    const auto n = decimalOf(argv[0]);
    if (!n)
        return resultError(ctx,
                           QStringLiteral("ora_trunc: invalid number %1").arg(textOf(argv[0])));
    const qint64 places = argc == 2 ? wholeArg(argv[1]) : 0;
    resultDecimal(ctx,
                  shifted(*n, static_cast<int>(std::clamp<qint64>(places, -1000, 1000)), false));
}

void fnAddMonths(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const auto d = dateArg(argv[0]);
    if (!d)
        return resultError(ctx,
                           QStringLiteral("ora_add_months: invalid date %1").arg(textOf(argv[0])));
    const qint64 months = std::clamp<qint64>(wholeArg(argv[1]), -12 * 9000, 12 * 9000);
    const DateTime r = addMonths(*d, months);
    if (!r.date.isValid() || r.date.year() < 1 || r.date.year() > 9999)
        return resultError(ctx, QStringLiteral("ora_add_months: date out of range"));
    resultText(ctx, dateText(r));
}

void fnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QString mask = argc >= 2 && !isNull(argv[1]) ? textOf(argv[1]) : QString();
    const QString nls = argc == 3 && !isNull(argv[2]) ? textOf(argv[2]) : QString();
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_TEXT) {
        if (const auto d = dateArg(argv[0]))
            return resultText(ctx, formatDate(*d, mask.isEmpty() ? kDefaultDateMask : mask));
        if (mask.isEmpty())
            return sqlite3_result_value(ctx, argv[0]);
    } else if (type == SQLITE_BLOB) {
        return resultError(ctx, QStringLiteral("ora_to_char: invalid argument"));
    }
    const auto n = decimalOf(argv[0]);
    if (!n)
        return resultError(ctx, QStringLiteral("invalid number: %1").arg(textOf(argv[0])));
    if (mask.isEmpty())
        return resultText(ctx, plainText(*n));
    const auto s = formatNumber(*n, mask, numericCharacters(nls));
    if (!s)
        return resultError(ctx, QStringLiteral("invalid number format model: %1").arg(mask));
    resultText(ctx, *s);
}

void fnNvl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, dateText(now()));
}

// ---------------------------------------------------------------------------------------
// The connection's session: package variables, sequence values, the user.

struct Session {
    QString user;
    QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    sqlite3* main = nullptr;
    QHash<QString, QString> values;
    QHash<QString, qint64> currval;
    // Sequences live in a file of their own, reached through a connection of their own, so
    // that a value once handed out is never handed out again, even when the transaction
    // that asked for it rolls back (as Oracle and PostgreSQL sequences behave), and so that
    // a write lock held by the main connection never blocks them.
    sqlite3* sequences = nullptr;
    sqlite3_stmt* nextStmt = nullptr;

    ~Session() {
        sqlite3_finalize(nextStmt);
        if (sequences)
            sqlite3_close(sequences);
    }

    bool openSequences(QString& error) {
        if (sequences)
            return true;
        QString path = QStringLiteral(":memory:");
        for (const char* schema : {"zenta", "main"}) {
            const char* file = sqlite3_db_filename(main, schema);
            if (file && *file) {
                path = QFileInfo(QString::fromUtf8(file))
                           .absoluteDir()
                           .filePath(QStringLiteral("sequencias.db"));
                break;
            }
        }
        sqlite3* handle = nullptr;
        const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(handle, 10000);
            char* message = nullptr;
            if (sqlite3_exec(handle,
                             "PRAGMA journal_mode=WAL;"
                             "CREATE TABLE IF NOT EXISTS sequencia (nome TEXT PRIMARY KEY, "
                             "valor INTEGER NOT NULL, incremento INTEGER NOT NULL)",
                             nullptr, nullptr, &message) == SQLITE_OK &&
                sqlite3_prepare_v2(handle,
                                   "UPDATE sequencia SET valor = valor + incremento "
                                   "WHERE nome = ?1 RETURNING valor",
                                   -1, &nextStmt, nullptr) == SQLITE_OK) {
                sequences = handle;
                return true;
            }
            sqlite3_free(message);
        }
        error = QStringLiteral("cannot open the sequences of %1: %2")
                    .arg(path, QString::fromUtf8(sqlite3_errmsg(handle)));
        sqlite3_finalize(nextStmt);
        nextStmt = nullptr;
        sqlite3_close(handle);
        return false;
    }
};

Session& session(sqlite3_context* ctx) {
    return *static_cast<Session*>(sqlite3_user_data(ctx));
}

void destroySession(void* p) {
    delete static_cast<Session*>(p);
}

QString sequenceName(sqlite3_value* v) {
    return textOf(v).trimmed().toLower();
}

void fnNextval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Session& s = session(ctx);
    QString error;
    if (!s.openSequences(error))
        return resultError(ctx, error);
    const QByteArray name = sequenceName(argv[0]).toUtf8();
    sqlite3_bind_text(s.nextStmt, 1, name.constData(), static_cast<int>(name.size()),
                      SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s.nextStmt);
    const qint64 value = rc == SQLITE_ROW ? sqlite3_column_int64(s.nextStmt, 0) : 0;
    const int done = sqlite3_reset(s.nextStmt); // ends the statement: commits the update
    sqlite3_clear_bindings(s.nextStmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return resultError(ctx, QString::fromUtf8(sqlite3_errmsg(s.sequences)));
    if (done != SQLITE_OK)
        return resultError(ctx, QString::fromUtf8(sqlite3_errmsg(s.sequences)));
    if (rc == SQLITE_DONE)
        return resultError(
            ctx, QStringLiteral("sequence \"%1\" does not exist").arg(QString::fromUtf8(name)));
    s.currval.insert(QString::fromUtf8(name), value);
    sqlite3_result_int64(ctx, value);
}

void fnCurrval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QString name = sequenceName(argv[0]);
    const auto it = session(ctx).currval.constFind(name);
    if (it == session(ctx).currval.constEnd())
        return resultError(
            ctx, QStringLiteral("currval of sequence \"%1\" is not yet defined in this session")
                     .arg(name));
    sqlite3_result_int64(ctx, *it);
}

// create_sequence(name [, start [, increment]]): what CREATE SEQUENCE is on PostgreSQL; an
// existing sequence is left as it is.
void fnCreateSequence(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Session& s = session(ctx);
    QString error;
    if (!s.openSequences(error))
        return resultError(ctx, error);
    const qint64 start = argc >= 2 ? sqlite3_value_int64(argv[1]) : 1;
    const qint64 increment = argc == 3 ? sqlite3_value_int64(argv[2]) : 1;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(s.sequences,
                       "INSERT OR IGNORE INTO sequencia (nome, valor, incremento) "
                       "VALUES (?1, ?2, ?3)",
                       -1, &st, nullptr);
    const QByteArray name = sequenceName(argv[0]).toUtf8();
    sqlite3_bind_text(st, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, start - increment);
    sqlite3_bind_int64(st, 3, increment);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE || increment == 0)
        return resultError(ctx, increment == 0 ? QStringLiteral("INCREMENT must not be zero")
                                               : QString::fromUtf8(sqlite3_errmsg(s.sequences)));
    sqlite3_result_null(ctx);
}

void fnUser(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, session(ctx).user);
}

void fnSessionId(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, session(ctx).id);
}

// Package variables by name; PostgreSQL keeps them as custom settings "zenta.<name>".
bool validVariable(sqlite3_context* ctx, const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    if (re.match(name).hasMatch())
        return true;
    resultError(ctx, QStringLiteral("invalid session variable name \"%1\"").arg(name));
    return false;
}

void fnSessionSet(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QString name = textOf(argv[0]).toLower();
    if (!validVariable(ctx, name))
        return;
    session(ctx).values.insert(name, isNull(argv[1]) ? QString() : textOf(argv[1]));
    sqlite3_result_null(ctx);
}

void fnSessionGet(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QString name = textOf(argv[0]).toLower();
    if (validVariable(ctx, name))
        resultText(ctx, session(ctx).values.value(name));
}

// ---------------------------------------------------------------------------------------
// Host packages

const QString kEmpresa = QStringLiteral("empresa");

void fnSetEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) {
        session(ctx).values.remove(kEmpresa);
        return sqlite3_result_null(ctx);
    }
    const auto d = decimalOf(argv[0]);
    if (!d)
        return resultError(ctx, QStringLiteral("invalid number: %1").arg(textOf(argv[0])));
    session(ctx).values.insert(kEmpresa, plainText(*d));
    sqlite3_result_null(ctx);
}

void fnGetEmpresa(sqlite3_context* ctx, int, sqlite3_value**) {
    const QString v = session(ctx).values.value(kEmpresa);
    const auto d = parsePlain(v.toStdString());
    if (!d)
        return sqlite3_result_null(ctx);
    resultDecimal(ctx, *d);
}

void fnSetNlsParameters(sqlite3_context* ctx, int, sqlite3_value**) {
    // Dates and numbers already cross as fixed texts here: nothing to set.
    sqlite3_result_null(ctx);
}

// Runs one statement of a package body on the calling connection.
struct Statement {
    sqlite3_stmt* st = nullptr;
    int rc = SQLITE_OK;
    Statement(sqlite3* db, const char* sql) { rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
    ~Statement() { sqlite3_finalize(st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

void fnMensagemErro(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    Statement q(sqlite3_context_db_handle(ctx), "SELECT mensagem FROM zenta.erro_mensagem "
                                                "WHERE instr(lower(?1), lower(padrao)) > 0 "
                                                "ORDER BY prioridade, id_erro_mensagem LIMIT 1");
    // Without the table (or on any failure) the technical text is the best we have.
    if (q.rc == SQLITE_OK) {
        sqlite3_bind_value(q.st, 1, argv[0]);
        if (sqlite3_step(q.st) == SQLITE_ROW)
            return sqlite3_result_value(ctx, sqlite3_column_value(q.st, 0));
    }
    sqlite3_result_value(ctx, argv[0]);
}

void fnSetarDataUtilizacao(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    Statement q(db, "UPDATE zenta_ven.layout_exp SET data_utilizacao = ?1 "
                    "WHERE id_layout_exp = ?2");
    if (q.rc == SQLITE_OK) {
        const QByteArray stamp = dateText(now()).toUtf8();
        sqlite3_bind_text(q.st, 1, stamp.constData(), static_cast<int>(stamp.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_value(q.st, 2, argv[0]);
        q.rc = sqlite3_step(q.st);
    }
    if (q.rc != SQLITE_DONE)
        return resultError(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_result_null(ctx);
}

// ---------------------------------------------------------------------------------------

using Callback = void (*)(sqlite3_context*, int, sqlite3_value**);

// Pure: same result for the same arguments. Reader: no side effects, so usable inside the
// schema's views and triggers even where the schema is not trusted.
constexpr int kPure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
constexpr int kReader = SQLITE_UTF8 | SQLITE_INNOCUOUS;
constexpr int kWriter = SQLITE_UTF8;

struct Function {
    const char* name;
    int minArgs;
    int maxArgs;
    int flags;
    Callback fn;
};

const Function kFunctions[] = {
    {"ora_trunc", 1, 2, kPure, fnTrunc},
    {"ora_add_months", 2, 2, kPure, fnAddMonths},
    {"ora_to_char", 1, 3, kPure, fnToChar},
    {"ora_rpad", 2, 3, kPure, fnRpad},
    {"ora_lpad", 2, 3, kPure, fnLpad},
    {"ora_substr", 2, 3, kPure, fnSubstr},
    {"ora_instr", 2, 4, kPure, fnInstr},
    {"nvl", 2, 2, kPure, fnNvl},
    {"sysdate", 0, 0, kReader, fnSysdate},
    {"nextval", 1, 1, kWriter, fnNextval},
    {"currval", 1, 1, kReader, fnCurrval},
    {"create_sequence", 1, 3, kWriter, fnCreateSequence},
    {"id_sessao", 0, 0, kReader, fnSessionId},
    {"session_set", 2, 2, kWriter, fnSessionSet},
    {"session_get", 1, 1, kReader, fnSessionGet},
    {"zenta__pkg_zenta__set_empresa", 1, 1, kWriter, fnSetEmpresa},
    {"zenta__pkg_zenta__get_empresa", 0, 0, kReader, fnGetEmpresa},
    {"zenta__set_nls_parameters", 0, 0, kWriter, fnSetNlsParameters},
    {"zenta__pkg_erro__mensagem_erro", 1, 1, kReader, fnMensagemErro},
    {"zenta_ven__pkg_layout_exp__setar_data_utilizacao", 1, 1, kWriter, fnSetarDataUtilizacao},
};

} // namespace

void registerSqliteFunctions(sqlite3* handle, const QString& user) {
    auto* s = new Session;
    s->user = user.toUpper();
    s->main = handle;
    // The session belongs to the connection: SQLite deletes it through this function's
    // destructor when the connection closes (or when it is registered again). SQLite calls
    // the destructor itself when registration fails.
    if (sqlite3_create_function_v2(handle, "current_db_user", 0, kReader, s, fnUser, nullptr,
                                   nullptr, destroySession) != SQLITE_OK)
        throw DbError(QStringLiteral("Falha ao registrar as funções do SQLite: %1")
                          .arg(QString::fromUtf8(sqlite3_errmsg(handle))));
    for (const Function& f : kFunctions) {
        for (int n = f.minArgs; n <= f.maxArgs; ++n) {
            if (sqlite3_create_function_v2(handle, f.name, n, f.flags, s, f.fn, nullptr, nullptr,
                                           nullptr) != SQLITE_OK)
                throw DbError(
                    QStringLiteral("Falha ao registrar a função %1 do SQLite: %2")
                        .arg(QLatin1String(f.name), QString::fromUtf8(sqlite3_errmsg(handle))));
        }
    }
}

} // namespace zenta::db
