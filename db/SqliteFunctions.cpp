/*
 * Implements Oracle-style SQL functions for SQLite and registers them on one connection. SQLite
 * hands a callback its arguments as sqlite3_value pointers; the helpers at the top turn them into
 * texts, whole numbers, decimals or dates and write a result or an error back. Callbacks that need
 * state reach one Session per connection through SQLite's user-data pointer, which
 * registerSqliteFunctions attaches. That session opens its sequence store on first use, and
 * currval answers only after a nextval of the same sequence in the same session. Package
 * procedures that touch tables run their statements on the calling connection, and so inside its
 * transaction.
 */
#include "SqliteFunctions.h"
#include "SqliteValores.h"

#include "DbError.h"
#include "OracleFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>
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

using namespace oracle;

// ---------------------------------------------------------------------------------------
// Values

using sqlite_valores::isNull;
using sqlite_valores::textOf;

// Text results go out through here so that an empty text leaves as SQL null, matching how isNull
// reads arguments on the way in.
void resultText(sqlite3_context* ctx, const QString& s) {
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes before returning; the buffer `u` dies with this
    // function.
    sqlite3_result_text64(ctx, u.constData(), static_cast<sqlite3_uint64>(u.size()),
                          SQLITE_TRANSIENT, SQLITE_UTF8);
}

// SQLite copies the message, so the local buffer may go. Setting an error does not leave the
// callback: callers return straight after it, or a later result call could replace it.
void resultError(sqlite3_context* ctx, const QString& message) {
    const QByteArray u = message.toUtf8();
    sqlite3_result_error(ctx, u.constData(), static_cast<int>(u.size()));
}

// A whole-number argument (positions, lengths, month counts): Oracle truncates fractions.
// Clamped far beyond any text length so that the conversion stays defined.
qint64 wholeArg(sqlite3_value* v) {
    const double d = sqlite3_value_double(v);
    // NaN has to be caught before the clamp: std::clamp would pass it through, and converting it
    // to an integer is undefined.
    if (std::isnan(d))
        return 0;
    // 1e15 lies below 2^53, so a double holds the limit and the whole numbers under it exactly.
    // Callers can also add a text length to the result without overflowing qint64.
    constexpr double limit = 1e15;
    // Truncation goes toward zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<qint64>(std::trunc(std::clamp(d, -limit, limit)));
}

// A number argument as an exact decimal: integers and texts digit by digit, doubles by their
// shortest text.
std::optional<Decimal> decimalOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        // Going through the digits keeps large integers exact; a double would start losing units
        // above 2^53.
        return parsePlain(std::to_string(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return fromDouble(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const std::string s = textOf(v).trimmed().toStdString();
        // Plain digits are tried first because they stay exact. Only texts parsePlain refuses go
        // through a double, and a text that is no number at all gives nullopt.
        if (auto d = parsePlain(s))
            return d;
        bool ok = false;
        const double value = QString::fromStdString(s).toDouble(&ok);
        return ok ? fromDouble(value) : std::nullopt;
    }
    // Nulls and blobs end here, so callers must test for null first if null is not to be reported
    // as an invalid number.
    default:
        return std::nullopt;
    }
}

// Gives whole values back as SQLite integers and the others as doubles, so 12.00 comes out as the
// integer 12.
void resultDecimal(sqlite3_context* ctx, const Decimal& d) {
    // npos covers both an empty fraction and one made only of zeros.
    const bool whole = d.fraction.find_first_not_of('0') == std::string::npos;
    const std::string text = plainText(d).toStdString();
    // Any 18-digit number fits in 64 bits, whose maximum has 19 digits. Longer ones take the
    // double branch, since std::stoll throws on overflow and the caller here is SQLite's C code.
    if (whole && d.whole.size() <= 18)
        sqlite3_result_int64(ctx, std::stoll(text));
    else
        sqlite3_result_double(ctx, std::strtod(text.c_str(), nullptr));
}

