/*
 * Turns one Oracle statement text into zero or more statements for SQLite or PostgreSQL. The text
 * is cut into tokens that join back into the same text, so whatever is not rewritten comes out as
 * it was written. translate() picks a path by the first significant token: SET ROLE, a BEGIN block
 * split into calls, or a plain statement. What is to run goes through Rewriter, which writes the
 * text and collects the placeholder names in step with the question marks.
 */
#include "Dialect.h"

#include "DbError.h"

#include <QSet>

namespace zenta::db {

namespace {

// Space and Comment stay in the list so that the layout survives; lookahead steps over them. Punct
// also takes any character no other branch of tokenize() claims.
enum class Kind { Space, Comment, String, QuotedIdent, Word, Number, Placeholder, Punct };

struct Token {
    Kind kind;
    QString text;
    // Matches unquoted words alone, so a quoted "ROWNUM" or the text 'ROWNUM' is not taken for the
    // keyword.
    bool is(const char* word) const {
        return kind == Kind::Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isPunct(const char* p) const { return kind == Kind::Punct && text == QLatin1String(p); }
    bool significant() const { return kind != Kind::Space && kind != Kind::Comment; }
};

bool isWordStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
// $ and # may stand inside a name but not begin it. Placeholder names use this test from their
// first character, so :1 is a placeholder.
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           c == QLatin1Char('#');
}

// [[noreturn]] lets callers index tokens right after a failed check without an else.
[[noreturn]] void unsupported(const QString& form) {
    throw DbError(QStringLiteral("Forma SQL do Oracle não suportada: %1. Escreva a instrução com "
                                 "junções ANSI, funções de janela ou várias instruções.")
                      .arg(form));
}

// Each branch moves i past at least one character and pushes the range from start to i, so the
// loop ends and no character is lost. Literals and comments are taken whole, which is why a :name
// or a parenthesis inside them has no effect later.
QList<Token> tokenize(const QString& s) {
    QList<Token> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto push = [&](Kind k, qsizetype from, qsizetype to) {
        out.append({k, s.mid(from, to - from)});
    };
    while (i < n) {
        const QChar c = s[i];
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace())
                ++i;
            push(Kind::Space, start, i);
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
            push(Kind::Comment, start, i);
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            push(Kind::Comment, start, i);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside is part of the literal.
            ++i;
            // c is the quote that opened the literal, so the other kind may stand inside. Without
            // a closing quote the literal takes the rest of the text.
            while (i < n) {
                if (s[i] == c) {
                    if (i + 1 < n && s[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(c == QLatin1Char('\'') ? Kind::String : Kind::QuotedIdent, start, i);
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(s[i]))
                ++i;
            push(Kind::Word, start, i);
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            // Exponents are not read here: 1e5 becomes Number 1 and Word e5, which are written
            // back side by side.
            while (i < n && (s[i].isDigit() || s[i] == QLatin1Char('.')))
                ++i;
            push(Kind::Number, start, i);
        } else if (c == QLatin1Char(':')) {
            // The longest mark is tried first; split into "::" and "=", it would miss the rewrite
            // to ":=".
            if (s.mid(i, 3) == QLatin1String("::=")) {
                i += 3;
                push(Kind::Punct, start, i);
            } else if (i + 1 < n && s[i + 1] == QLatin1Char(':')) {
                i += 2; // a cast written by hand
                push(Kind::Punct, start, i);
            } else if (i + 1 < n && (isWordChar(s[i + 1]))) {
                ++i;
                while (i < n && isWordChar(s[i]))
                    ++i;
                push(Kind::Placeholder, start, i);
            } else if (i + 1 < n && s[i + 1] == QLatin1Char('=')) {
                i += 2;
                push(Kind::Punct, start, i);
            } else {
                ++i;
                push(Kind::Punct, start, i);
            }
        } else if (c == QLatin1Char('|') && i + 1 < n && s[i + 1] == QLatin1Char('|')) {
            i += 2;
            push(Kind::Punct, start, i);
        } else {
            ++i;
            push(Kind::Punct, start, i);
        }
    }
    return out;
}

// Index of the next significant token at or after `i`, or -1.
qsizetype nextSig(const QList<Token>& t, qsizetype i) {
    for (; i < t.size(); ++i)
        if (t[i].significant())
            return i;
    return -1;
}
// Starts strictly before i, unlike nextSig(), which tests i itself. Passing t.size() therefore
// finds the last significant token.
qsizetype prevSig(const QList<Token>& t, qsizetype i) {
    for (--i; i >= 0; --i)
        if (t[i].significant())
            return i;
    return -1;
}

// Lookahead uses significant tokens, so "( + )" with spaces is caught too. ROWNUM is refused
// wherever it stands as an unquoted word; DECODE needs a following parenthesis and CONNECT a
// following BY, so columns with those names pass.
void rejectUnsupported(const QList<Token>& t) {
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (!t[i].significant())
            continue;
        const qsizetype n1 = nextSig(t, i + 1);
        const qsizetype n2 = n1 < 0 ? -1 : nextSig(t, n1 + 1);
        if (t[i].isPunct("(") && n1 >= 0 && t[n1].isPunct("+") && n2 >= 0 && t[n2].isPunct(")"))
            unsupported(QStringLiteral("(+)"));
        if (t[i].is("ROWNUM"))
            unsupported(QStringLiteral("ROWNUM"));
        if (t[i].is("DECODE") && n1 >= 0 && t[n1].isPunct("("))
            unsupported(QStringLiteral("DECODE"));
        if (t[i].is("CONNECT") && n1 >= 0 && t[n1].is("BY"))
            unsupported(QStringLiteral("CONNECT BY"));
    }
}

// Oracle functions whose engine namesakes behave differently: our own versions with
// Oracle semantics exist on both engines under the ora_ prefix.
const QSet<QString>& oracleFunctions() {
    // Kept in lower case because rewriteWord() lowers a word before looking it up.
    static const QSet<QString> names{QStringLiteral("trunc"),   QStringLiteral("add_months"),
                                     QStringLiteral("to_char"), QStringLiteral("rpad"),
                                     QStringLiteral("lpad"),    QStringLiteral("substr"),
                                     QStringLiteral("instr")};
    return names;
}

// Words after which "schema.name (" is a table with a column list, not a function call.
bool introducesTable(const Token& t) {
    // Without this test INSERT INTO s.t (a) would become INSERT INTO s__t (a) on SQLite. ON is
    // here for CREATE INDEX i ON s.t (c).
    return t.is("INTO") || t.is("TABLE") || t.is("REFERENCES") || t.is("ON") || t.is("UPDATE") ||
           t.is("FROM") || t.is("JOIN") || t.is("INDEX");
}

// Holds no state between statements, so one object serves all calls of a block. It keeps a
// reference to the bound values, which must outlive it.
class Rewriter {
public:
    Rewriter(Engine engine, const QHash<QString, QVariant>& bound)
        : m_engine(engine), m_bound(bound) {}

