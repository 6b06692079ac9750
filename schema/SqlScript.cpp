/*
 * Cuts an SQL script into single statements and runs them in order on a connection. One forward
 * scan builds up the current statement and steps over comments, quoted text and dollar-quoted
 * bodies as units, so a semicolon inside them does not end anything. Running stops at the first
 * statement the server refuses, and the exception carries the label, the server's message and the
 * statement's first line of SQL. No transaction is opened here: undoing the statements that
 * already ran is up to the caller.
 */
#include "SqlScript.h"

#include "db/DbError.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace zenta::schema {

namespace {

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Text of the statement without comments, to decide whether anything is left to run.
bool onlyComments(const QString& statement) {
    // The pattern knows nothing of quotes. That does no harm here, because a "--" inside a literal
    // still leaves the opening quote behind and the statement counts as non-empty.
    static const QRegularExpression comments(QStringLiteral("--[^\\n]*|/\\*.*?\\*/"),
                                             QRegularExpression::DotMatchesEverythingOption);
    return QString(statement).remove(comments).trimmed().isEmpty();
}

} // namespace

QStringList splitStatements(const QString& script) {
    // Anchored at the start and matched against `code`, so a comment ahead of CREATE TRIGGER does
    // not hide the trigger.
    static const QRegularExpression triggerStart(
        QStringLiteral("^\\s*CREATE\\s+(TEMP\\s+|TEMPORARY\\s+)?TRIGGER\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QString current;
    QString code; // the statement without its comments
    QString lastWord;
    const qsizetype n = script.size();
    qsizetype i = 0;
    auto flush = [&] {
        if (!onlyComments(current))
            out.append(current.trimmed());
        current.clear();
        code.clear();
        lastWord.clear();
    };
    while (i < n) {
        const QChar c = script[i];
        const qsizetype start = i;
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            while (i < n && script[i] != QLatin1Char('\n'))
                ++i;
            current += script.mid(start, i - start);
            continue;
        } else if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            current += script.mid(start, i - start);
            continue;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (script[i] == c) {
                    // A doubled quote is an escaped one: in 'it''s' the scan goes on to the last
                    // quote.
                    if (i + 1 < n && script[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
        } else if (c == QLatin1Char('$')) {
            // $$ or $tag$ opens a body that runs to the same tag.
            qsizetype j = i + 1;
            while (j < n && isWordChar(script[j]))
                ++j;
            if (j < n && script[j] == QLatin1Char('$')) {
                const QString tag = script.mid(i, j - i + 1);
                const qsizetype end = script.indexOf(tag, j + 1);
                i = end < 0 ? n : end + tag.size();
            } else {
                // No closing "$", as in the parameter $1: the text is copied as ordinary code.
                i = j;
            }
        } else if (isWordChar(c)) {
            while (i < n && isWordChar(script[i]))
                ++i;
            lastWord = script.mid(start, i - start);
        } else if (c == QLatin1Char(';')) {
            // In a trigger "... SET a = 1; END;" the first semicolon follows the word 1 and is
            // kept; the second follows END and closes the statement.
            const bool inTrigger = triggerStart.match(code).hasMatch();
            if (!inTrigger || lastWord.compare(QLatin1String("END"), Qt::CaseInsensitive) == 0) {
                flush();
                ++i;
                continue;
            }
            ++i;
        } else {
            ++i;
            if (!c.isSpace())
                lastWord.clear();
        }
        current += script.mid(start, i - start);
        code += script.mid(start, i - start);
    }
    // The last statement may lack its semicolon.
    flush();
    return out;
}

namespace {

// Which statement failed, in one line: an administrator reads the server's message, not the
// script (the label names the file).
QString firstLine(const QString& statement) {
    for (const QString& line : statement.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1String("--")))
            continue;
        return t.size() > 100 ? t.left(100) + QStringLiteral("...") : t;
    }
    return {};
}

} // namespace

void runScript(QSqlDatabase db, const QString& script, const QString& label) {
    for (const QString& statement : splitStatements(script)) {
        QSqlQuery q(db);
        if (q.exec(statement))
            continue;
        const QSqlError e = q.lastError();
        const QString server = e.databaseText().trimmed();
        throw db::DbError(
            QStringLiteral("%1: %2\n(na instrução: %3)")
                .arg(label, server.isEmpty() ? e.text() : server, firstLine(statement)));
    }
}

} // namespace zenta::schema