// Only a text can be a date. Integers and floats give nullopt, which lets fnTrunc go on to treat
// them as numbers.
std::optional<DateTime> dateArg(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_TEXT ? parseDate(textOf(v)) : std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Texts: positions and lengths count characters (code points).

std::u32string chars(sqlite3_value* v) {
    return textOf(v).toStdU32String();
}
// The way back from UTF-32, the form in which one array element is one code point and index
// arithmetic matches character positions.
QString text(const std::u32string& s) {
    return QString::fromStdU32String(s);
}

// Turns the position into a 1-based start and clips the count to what is left. For ('abcdef', -3,
// 2) the start is 6 - 3 + 1 = 4, three characters remain, and the result is 'de'.
void fnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || (argc == 3 && isNull(argv[2])))
        return sqlite3_result_null(ctx);
    const std::u32string s = chars(argv[0]);
    const auto len = static_cast<qint64>(s.size());
    qint64 pos = wholeArg(argv[1]);
    // Position 0 means the first character, as in Oracle.
    if (pos == 0)
        pos = 1;
    else if (pos < 0)
        pos = len + pos + 1;
    // A negative position reaching back past the start ends up below 1 here: -9 on six characters
    // gives -2, hence null rather than a shortened text.
    if (pos < 1 || pos > len)
        return sqlite3_result_null(ctx);
    // Without a third argument the count is the whole length, which the clipping below reduces to
    // the rest of the text.
    qint64 count = argc == 3 ? wholeArg(argv[2]) : len;
    if (count < 1)
        return sqlite3_result_null(ctx);
    // pos is between 1 and len by now, so at least one character remains and the substr call
    // cannot be out of range.
    count = std::min(count, len - pos + 1);
    resultText(ctx,
               text(s.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(count))));
}

// Returns the 1-based position of the wanted occurrence, or 0 when there is none. The sign of the
// start position sets the direction, but the answer is counted from the left either way.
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
    // The bounds test matters for the backward search, which begins at offsets where `sub` would
    // run past the end.
    auto matchesAt = [&](qint64 i) {
        return i >= 0 && i + subLen <= len &&
               s.compare(static_cast<std::size_t>(i), sub.size(), sub) == 0;
    };
    qint64 found = 0;
    if (pos > 0) {
        // Advancing one character at a time lets overlapping matches count: 'aa' in 'aaa' has its
        // second occurrence at position 2.
        for (qint64 i = pos - 1; i + subLen <= len; ++i)
            if (matchesAt(i) && ++found == occurrence)
                return sqlite3_result_int64(ctx, i + 1);
    } else if (pos < 0) {
        // -1 starts at the last character. For 'bc' in 'abcabc' offset 5 cannot hold two
        // characters, offset 4 matches, and the result is 5; a second occurrence would be found at
        // offset 1, giving 2.
        for (qint64 i = len + pos; i >= 0; --i)
            if (matchesAt(i) && ++found == occurrence)
                return sqlite3_result_int64(ctx, i + 1);
    }
    // Also the answer for a start position of 0, which enters neither loop.
    sqlite3_result_int64(ctx, 0);
}

// Shared body of ora_rpad and ora_lpad; `left` only decides on which side the padding goes. An
// empty fill text counts as null and leaves at the first test, which the padding loop relies on to
// end.
void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
    if (isNull(argv[0]) || isNull(argv[1]) || (argc == 3 && isNull(argv[2])))
        return sqlite3_result_null(ctx);
    const std::u32string s = chars(argv[0]);
    const std::u32string fill = argc == 3 ? chars(argv[2]) : std::u32string(1, U' ');
    const qint64 width = wholeArg(argv[1]);
    if (width < 1)
        return sqlite3_result_null(ctx);
    // The width is capped at 1 << 20, that is 1048576 characters, so a huge argument cannot ask
    // for unbounded memory.
    const auto n = static_cast<std::size_t>(std::min<qint64>(width, 1 << 20));
    // A text already long enough is cut to the width, keeping its leftmost characters for both
    // left and right padding.
    if (s.size() >= n)
        return resultText(ctx, text(s.substr(0, n)));
    std::u32string padding;
    while (padding.size() < n - s.size())
        padding += fill;
    // Whole copies of the fill usually overshoot. For 'abc' to width 8 with 'xy', five characters
    // are needed, the loop builds 'xyxyxy', and this trims it to 'xyxyx'.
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
    // The date reading comes first and decides what the second argument means: a format for a
    // date, a number of decimal places for a number. Texts that are not dates fall through to the
    // numeric branch.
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
    // Clamped to 1000 places either way before narrowing, so that the cast to int cannot change
    // the value.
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
    // The limit is 9000 years in either direction, 108000 months, which keeps the calendar
    // arithmetic within bounds.
    const qint64 months = std::clamp<qint64>(wholeArg(argv[1]), -12 * 9000, 12 * 9000);
    const DateTime r = addMonths(*d, months);
    // Results must stay within years 1 to 9999; anything else is reported as an error, not
    // returned as a date text.
    if (!r.date.isValid() || r.date.year() < 1 || r.date.year() > 9999)
        return resultError(ctx, QStringLiteral("ora_add_months: date out of range"));
    resultText(ctx, dateText(r));
}