    TranslatedStatement rewrite(const QList<Token>& t) {
        TranslatedStatement out;
        QString& sql = out.text;
        for (qsizetype i = 0; i < t.size(); ++i) {
            const Token& tok = t[i];
            switch (tok.kind) {
            case Kind::Placeholder: {
                // The name is lowered, so :Id and :ID are one parameter, and the keys of the bound
                // values must be in lower case to be found.
                const QString name = tok.text.mid(1).toLower();
                out.parameterNames.append(name);
                sql += QLatin1Char('?');
                if (m_engine == Engine::PostgreSQL) {
                    // A name missing from the map yields an invalid QVariant and so no cast. An
                    // int bound to :id gives ?::numeric.
                    const QString cast = postgresCastFor(m_bound.value(name));
                    if (!cast.isEmpty())
                        sql += QStringLiteral("::") + cast;
                }
                break;
            }
            case Kind::Punct:
                sql += tok.isPunct("::=") ? QStringLiteral(":=") : tok.text;
                break;
            case Kind::Word:
                // May use up several tokens; the loop's ++i then moves past the last of them.
                i = rewriteWord(t, i, sql);
                break;
            default:
                sql += tok.text;
            }
        }
        return out;
    }

private:
    // Rewrites the word (or dotted name) starting at i; returns the index of its last token.
    qsizetype rewriteWord(const QList<Token>& t, qsizetype i, QString& sql) {
        // Gather a dotted name: word (. word)*
        QStringList parts{t[i].text};
        qsizetype last = i;
        // The parts must touch their dots; a space ends the name.
        while (last + 2 < t.size() && t[last + 1].isPunct(".") && t[last + 2].kind == Kind::Word) {
            parts.append(t[last + 2].text);
            last += 2;
        }
        const qsizetype after = nextSig(t, last + 1);
        const bool call = after >= 0 && t[after].isPunct("(");
        const qsizetype before = prevSig(t, i);
        const bool afterDot = before >= 0 && t[before].isPunct(".");
        if (afterDot) { // part of something we do not rewrite, e.g. "x".y
            sql += t[i].text;
            return i;
        }

        const QString lastPart = parts.last().toLower();
        if (parts.size() >= 2 &&
            (lastPart == QLatin1String("nextval") || lastPart == QLatin1String("currval"))) {
            // s.seq_x.NEXTVAL becomes nextval('s.seq_x').
            const QString seq = parts.mid(0, parts.size() - 1).join(QLatin1Char('.')).toLower();
            sql += lastPart + QStringLiteral("('") + seq + QStringLiteral("')");
            return last;
        }
        // s.pkg_x.total becomes s__pkg_x__total() on SQLite and s.pkg_x__total() on PostgreSQL.
        // Oracle lets a call without arguments drop its parentheses, so they are added when
        // missing; otherwise they come from the tokens that follow, which rewrite() handles in
        // turn.
        if (parts.size() == 3 && parts[1].startsWith(QLatin1String("pkg_"), Qt::CaseInsensitive)) {
            sql += functionName(parts);
            if (!call)
                sql += QStringLiteral("()");
            return last;
        }
        if (parts.size() == 2 && call && !(before >= 0 && introducesTable(t[before]))) {
            sql += functionName(parts);
            return last;
        }
        // Columns and tables keep their written case, including two-part names after INTO, ON and
        // the like.
        if (parts.size() > 1) {
            sql += parts.join(QLatin1Char('.'));
            return last;
        }

        const Token& w = t[i];
        const QString lower = w.text.toLower();
        // Oracle writes SYSDATE and USER without parentheses, so a text that already says
        // sysdate() does not get a second pair.
        if (w.is("SYSDATE") && !call) {
            sql += QStringLiteral("sysdate()");
        } else if (w.is("USER") && !call) {
            sql += QStringLiteral("current_db_user()");
        } else if (w.is("NVL") && call) {
            sql += QStringLiteral("coalesce");
        } else if (call && oracleFunctions().contains(lower)) {
            // The parenthesis is required, so a column named instr stays as it is.
            sql += QStringLiteral("ora_") + lower;
        } else if (w.is("FROM") && after >= 0 && t[after].is("DUAL") &&
                   !(after + 1 < t.size() && t[after + 1].isPunct("."))) {
            // Nothing was added to sql, so returning `after` drops both words and the space
            // between them. The dot test keeps FROM dual.t, where DUAL is a schema.
            return after; // FROM DUAL: both engines select without a table
        } else if (w.is("DELETE") && !(after >= 0 && t[after].is("FROM"))) {
            sql += w.text + QStringLiteral(" FROM");
        } else {
            sql += w.text;
        }
        return i;
    }

