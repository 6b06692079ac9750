// The dialect's functions give the same results on both engines: every statement below is
// written as the system's Oracle text, goes through the translation and runs on SQLite and on
// PostgreSQL, and must give the expected value on each.

#include "DbFixture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "schema/Schema.h"

#include <QDateTime>
#include <QSqlQuery>
#include <cmath>

using namespace zenta;
using db::DbError;
using db::Query;

namespace {

// The doubled quotes are SQL escapes: TO_CHAR receives NLS_NUMERIC_CHARACTERS=',.', which makes
// the comma the decimal sign (D) and the point the group sign (G).
const QString kNls = QStringLiteral("'NLS_NUMERIC_CHARACTERS='',.'''");
// The last day of January in a leap year, in the afternoon, so that month ends, 29 February and
// the 12-hour clock all show in the results.
const QDateTime kDate(QDate(2024, 1, 31), QTime(14, 35, 7));

// One expression with its expected value. runCases() puts SELECT before it and V FROM DUAL after
// it, so sql must be a single expression without an alias.
struct Case {
    QString sql; // selects one column V
    QVariant expected;
    QHash<QString, QVariant> binds = {};
};

// Compares to the whole second; milliseconds are left out.
QString dateText(const QVariant& v) {
    return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Compares by the expected value's kind: null, text (exact), number, date-time.
void expectValue(const QVariant& actual, const QVariant& expected) {
    // Null is tested first, as a null without a type would otherwise end in the number branch.
    // Oracle treats an empty string as null, hence SUBSTR('abcdef', 7) expects null and not an
    // empty text.
    if (expected.isNull()) {
        EXPECT_TRUE(actual.isNull()) << "got " << actual.toString().toStdString();
    } else if (expected.metaType().id() == QMetaType::QString) {
        EXPECT_EQ(actual.toString(), expected.toString());
    } else if (expected.metaType().id() == QMetaType::QDateTime) {
        EXPECT_EQ(dateText(actual), dateText(expected));
    } else {
        bool ok = false;
        const double value = actual.toDouble(&ok);
        EXPECT_TRUE(ok) << "not a number: " << actual.toString().toStdString();
        EXPECT_NEAR(value, expected.toDouble(), 1e-9);
    }
}

// Returns the first column of the first row. Without a row it records a failure and returns a null
// value, so the test goes on; a DbError is left to the caller.
QVariant select(const QString& sql, const QHash<QString, QVariant>& binds = {}) {
    Query q;
    q.add(sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    EXPECT_FALSE(q.eof());
    return q.eof() ? QVariant() : q.value(0);
}

// Takes statements without a result set, such as inserts and BEGIN ... END blocks. A DbError
// passes through, which ErrorMessagesBecomeOperatorTexts uses to get the engine's own text.
void exec(const QString& sql, const QHash<QString, QVariant>& binds = {}) {
    Query q;
    q.add(sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
}

void runCases(const QList<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        // The error is recorded for its own case and the loop goes on, so one failing expression
        // does not hide the results of those after it.
        try {
            expectValue(
                select(QStringLiteral("SELECT ") + c.sql + QStringLiteral(" V FROM DUAL"), c.binds),
                c.expected);
        } catch (const DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    }
}

// Gives a variant that holds a QString, which is what makes expectValue() compare exactly, blanks
// included.
QVariant text(const char* s) {
    return QString::fromUtf8(s);
}
const QVariant null;

} // namespace

class DbFunctions : public test::DbTest {};

// SUBSTR takes position 0 as 1, counts a negative one from the end and cuts fractions off: from -3
// with length 2, 'abcdef' gives 'de', and 2.9 with 2.9 counts as 2 and 2, giving 'bc'. A start
// beyond either end or a length of 0 gives null, while a length that runs past the end gives what
// is there.
TEST_P(DbFunctions, TextFunctionsFollowOracle) {
    // A negative start makes INSTR search backwards: -2 in 'abcabcabc' is position 8, where the
    // first 'bc' is found, so the second is at 5. Matches may overlap, so the second 'aa' in
    // 'aaaa' is at 2. Positions count characters: 'ú' is at 10 in 'pão de açúcar', where UTF-8
    // bytes would give 12. RPAD and LPAD both keep the left part when they shorten a text.
    runCases({
        {"SUBSTR('abcdef', 0, 2)", text("ab")},
        {"SUBSTR('abcdef', 1, 2)", text("ab")},
        {"SUBSTR('abcdef', -3)", text("def")},
        {"SUBSTR('abcdef', -3, 2)", text("de")},
        {"SUBSTR('abcdef', 2.9, 2.9)", text("bc")},
        {"SUBSTR('abcdef', 7)", null},
        {"SUBSTR('abcdef', -7)", null},
        {"SUBSTR('abcdef', 2, 0)", null},
        {"SUBSTR('açúcar', 2, 3)", text("çúc")},
        {"SUBSTR(:t, 1, 2)", null, {{"t", QString()}}},
        // Whole positions from 1, as the statements write them, on either side of the end.
        {"SUBSTR('abcdef', 5, 10)", text("ef")},
        {"SUBSTR('abcdef', 7, 2)", null},
        {"SUBSTR('abcdef', 6, 1)", text("f")},
        {"SUBSTR(:t, :p, :n)",
         text("ERROR_0008"),
         {{"t", QStringLiteral("ERROR_0008: x")}, {"p", 1}, {"n", 10}}},
        {"SUBSTR(:t, :p, :n)", text("c"), {{"t", QStringLiteral("abc")}, {"p", -1}, {"n", 5}}},
        {"INSTR('abcabcabc', 'bc')", 2},
        {"INSTR('abcabcabc', 'bc', 3)", 5},
        {"INSTR('abcabcabc', 'bc', 1, 3)", 8},
        {"INSTR('abcabcabc', 'bc', -1)", 8},
        {"INSTR('abcabcabc', 'bc', -2, 2)", 5},
        {"INSTR('aaaa', 'aa', 1, 2)", 2},
        {"INSTR('abc', 'z')", 0},
        {"INSTR('abc', 'b', 0)", 0},
        {"INSTR('pão de açúcar', 'ú')", 10},
        {"RPAD('ab', 5) || '|'", text("ab   |")},
        {"RPAD('ab', 5, 'xy')", text("abxyx")},
        {"LPAD('7', 5, '0')", text("00007")},
        {"LPAD('ab', 5, 'xy')", text("xyxab")},
        {"LPAD('abcdef', 3)", text("abc")},
        {"RPAD('abcdef', 3)", text("abc")},
        {"RPAD('abc', 0)", null},
        {"NVL(:t, 'x')", text("x"), {{"t", QVariant(QMetaType::fromType<QString>())}}},
        {"CHR(65) || CHR(231)", text("Aç")},
        {"LENGTH('a' || CHR(13) || 'b')", 3},
        {"INSTR('a' || CHR(13), CHR(13))", 2},
    });
}

TEST_P(DbFunctions, InstrRejectsAnOccurrenceBelowOne) {
    // Occurrence 0 is an error, unlike start position 0, which gives 0 in the cases above.
    EXPECT_THROW(select(QStringLiteral("SELECT INSTR('abc', 'b', 1, 0) V FROM DUAL")), DbError);
}

// TRUNC cuts toward zero while TO_CHAR rounds, so 2.675 gives 2.67 with TRUNC and 2.68 with the
// mask FM9.99. The double nearest to 2.675 lies slightly below it, so rounding must start from the
// decimal form; working on the binary value would give 2.67. Without a mask, TO_CHAR drops the
// zero before the point: 0.5 becomes .5.
TEST_P(DbFunctions, NumbersTruncateAndFormatAsOracleDoes) {
    // A mask keeps one place for the sign, so 12 under eight zeros takes nine characters; FM
    // removes that place and the padding. From the first 0 on, zeros are written: 5 under 9099
    // gives two blanks and 005. With FM a 9 after the point drops trailing zeros and a 0 keeps
    // them, hence "1." and "0.300". A value that does not fit fills the whole width with #:
    // 999.996 rounds to 1000.00, too long for 999.99, and gives seven.
    runCases({
        {"TRUNC(12.789)", 12},
        {"TRUNC(12.789, 2)", 12.78},
        {"TRUNC(-12.789, 1)", -12.7},
        {"TRUNC(1789, -2)", 1700},
        {"TRUNC(:n, 2)", 2.67, {{"n", 2.675}}},
        {"TO_CHAR(1234.5)", text("1234.5")},
        {"TO_CHAR(0.5)", text(".5")},
        {"TO_CHAR(-0.5)", text("-.5")},
        {"TO_CHAR(:n)", text("7"), {{"n", 7.0}}},
        {"TO_CHAR(:n)", text(".1"), {{"n", 0.1}}},
        {"TO_CHAR(1234.5, '9999.99')", text(" 1234.50")},
        {"TO_CHAR(1234.5, '9,999.99')", text(" 1,234.50")},
        {"TO_CHAR(-1234.5, '9,999.99')", text("-1,234.50")},
        {"TO_CHAR(0.5, '9.99')", text("  .50")},
        {"TO_CHAR(-0.5, '90.99')", text(" -0.50")},
        {"TO_CHAR(0, '999')", text("   0")},
        {"TO_CHAR(0, 'FM9.99')", text("0.")},
        {"TO_CHAR(5, '9099')", text("  005")},
        {"TO_CHAR(12, '00000000')", text(" 00000012")},
        {"TO_CHAR(12, 'FM00000000')", text("00000012")},
        {"TO_CHAR(1.5, 'FM990.99')", text("1.5")},
        {"TO_CHAR(1, 'FM990.99')", text("1.")},
        {"TO_CHAR(12345, '999')", text("####")},
        {"TO_CHAR(999.996, '999.99')", text("#######")},
        {"TO_CHAR(123, '9999.')", text("  123.")},
        {"TO_CHAR(1234.5, 'S9999.99')", text("+1234.50")},
        {"TO_CHAR(-1234.5, '9999.99S')", text("1234.50-")},
        {"TO_CHAR(-1234.5, 'FM9999.99MI')", text("1234.5-")},
        {"TO_CHAR(:n, 'FM9.99')", text("2.68"), {{"n", 2.675}}},
        {"TO_CHAR(:n, 'FM99999990D000')", text("0.300"), {{"n", 0.1 + 0.2}}},
        {"TO_CHAR(1234.5, '9G999D99', " + kNls + ")", text(" 1.234,50")},
        {"TO_CHAR(:n, 'FM999G999G990D00', " + kNls + ")",
         text("1.234.567,89"),
         {{"n", 1234567.891}}},
        {"TRIM(TO_CHAR(:n, '999999990D000', " + kNls + "))", text("12,345"), {{"n", 12.345}}},
        {"TO_CHAR(1234.5, '9G999D99')", text(" 1,234.50")},
        {"TO_CHAR(:t, 'FM990D0', " + kNls + ")", text("3,5"), {{"t", QStringLiteral("3.5")}}},
    });
}

TEST_P(DbFunctions, BadNumberMaskFails) {
    // Both masks must fail instead of giving a partial text: the first has an X among the digits,
    // the second is a date mask on a number.
    EXPECT_THROW(select(QStringLiteral("SELECT TO_CHAR(12, '99X9') V FROM DUAL")), DbError);
    EXPECT_THROW(select(QStringLiteral("SELECT TO_CHAR(12, 'DD/MM') V FROM DUAL")), DbError);
}

// ADD_MONTHS keeps the time and the day, with two exceptions. A day that the target month lacks
// becomes its last day, so 31 January 2024 plus 1 gives 29 February. The last day of a month goes
// to the last day of the target, so 28 February 2023 plus 1 gives 31 March, while 28 January, not
// a last day, stays on the 28th. Fractions of a month are cut off: 13.7 counts as 13.
TEST_P(DbFunctions, DatesTruncateAddMonthsAndFormatAsOracleDoes) {
    const QHash<QString, QVariant> d{{"d", kDate}};
    // The time defaults to midnight, which is what TRUNC leaves of a date.
    auto at = [](int y, int m, int day, int h = 0, int mi = 0, int s = 0) {
        return QVariant(QDateTime(QDate(y, m, day), QTime(h, mi, s)));
    };
    // Month names are padded to nine characters, so "January" gets two blanks before the one in
    // the mask. FM switches padding and leading zeros off, and a second FM switches them on again.
    // The element's own case decides that of the result: DAY, Day and month give WEDNESDAY,
    // Wednesday and january. D counts from Sunday as 1, so Wednesday is 4. SSSSS is the second of
    // the day: 14 * 3600 + 35 * 60 + 7 = 52507. Text in double quotes is copied.
    runCases({
        {"TRUNC(:d)", at(2024, 1, 31), d},
        {"TRUNC(:d, 'MM')", at(2024, 1, 1), d},
        {"TRUNC(:d, 'YYYY')", at(2024, 1, 1), d},
        {"TRUNC(:d, 'HH24')", at(2024, 1, 31, 14), d},
        {"ADD_MONTHS(:d, 1)", at(2024, 2, 29, 14, 35, 7), d},
        {"ADD_MONTHS(:d, -2)", at(2023, 11, 30, 14, 35, 7), d},
        {"ADD_MONTHS(:d, 13.7)", at(2025, 2, 28, 14, 35, 7), d},
        {"ADD_MONTHS(:d, 1)", at(2023, 3, 31), {{"d", at(2023, 2, 28)}}},
        {"ADD_MONTHS(:d, 1)", at(2023, 2, 28), {{"d", at(2023, 1, 28)}}},
        {"ADD_MONTHS(:d, 12)", at(2025, 2, 28), {{"d", at(2024, 2, 29)}}},
        {"TO_CHAR(:d, 'DD/MM/YYYY HH24:MI:SS')", text("31/01/2024 14:35:07"), d},
        {"TO_CHAR(:d)", text("31/01/2024 14:35:07"), d},
        {"TO_CHAR(:d, 'FMDD/MM/YY HH:MI AM')", text("31/1/24 2:35 PM"), d},
        {"TO_CHAR(:d, 'Dy, DD \"de\" Month YYYY')", text("Wed, 31 de January   2024"), d},
        {"TO_CHAR(:d, 'DAY|MON|month|dy')", text("WEDNESDAY|JAN|january  |wed"), d},
        {"TO_CHAR(:d, 'DDD D Q WW J')", text("031 4 1 05 2460341"), d},
        {"TO_CHAR(:d, 'hh12 a.m. SSSSS')", text("02 p.m. 52507"), d},
        {"TO_CHAR(:d, 'Am Mon Day')", text("PM Jan Wednesday"), d},
        {"TO_CHAR(TRUNC(:d), 'HH24:MI:SS')", text("00:00:00"), d},
        {"TO_CHAR(:d, 'YYYYMMDD')", text("20240131"), d},
        {"TO_CHAR(:d, 'FMYYYY-MM-DD FMHH24')", text("2024-1-31 14"), d},
    });
}

TEST_P(DbFunctions, ServerClockAndUser) {
    const QVariant now = select(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    // Five seconds allow for the running time and for clocks that differ a little; a time in UTC
    // would fail wherever the local zone differs from it.
    EXPECT_LE(std::abs(now.toDateTime().secsTo(QDateTime::currentDateTime())), 5);
    // An Oracle DATE has no fractions of a second.
    EXPECT_EQ(now.toDateTime().time().msec(), 0);
    EXPECT_EQ(select(QStringLiteral("SELECT TRUNC(SYSDATE) V FROM DUAL")).toDateTime(),
              QDate::currentDate().startOfDay());

    const QString user = select(QStringLiteral("select user \"USER\" from dual")).toString();
    // SQLite has no login, so for both engines only a name in capitals is required; on PostgreSQL
    // it must also be the user of the settings.
    EXPECT_FALSE(user.isEmpty());
    EXPECT_EQ(user, user.toUpper());
    if (engine() == db::Engine::PostgreSQL) {
        EXPECT_EQ(user, settings().user.toUpper());
    }
}

// NVL itself: the translation writes coalesce, so call the engines' nvl directly.
TEST_P(DbFunctions, NvlExistsOnBothEngines) {
    QSqlQuery q(database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT nvl(NULL, 3), nvl(2, 3), nvl('a', 'b')")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 3);
    EXPECT_EQ(q.value(1).toInt(), 2);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("a"));
}

TEST_P(DbFunctions, SequencesIncrementAndNeverHandOutAValueTwice) {
    // The 5 is the first value that NEXTVAL gives, not the last one used.
    schema::createSequence(database(), QStringLiteral("zenta.sq_teste"), 5);
    const QString next = QStringLiteral("SELECT zenta.sq_teste.NEXTVAL SEQUENCIAL FROM DUAL");
    EXPECT_EQ(select(next).toLongLong(), 5);
    EXPECT_EQ(select(next).toLongLong(), 6);
    // CURRVAL repeats this session's last value and uses up none. The name in capitals must reach
    // the same sequence as the one in small letters.
    EXPECT_EQ(select(QStringLiteral("SELECT ZENTA.SQ_TESTE.CURRVAL V FROM DUAL")).toLongLong(), 6);
    {
        // The block ends without commit(), so the work is rolled back. A counter kept inside the
        // caller's transaction would go back with it and give 7 again.
        db::Transaction tx(database());
        EXPECT_EQ(select(next).toLongLong(), 7);
    } // rolled back: 7 stays used
    EXPECT_EQ(select(next).toLongLong(), 8);

    // A second connection shares the sequence.
    {
        // The block destroys the query and the handle before removeDatabase(), which needs both
        // gone.
        QSqlDatabase other = db::openConnection(settings(), QStringLiteral("seq-other"));
        Query q(other);
        q.add(next);
        q.open();
        EXPECT_EQ(q.value(0).toLongLong(), 9);
        q.close();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("seq-other"));

    // Creating it again keeps its value.
    schema::createSequence(database(), QStringLiteral("zenta.sq_teste"), 5);
    // The second createSequence() left the counter alone; starting again at 5 would hand out
    // numbers already in use.
    EXPECT_EQ(select(next).toLongLong(), 10);
}

TEST_P(DbFunctions, UnknownSequenceFails) {
    try {
        select(QStringLiteral("SELECT zenta.sq_nao_existe.NEXTVAL V FROM DUAL"));
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        // The message must name the sequence on both engines, which EXPECT_THROW could not check.
        EXPECT_TRUE(e.message().contains(QLatin1String("sq_nao_existe"))) << e.what();
    }
}

TEST_P(DbFunctions, CompanyIsKeptPerSession) {
    const QString get = QStringLiteral("select ZENTA.PKG_ZENTA.Get_Empresa EMPRESA from dual");
    // In a new session the getter must give null, not fail or answer 0.
    EXPECT_TRUE(select(get).isNull());
    // This call only has to run without an error; the test checks nothing of its effect.
    exec(QStringLiteral("BEGIN ZENTA.SET_NLS_PARAMETERS; END;"));
    // The company is bound as a double here and as an int further down; both must read back as the
    // same whole number.
    exec(QStringLiteral("BEGIN ZENTA.PKG_ZENTA.SET_EMPRESA(:empresa); END;"), {{"empresa", 7.0}});
    EXPECT_EQ(select(get).toInt(), 7);
    exec(QStringLiteral("BEGIN ZENTA.PKG_ZENTA.SET_EMPRESA(:empresa); END;"), {{"empresa", 12}});
    EXPECT_EQ(select(get).toInt(), 12);

    // Another connection is another session.
    {
        // The first session holds 12 at this point, so a company kept in a shared table would show
        // up here.
        QSqlDatabase other = db::openConnection(settings(), QStringLiteral("empresa-other"));
        Query q(other);
        q.add(get);
        q.open();
        EXPECT_TRUE(q.value(0).isNull());
        q.close();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("empresa-other"));
}

TEST_P(DbFunctions, ErrorMessagesBecomeOperatorTexts) {
    // The placeholder's name is the digit 1, so message() binds it under "1".
    const QString translate =
        QStringLiteral("select zenta.pkg_erro.mensagem_erro(:1) mensagem from dual");
    auto message = [&](const QString& technical) {
        return select(translate, {{"1", technical}}).toString();
    };

    // The engine's own text of a real unique-key violation.
    const QString insert = QStringLiteral(
        "INSERT INTO ZENTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'A')");
    // This insert creates the row; the same statement, run again below, breaks the key and gives
    // the text to translate.
    exec(insert);
    QString technical;
    try {
        exec(insert);
    } catch (const DbError& e) {
        technical = e.message();
    }
    // An empty text means that the second insert raised no error, and the test stops before it
    // translates nothing.
    ASSERT_FALSE(technical.isEmpty());
    EXPECT_EQ(message(technical),
              QStringLiteral("Registro duplicado: já existe um registro com estes dados."));

    // The engine's own text of a real not-null violation.
    technical.clear();
    // RAZAO_SOCIAL is left out of the insert, which is what breaks the not-null rule.
    try {
        exec(QStringLiteral("INSERT INTO ZENTA_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (2)"));
    } catch (const DbError& e) {
        technical = e.message();
    }
    ASSERT_FALSE(technical.isEmpty());
    EXPECT_EQ(message(technical), QStringLiteral("Um campo obrigatório não foi informado."));

    // Both engines' wordings, whichever engine translates them.
    const QString lost = QStringLiteral(
        "A conexão com o banco de dados foi perdida. Verifique a rede e tente novamente.");
    const QString locked = QStringLiteral(
        "O registro está em uso por outro usuário ou estação. Aguarde e tente novamente.");
    const QString tooLong = QStringLiteral("Um valor informado é maior do que o campo permite.");
    // The wording alone must decide, since each text is translated on both engines, and a known
    // phrase must be found inside a longer text, as in the "database is locked" case. PostgreSQL's
    // "still referenced" shows that other rows depend on the record; SQLite's foreign-key text
    // does not say which side failed, so its message covers both.
    const QList<std::pair<QString, QString>> texts{
        {"UNIQUE constraint failed: empresa.codigo_empresa",
         "Registro duplicado: já existe um registro com estes dados."},
        {"ERROR:  duplicate key value violates unique constraint \"empresa_pkey\"",
         "Registro duplicado: já existe um registro com estes dados."},
        {"ERROR:  update or delete on table \"a\" violates foreign key constraint \"b\" on table "
         "\"c\"\nDETAIL:  Key (id)=(1) is still referenced from table \"c\".",
         "O registro não pode ser excluído nem alterado: há outros registros que dependem dele."},
        {"FOREIGN KEY constraint failed",
         "O registro faz referência a um cadastro que não existe ou que está em uso."},
        {"ERROR:  value too long for type character varying(2)", tooLong},
        {"server closed the connection unexpectedly\n\tThis probably means the server terminated "
         "abnormally",
         lost},
        {"database is locked Unable to fetch row", locked},
        {"ERROR:  canceling statement due to lock timeout", locked},
    };
    for (const auto& [in, out] : texts) {
        SCOPED_TRACE(in.toStdString());
        EXPECT_EQ(message(in), out);
    }

    // A text that matches none of the known wordings must come back unchanged, so the operator
    // still sees what happened.
    const QString unknown = QStringLiteral("Falha inesperada 42 ao gravar a caixa");
    EXPECT_EQ(message(unknown), unknown);
}

TEST_P(DbFunctions, LayoutUseIsStamped) {
    // Two rows, so that the check of layout 6 at the end shows that only the given layout is
    // stamped.
    exec(QStringLiteral("INSERT INTO ZENTA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO) "
                        "VALUES (5, 'Caixa'), (6, 'Outra')"));
    // The block starts with a blank and has line breaks inside, and the translation must recognise
    // it all the same.
    exec(QStringLiteral(
             " begin \n   zenta_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); "
             "\n end; "),
         {{"id_layout_exp", 5.0}});
    const QDateTime used = select(QStringLiteral("SELECT DATA_UTILIZACAO FROM ZENTA_VEN.LAYOUT_EXP "
                                                 "WHERE ID_LAYOUT_EXP = 5"))
                               .toDateTime();
    // The column was left empty by the insert, so a time close to now can only come from the call.
    EXPECT_LE(std::abs(used.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_TRUE(select(QStringLiteral("SELECT DATA_UTILIZACAO FROM ZENTA_VEN.LAYOUT_EXP "
                                      "WHERE ID_LAYOUT_EXP = 6"))
                    .isNull());
}

// Without this line the TEST_P bodies above would compile but not run on any engine.
ZENTA_ON_BOTH_ENGINES(DbFunctions);