// A text that reads as a date is formatted as a date. Other texts without a mask come back
// unchanged, and everything left must be a number. A null mask or null third argument counts as
// not given.
void fnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QString mask = argc >= 2 && !isNull(argv[1]) ? textOf(argv[1]) : QString();
    const QString nls = argc == 3 && !isNull(argv[2]) ? textOf(argv[2]) : QString();
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_TEXT) {
        if (const auto d = dateArg(argv[0]))
            return resultText(ctx, formatDate(*d, mask.isEmpty() ? kDefaultDateMask : mask));
        // This has to come before the number conversion: without a mask an ordinary text such as
        // 'abc' is a valid argument and must not raise "invalid number".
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

// CHR(n): the character of code point n.
void fnChr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const qint64 code = wholeArg(argv[0]);
    if (code == 0)
        return resultError(ctx, QStringLiteral("null character not permitted"));
    // D800 to DFFF are surrogate halves of UTF-16, not characters, and 10FFFF is the last Unicode
    // code point. Code 0 has its own message above.
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return resultError(ctx, QStringLiteral("requested character not valid: %1").arg(code));
    const char32_t c = static_cast<char32_t>(code);
    resultText(ctx, QString::fromUcs4(&c, 1));
}

// Only a real SQL null selects the second argument; an empty text counts as a value here, unlike
// in the ora_ functions. The chosen argument keeps its SQLite type.
void fnNvl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, dateText(now()));
}

// ---------------------------------------------------------------------------------------
// The connection's session: package variables, sequence values, the user.

struct Session {
    // Filled in upper case by registerSqliteFunctions and returned by current_db_user.
    QString user;
    // Made once per Session and stored with the inconsistency rows, so that one session's pending
    // rows can be told from another's.
    QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The connection the functions are registered on. It is borrowed: the session uses it to find
    // the database's directory and does not close it.
    sqlite3* main = nullptr;
    // Package variables by lower-case name. They live in memory, so a rollback does not restore
    // earlier values.
    QHash<QString, QString> values;
    // Last value nextval gave this session for each sequence, keyed by the name as sequenceName
    // normalises it.
    QHash<QString, qint64> currval;
    // Sequences live in a file of their own, reached through a connection of their own, so
    // that a value once handed out is never handed out again, even when the transaction
    // that asked for it rolls back (as Oracle and PostgreSQL sequences behave), and so that
    // a write lock held by the main connection never blocks them.
    sqlite3* sequences = nullptr;
    // Prepared once in openSequences and reused by each nextval; it belongs to the `sequences`
    // connection.
    sqlite3_stmt* nextStmt = nullptr;

    ~Session() {
        // The statement goes first: sqlite3_close refuses to close a connection that still has
        // unfinalized statements. Finalizing null does nothing, so a session that used no sequence
        // needs no test.
        sqlite3_finalize(nextStmt);
        if (sequences)
            sqlite3_close(sequences);
    }

    // Opens the sequence store on the first call and returns at once afterwards. `sequences` is
    // set only when the table and the prepared statement are both ready, so a failed attempt
    // leaves the session as it was and the next call tries again.
    bool openSequences(QString& error) {
        if (sequences)
            return true;
        QString path = QStringLiteral(":memory:");
        // An attached "zenta" database takes precedence over "main", and the sequence file goes
        // into the directory of the first that has a file. When neither does, as with in-memory
        // databases, the sequences are in memory too and end with the session.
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
            // Set before the first statement because switching to WAL and creating the table may
            // themselves meet a lock held by another process. Waiting lasts up to ten seconds.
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
        // The message must be read before the handle is closed below. SQLite usually supplies a
        // handle even when opening fails, and that handle has to be closed as well.
        error = QStringLiteral("cannot open the sequences of %1: %2")
                    .arg(path, QString::fromUtf8(sqlite3_errmsg(handle)));
        sqlite3_finalize(nextStmt);
        nextStmt = nullptr;
        sqlite3_close(handle);
        return false;
    }
};