    // SQLite function names have no schema, so the whole path becomes one name. PostgreSQL has
    // schemas but no packages, so only the package and function are joined. Lower case agrees with
    // how PostgreSQL folds unquoted names.
    QString functionName(const QStringList& parts) const {
        const QString sep = QStringLiteral("__");
        if (m_engine == Engine::SQLite)
            return parts.join(sep).toLower();
        if (parts.size() == 3)
            return (parts[0] + QLatin1Char('.') + parts[1] + sep + parts[2]).toLower();
        return parts.join(QLatin1Char('.')).toLower();
    }

    Engine m_engine;
    const QHash<QString, QVariant>& m_bound;
};

// "BEGIN a.b(...); c.d; END;" — only procedure calls. Returns each call's tokens, or throws.
QList<QList<Token>> splitCallBlock(const QList<Token>& t, qsizetype begin) {
    // At each turn i stands on the first token of a call or on END. BEGIN END; gives an empty
    // list.
    QList<QList<Token>> calls;
    qsizetype i = nextSig(t, begin + 1);
    while (true) {
        if (i < 0)
            unsupported(QStringLiteral("bloco PL/SQL sem END"));
        if (t[i].is("END")) {
            const qsizetype semi = nextSig(t, i + 1);
            const qsizetype rest = semi < 0 ? -1 : nextSig(t, semi + 1);
            if (semi >= 0 && t[semi].isPunct(";") && (rest < 0 || t[rest].isPunct("/")))
                return calls;
            unsupported(QStringLiteral("bloco PL/SQL"));
        }
        // A call: dotted name, optional balanced argument list, then ";".
        QList<Token> call;
        // Refused up front, because IF (x) would otherwise start like a call.
        if (t[i].kind != Kind::Word || t[i].is("BEGIN") || t[i].is("DECLARE") || t[i].is("IF") ||
            t[i].is("DELETE") || t[i].is("INSERT") || t[i].is("UPDATE") || t[i].is("SELECT") ||
            t[i].is("EXCEPTION") || t[i].is("RAISE") || t[i].is("NULL"))
            unsupported(QStringLiteral("bloco PL/SQL"));
        qsizetype j = i;
        call.append(t[j]);
        while (j + 2 < t.size() && t[j + 1].isPunct(".") && t[j + 2].kind == Kind::Word) {
            call.append(t[j + 1]);
            call.append(t[j + 2]);
            j += 2;
        }
        qsizetype k = nextSig(t, j + 1);
        if (k >= 0 && t[k].isPunct("(")) {
            int depth = 0;
            // Finds the outer closing parenthesis: in a.b(f(1), 2) depth goes 1, 2, 1, 0. If the
            // tokens run out first, depth stays above 0 and the block is refused.
            for (; k < t.size(); ++k) {
                call.append(t[k]);
                if (t[k].isPunct("("))
                    ++depth;
                else if (t[k].isPunct(")") && --depth == 0)
                    break;
            }
            if (depth != 0)
                unsupported(QStringLiteral("bloco PL/SQL"));
            k = nextSig(t, k + 1);
        } else {
            // The added pair makes rewriteWord() see a call, so a two-part c.d becomes a function
            // name too and a pkg_ name gets no second pair.
            call.append({Kind::Punct, QStringLiteral("(")});
            call.append({Kind::Punct, QStringLiteral(")")});
        }
        // An assignment such as x := 1; fails here, since := and not ; follows the name.
        if (k < 0 || !t[k].isPunct(";"))
            unsupported(QStringLiteral("bloco PL/SQL"));
        // Each procedure runs as a function in its own SELECT. introducesTable() does not list
        // SELECT, so the name is rewritten as a call.
        QList<Token> statement{{Kind::Word, QStringLiteral("SELECT")},
                               {Kind::Space, QStringLiteral(" ")}};
        statement.append(call);
        calls.append(statement);
        i = nextSig(t, k + 1);
    }
}

} // namespace

// Texts stay untyped: PostgreSQL then reads them as the type the context asks for, as Oracle
// converts a text compared with a number.
QString postgresCastFor(const QVariant& value) {
    // The type decides, not the content, so a typed null still gets its cast. A QDate becomes a
    // timestamp too, since an Oracle DATE holds a time of day.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return QStringLiteral("numeric");
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return QStringLiteral("timestamp");
    case QMetaType::Bool:
        return QStringLiteral("boolean");
    case QMetaType::QByteArray:
        return QStringLiteral("bytea");
    default:
        return {};
    }
}