// Valid only in callbacks registered with the Session as user data, as registerSqliteFunctions
// does for those in this table.
Session& session(sqlite3_context* ctx) {
    return *static_cast<Session*>(sqlite3_user_data(ctx));
}

// Has the signature SQLite expects of a destructor; it is attached to a single function so that
// the shared Session is deleted once.
void destroySession(void* p) {
    delete static_cast<Session*>(p);
}

// nextval, currval and create_sequence must all build the key this way, so that ' Seq_A ' and
// 'seq_a' name the same sequence.
QString sequenceName(sqlite3_value* v) {
    return textOf(v).trimmed().toLower();
}

// Raises the stored value and reads it back in one UPDATE ... RETURNING, so two connections cannot
// obtain the same number. The session remembers the value for currval.
void fnNextval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Session& s = session(ctx);
    QString error;
    if (!s.openSequences(error))
        return resultError(ctx, error);
    const QByteArray name = sequenceName(argv[0]).toUtf8();
    sqlite3_bind_text(s.nextStmt, 1, name.constData(), static_cast<int>(name.size()),
                      SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s.nextStmt);
    // The column must be read before the reset, which discards the current row.
    const qint64 value = rc == SQLITE_ROW ? sqlite3_column_int64(s.nextStmt, 0) : 0;
    const int done = sqlite3_reset(s.nextStmt); // ends the statement: commits the update
    sqlite3_clear_bindings(s.nextStmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return resultError(ctx, QString::fromUtf8(sqlite3_errmsg(s.sequences)));
    if (done != SQLITE_OK)
        return resultError(ctx, QString::fromUtf8(sqlite3_errmsg(s.sequences)));
    // Finishing without a row means the UPDATE matched no name, so the sequence was never created.
    if (rc == SQLITE_DONE)
        return resultError(
            ctx, QStringLiteral("sequence \"%1\" does not exist").arg(QString::fromUtf8(name)));
    // Recorded only after the reset succeeded, so currval does not report a value whose update
    // failed to commit.
    s.currval.insert(QString::fromUtf8(name), value);
    sqlite3_result_int64(ctx, value);
}

// Reads only this session's memory and does not open the sequence store, so values handed to other
// sessions do not show.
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
    // The name is the primary key, so OR IGNORE leaves an existing sequence with its present value
    // and increment.
    sqlite3_prepare_v2(s.sequences,
                       "INSERT OR IGNORE INTO sequencia (nome, valor, incremento) "
                       "VALUES (?1, ?2, ?3)",
                       -1, &st, nullptr);
    const QByteArray name = sequenceName(argv[0]).toUtf8();
    sqlite3_bind_text(st, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    // nextval adds the increment before returning, so the stored value starts one step back: start
    // 100 with increment 5 stores 95, and the first nextval gives 100.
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
    // Upper-case letters do not match, so callers lower the name first. On failure the error is
    // already set on the context and the caller only has to return.
    if (re.match(name).hasMatch())
        return true;
    resultError(ctx, QStringLiteral("invalid session variable name \"%1\"").arg(name));
    return false;
}

void fnSessionSet(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QString name = textOf(argv[0]).toLower();
    if (!validVariable(ctx, name))
        return;
    // A null is stored as an empty text, which session_get turns back into null; a variable set to
    // null and one never set therefore read the same.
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

// Stores the number in its plain text form among the package variables, so session_get('empresa')
// sees the same value. Null removes the entry.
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
    // Covers a variable that is not set and also a text put there by session_set that is not a
    // number; both read as null.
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
    // The prepare code stays in `rc`, and callers test it before binding or stepping.
    Statement(sqlite3* db, const char* sql) { rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
    // Runs on every way out of a callback, early returns included, so no statement stays open on
    // the caller's connection. After a failed prepare `st` is null and this does nothing.
    ~Statement() { sqlite3_finalize(st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

// Looks for the first row whose `padrao` occurs in the technical message, ignoring case, with the
// lowest `prioridade` first and the id settling ties. Without a match the message itself is
// returned.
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
        // `rc` now holds the step's code, so the one test below covers a failed prepare and a
        // failed step alike. An id that matches no row still ends in SQLITE_DONE and is not an
        // error.
        q.rc = sqlite3_step(q.st);
    }
    if (q.rc != SQLITE_DONE)
        return resultError(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_result_null(ctx);
}

// Runs one write of a package body with `values` bound as ?1, ?2, ... in order.
void runWrite(sqlite3_context* ctx, const char* sql, std::initializer_list<sqlite3_value*> values) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    Statement q(db, sql);
    if (q.rc == SQLITE_OK) {
        int i = 0;
        // SQLite numbers parameters from 1, hence the increment before use.
        for (sqlite3_value* v : values)
            sqlite3_bind_value(q.st, ++i, v);
        q.rc = sqlite3_step(q.st);
    }
    if (q.rc != SQLITE_DONE)
        return resultError(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_result_null(ctx);
}

// ZENTA_PCP.PKG_PARAMETRO_BALANCA_ITEM.SETAR_PORTA_SERIAL_BALANCA(item, porta): the port a
// station detected for one of its scales.
void fnSetarPortaSerialBalanca(sqlite3_context* ctx, int, sqlite3_value** argv) {
    runWrite(ctx,
             "UPDATE zenta_pcp.parametro_balanca_item SET porta = nullif(?2, '') "
             "WHERE id_parametro_balanca_item = ?1",
             {argv[0], argv[1]});
}

// ZENTA_FIS.PKG_INCONSISTENCIA_CONTABIL: the inconsistencies of a failed accounting run are
// kept per session, as the host package keeps them in its state. REGISTRA_INCONSISTENCIA
// adds one to that state (it stands in for the host's accounting run); GRAVA_INCONSISTENCIA
// makes the pending ones visible in ZENTA_FIS.INCONSISTENCIA_CONTABILIZACAO;
// ZERA_INCONSISTENCIA drops the ones still pending.
void fnRegistraInconsistencia(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::optional<DateTime> data;
    // A null date is accepted and leaves `data` empty; only a text that is present but unreadable
    // as a date stops the insert.
    if (!isNull(argv[1]) && !(data = dateArg(argv[1])))
        return resultError(
            ctx, QStringLiteral("registra_inconsistencia: invalid date %1").arg(textOf(argv[1])));
    sqlite3* db = sqlite3_context_db_handle(ctx);
    Statement q(db, "INSERT INTO zenta_fis.inconsistencia_contabil_dados (id_sessao, gravada, "
                    "codigo_empresa, data, chave, especie, documento, descricao_erro, valor) "
                    "VALUES (?1, 0, ?2, ?3, ?4, nullif(?5, ''), nullif(?6, ''), "
                    "nullif(?7, ''), ?8)");
    if (q.rc == SQLITE_OK) {
        const QByteArray id = session(ctx).id.toUtf8();
        sqlite3_bind_text(q.st, 1, id.constData(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_value(q.st, 2, argv[0]);
        // The date is bound in the normal form dateText gives, not as the caller wrote it. Left
        // unbound, ?3 is null.
        if (data) {
            const QByteArray text = dateText(*data).toUtf8();
            sqlite3_bind_text(q.st, 3, text.constData(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
        }
        // Arguments 2 to 6 go to parameters ?4 to ?8, because ?1 is the session id, which is not
        // an argument, and SQLite counts from 1.
        for (int i = 2; i < 7; ++i)
            sqlite3_bind_value(q.st, i + 2, argv[i]);
        q.rc = sqlite3_step(q.st);
    }
    if (q.rc != SQLITE_DONE)
        return resultError(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_result_null(ctx);
}

// Runs `sql` with the calling session's id as ?1.
void runForSession(sqlite3_context* ctx, const char* sql) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    Statement q(db, sql);
    if (q.rc == SQLITE_OK) {
        const QByteArray id = session(ctx).id.toUtf8();
        sqlite3_bind_text(q.st, 1, id.constData(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
        q.rc = sqlite3_step(q.st);
    }
    if (q.rc != SQLITE_DONE)
        return resultError(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_result_null(ctx);
}

// Only this session's rows still at gravada = 0 change; a second call finds none and succeeds
// without effect.
void fnGravaInconsistencia(sqlite3_context* ctx, int, sqlite3_value**) {
    runForSession(ctx, "UPDATE zenta_fis.inconsistencia_contabil_dados SET gravada = 1 "
                       "WHERE id_sessao = ?1 AND gravada = 0");
}

// Rows already marked gravada = 1 are kept. The delete runs on the calling connection, so rolling
// back its transaction brings the pending rows back.
void fnZeraInconsistencia(sqlite3_context* ctx, int, sqlite3_value**) {
    runForSession(ctx, "DELETE FROM zenta_fis.inconsistencia_contabil_dados "
                       "WHERE id_sessao = ?1 AND gravada = 0");
}

// ---------------------------------------------------------------------------------------

using Callback = void (*)(sqlite3_context*, int, sqlite3_value**);

// Pure: same result for the same arguments. Reader: no side effects, so usable inside the
// schema's views and triggers even where the schema is not trusted.
constexpr int kPure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
// Not marked deterministic, because the result depends on the clock, the session or table
// contents; SQLite must not reuse one call's result for another on the strength of equal
// arguments.
constexpr int kReader = SQLITE_UTF8 | SQLITE_INNOCUOUS;
// Without SQLITE_INNOCUOUS, SQLite refuses these in views and triggers when the schema is not
// trusted.
constexpr int kWriter = SQLITE_UTF8;

// One row of the registration table; minArgs and maxArgs are inclusive.
struct Function {
    const char* name;
    int minArgs;
    int maxArgs;
    int flags;
    Callback fn;
};

// The flags must match what the callback does: marking one that reads the session or the clock as
// kPure would let SQLite compute it once and reuse the result.
const Function kFunctions[] = {
    {"ora_trunc", 1, 2, kPure, fnTrunc},
    {"ora_add_months", 2, 2, kPure, fnAddMonths},
    {"ora_to_char", 1, 3, kPure, fnToChar},
    {"ora_rpad", 2, 3, kPure, fnRpad},
    {"ora_lpad", 2, 3, kPure, fnLpad},
    {"ora_substr", 2, 3, kPure, fnSubstr},
    {"ora_instr", 2, 4, kPure, fnInstr},
    {"nvl", 2, 2, kPure, fnNvl},
    {"chr", 1, 1, kPure, fnChr},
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
    {"zenta_pcp__pkg_parametro_balanca_item__setar_porta_serial_balanca", 2, 2, kWriter,
     fnSetarPortaSerialBalanca},
    {"zenta_fis__pkg_inconsistencia_contabil__registra_inconsistencia", 7, 7, kWriter,
     fnRegistraInconsistencia},
    {"zenta_fis__pkg_inconsistencia_contabil__grava_inconsistencia", 0, 0, kWriter,
     fnGravaInconsistencia},
    {"zenta_fis__pkg_inconsistencia_contabil__zera_inconsistencia", 0, 0, kWriter,
     fnZeraInconsistencia},
};

} // namespace

// Every function registered here shares one Session, owned by the connection through
// current_db_user, which is therefore registered first. If a later registration throws, the
// connection still owns the session, so nothing has to be deleted here.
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
        // One registration per argument count makes SQLite reject any other count itself, so
        // callbacks can rely on argc lying in the declared range: ora_instr is registered for 2, 3
        // and 4 arguments.
        for (int n = f.minArgs; n <= f.maxArgs; ++n) {
            // No destructor is passed for these: they only borrow the Session, and a second
            // destructor would delete it twice.
            if (sqlite3_create_function_v2(handle, f.name, n, f.flags, s, f.fn, nullptr, nullptr,
                                           nullptr) != SQLITE_OK)
                throw DbError(
                    QStringLiteral("Falha ao registrar a função %1 do SQLite: %2")
                        .arg(QLatin1String(f.name), QString::fromUtf8(sqlite3_errmsg(handle))));
        }
    }
    registerSqliteFuncoesProducao(handle);
}

} // namespace zenta::db