QList<TranslatedStatement> translate(const QString& oracleText, Engine engine,
                                     const QHash<QString, QVariant>& boundValues) {
    const QList<Token> tokens = tokenize(oracleText);
    const qsizetype first = nextSig(tokens, 0);
    // Text made of spaces and comments alone counts as empty.
    if (first < 0)
        throw DbError(QStringLiteral("Instrução SQL vazia."));
    Rewriter rewriter(engine, boundValues);
    QList<TranslatedStatement> out;
    const Token& head = tokens[first];

    // Comes before rejectUnsupported(), so the words after IDENTIFIED BY are not searched for
    // refused forms. Any other SET goes on as a plain statement.
    if (head.is("SET")) {
        const qsizetype role = nextSig(tokens, first + 1);
        if (role >= 0 && tokens[role].is("ROLE")) {
            // Callers must accept an empty list as a valid result.
            if (engine == Engine::SQLite)
                return out; // no roles: nothing to run
            // PostgreSQL roles take no password: the statement ends before IDENTIFIED BY.
            QList<Token> kept;
            for (qsizetype i = first; i < tokens.size() && !tokens[i].is("IDENTIFIED"); ++i)
                kept.append(tokens[i]);
            out.append(rewriter.rewrite(kept));
            return out;
        }
    }
    rejectUnsupported(tokens);
    if (head.is("DECLARE"))
        unsupported(QStringLiteral("bloco PL/SQL"));
    if (head.is("BEGIN")) {
        // splitCallBlock() checks the whole block before the first call is rewritten. Each call
        // gets its own list of names.
        for (const QList<Token>& call : splitCallBlock(tokens, first))
            out.append(rewriter.rewrite(call));
        return out;
    }
    // A trailing ";" or "/" is the client's terminator, not part of the statement.
    QList<Token> body = tokens;
    // Cuts from the terminator to the end, comments after it included, then looks again: "SELECT
    // 1;" with a / on the next line loses the / and then the ;. Blocks have returned by now, as
    // splitCallBlock() needs their semicolons.
    for (qsizetype last = prevSig(body, body.size());
         last >= 0 && (body[last].isPunct(";") || body[last].isPunct("/"));
         last = prevSig(body, body.size()))
        body.remove(last, body.size() - last);
    out.append(rewriter.rewrite(body));
    return out;
}

} // namespace zenta::db
