/*
 * Checks the text that translate makes of Oracle-style SQL for SQLite and PostgreSQL, without
 * opening a database. The tests compare whole strings, so spacing and letter case count as well.
 * They cover rewritten forms, placeholders, blocks of procedure calls, SET ROLE and the forms
 * refused with a DbError. As translate returns a list, one input may give no statement, one or
 * several, and the tests check that size before they index into it.
 */
#include "db/Dialect.h"
#include "db/DbError.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace zenta::db;

namespace {

// One input and the exact text expected from each engine. A blank at the end of an expected text
// is the one that stood before the removed FROM DUAL.
struct Rewrite {
    const char* oracle;
    const char* sqlite;
    const char* postgres;
};

// For inputs that must give exactly one statement. An empty list records a failure and returns an
// empty string instead of calling first() on it, so the caller's loop goes on to its next case.
QString only(const QString& text, Engine engine, const QHash<QString, QVariant>& bound = {}) {
    const auto out = translate(text, engine, bound);
    EXPECT_EQ(out.size(), 1);
    return out.isEmpty() ? QString() : out.first().text;
}

} // namespace

TEST(Dialect, RewritesOracleForms) {
    // Package calls differ by engine: ZENTA.PKG_ZENTA.Get_Empresa becomes
    // zenta__pkg_zenta__get_empresa() on SQLite, all in one name, and
    // zenta.pkg_zenta__get_empresa() on PostgreSQL, which keeps the schema before the dot. The
    // name goes to lower case, and a call written without parentheses gains them. A closing
    // semicolon is dropped, and ::= comes out as :=.
    const Rewrite cases[] = {
        {"SELECT zenta_pcp.sq_lote.NEXTVAL SEQUENCIAL FROM DUAL",
         "SELECT nextval('zenta_pcp.sq_lote') SEQUENCIAL ",
         "SELECT nextval('zenta_pcp.sq_lote') SEQUENCIAL "},
        {"SELECT SYSDATE \"Data\" FROM DUAL", "SELECT sysdate() \"Data\" ",
         "SELECT sysdate() \"Data\" "},
        {"select user \"USER\" from dual", "select current_db_user() \"USER\" ",
         "select current_db_user() \"USER\" "},
        {"SELECT NVL(a, 0) FROM t", "SELECT coalesce(a, 0) FROM t", "SELECT coalesce(a, 0) FROM t"},
        {"select ZENTA.PKG_ZENTA.Get_Empresa EMPRESA from dual",
         "select zenta__pkg_zenta__get_empresa() EMPRESA ",
         "select zenta.pkg_zenta__get_empresa() EMPRESA "},
        {"SELECT zenta.pkg_erro.mensagem_erro('x') FROM DUAL",
         "SELECT zenta__pkg_erro__mensagem_erro('x') ",
         "SELECT zenta.pkg_erro__mensagem_erro('x') "},
        {"SELECT zenta_ven.peso_bruto_produto(1) FROM DUAL",
         "SELECT zenta_ven__peso_bruto_produto(1) ", "SELECT zenta_ven.peso_bruto_produto(1) "},
        {"INSERT INTO ZENTA.CLAUSULA_IN ( CHAVE ) VALUES (1)",
         "INSERT INTO ZENTA.CLAUSULA_IN ( CHAVE ) VALUES (1)",
         "INSERT INTO ZENTA.CLAUSULA_IN ( CHAVE ) VALUES (1)"},
        {"DELETE ZENTA.CLAUSULA_IN WHERE CHAVE = 1",
         "DELETE FROM ZENTA.CLAUSULA_IN WHERE CHAVE = 1",
         "DELETE FROM ZENTA.CLAUSULA_IN WHERE CHAVE = 1"},
        {"delete from t", "delete from t", "delete from t"},
        {"SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY'), SUBSTR(x, 1, 2), TRUNC(d) FROM t",
         "SELECT ora_to_char(sysdate(), 'DD/MM/YYYY'), ora_substr(x, 1, 2), ora_trunc(d) FROM t",
         "SELECT ora_to_char(sysdate(), 'DD/MM/YYYY'), ora_substr(x, 1, 2), ora_trunc(d) FROM t"},
        // Literals, quoted identifiers and comments are never rewritten.
        {"SELECT 'SYSDATE FROM DUAL', \"USER\", \"Data\" /* USER NVL( :x */ FROM t -- SYSDATE",
         "SELECT 'SYSDATE FROM DUAL', \"USER\", \"Data\" /* USER NVL( :x */ FROM t -- SYSDATE",
         "SELECT 'SYSDATE FROM DUAL', \"USER\", \"Data\" /* USER NVL( :x */ FROM t -- SYSDATE"},
        {"SELECT '12:30', 'it''s :x' FROM t", "SELECT '12:30', 'it''s :x' FROM t",
         "SELECT '12:30', 'it''s :x' FROM t"},
        // A column whose name contains a rewritable word is left alone.
        {"SELECT t.user_id, sysdate_old, t.nvl FROM t",
         "SELECT t.user_id, sysdate_old, t.nvl FROM t",
         "SELECT t.user_id, sysdate_old, t.nvl FROM t"},
        {"SELECT /*PRG #8214*/ 1 FROM DUAL;", "SELECT /*PRG #8214*/ 1 ", "SELECT /*PRG #8214*/ 1 "},
        {"SELECT a FROM dual_table", "SELECT a FROM dual_table", "SELECT a FROM dual_table"},
        {"SELECT x::=1", "SELECT x:=1", "SELECT x:=1"},
    };
    for (const Rewrite& c : cases) {
        // Adds the input to any failure below, since the line number is the same for all cases.
        SCOPED_TRACE(c.oracle);
        EXPECT_EQ(only(QString::fromUtf8(c.oracle), Engine::SQLite), QString::fromUtf8(c.sqlite));
        EXPECT_EQ(only(QString::fromUtf8(c.oracle), Engine::PostgreSQL),
                  QString::fromUtf8(c.postgres));
    }
}

TEST(Dialect, PlaceholdersArePositionalAndTypedOnPostgres) {
    // The bound values supply the types for PostgreSQL: the integer gives ::numeric and the
    // date-time ::timestamp, while the string gets no cast.
    const QHash<QString, QVariant> bound{{QStringLiteral("a"), 1},
                                         {QStringLiteral("b"), QStringLiteral("x")},
                                         {QStringLiteral("d"), QDateTime::currentDateTime()}};
    // :A must find the value bound as a. :missing has no value on purpose, and x::text is a cast
    // whose colons must not be taken for a parameter.
    const QString text = QStringLiteral("SELECT :A, :b, :a, :d, x::text FROM t WHERE y = :missing");

    const auto sqlite = translate(text, Engine::SQLite, bound).first();
    EXPECT_EQ(sqlite.text, QStringLiteral("SELECT ?, ?, ?, ?, x::text FROM t WHERE y = ?"));
    // One name per question mark, in order and in lower case; a is listed twice because it is used
    // twice, so a caller can bind by position.
    EXPECT_EQ(sqlite.parameterNames, (QStringList{"a", "b", "a", "d", "missing"}));

    const auto pg = translate(text, Engine::PostgreSQL, bound).first();
    // Without a bound value the type is unknown, so the last placeholder stays a bare question
    // mark.
    EXPECT_EQ(pg.text, QStringLiteral("SELECT ?::numeric, ?, ?::numeric, ?::timestamp, "
                                      "x::text FROM t WHERE y = ?"));
}

TEST(Dialect, ProcedureBlocksBecomeOneStatementPerCall) {
    const QString block = QStringLiteral(
        "BEGIN ZENTA.SET_NLS_PARAMETERS; ZENTA.PKG_ZENTA.SET_EMPRESA(:empresa); END;");
    const auto sqlite = translate(block, Engine::SQLite);
    // ASSERT stops the test here, as indexing a shorter list below would be out of range.
    ASSERT_EQ(sqlite.size(), 2);
    EXPECT_EQ(sqlite[0].text, QStringLiteral("SELECT zenta__set_nls_parameters()"));
    EXPECT_EQ(sqlite[1].text, QStringLiteral("SELECT zenta__pkg_zenta__set_empresa(?)"));
    EXPECT_EQ(sqlite[1].parameterNames, QStringList{"empresa"});

    // The empresa value is a double this time, and the parameter inside the call gets its cast
    // just as one in a SELECT does.
    const auto pg = translate(block, Engine::PostgreSQL, {{"empresa", 7.0}});
    ASSERT_EQ(pg.size(), 2);
    EXPECT_EQ(pg[0].text, QStringLiteral("SELECT zenta.set_nls_parameters()"));
    EXPECT_EQ(pg[1].text, QStringLiteral("SELECT zenta.pkg_zenta__set_empresa(?::numeric)"));
}

TEST(Dialect, SetRoleDropsThePassword) {
    // The password holds a lone apostrophe and the word ROWNUM: it must neither open a string
    // literal nor be refused as an unsupported form.
    const QString text = QStringLiteral("SET ROLE ZENTA_USER IDENTIFIED BY s3cr'et ROWNUM");
    // SQLite gets an empty list, so whoever runs the result must accept having nothing to execute.
    EXPECT_TRUE(translate(text, Engine::SQLite).isEmpty());
    const auto pg = translate(text, Engine::PostgreSQL);
    ASSERT_EQ(pg.size(), 1);
    // Trimmed because a blank may remain where the password clause was cut.
    EXPECT_EQ(pg[0].text.trimmed(), QStringLiteral("SET ROLE ZENTA_USER"));
}

TEST(Dialect, UnsupportedFormsFailNamingTheForm) {
    // Each input is paired with the words its error must contain. A block holding anything but
    // procedure calls, such as a DELETE, an assignment or an IF, is reported as PL/SQL.
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT * FROM a, b WHERE a.id = b.id(+)", "(+)"},
        {"SELECT * FROM a WHERE a.id (+) = 1", "(+)"},
        {"SELECT ROWNUM FROM a", "ROWNUM"},
        {"SELECT DECODE(a, 1, 2) FROM a", "DECODE"},
        {"SELECT id FROM a CONNECT BY PRIOR id = pai", "CONNECT BY"},
        {"DECLARE x NUMBER; BEGIN NULL; END;", "PL/SQL"},
        {"BEGIN DELETE FROM t; END;", "PL/SQL"},
        {"begin zenta_pcp.pkg_lote_entrada.v_cancelando ::= 1; end;", "PL/SQL"},
        {"BEGIN IF 1 = 1 THEN x; END IF; END;", "PL/SQL"},
    };
    for (const auto& [text, form] : cases) {
        SCOPED_TRACE(text);
        for (Engine engine : {Engine::SQLite, Engine::PostgreSQL}) {
            // A plain try is used because the message has to be examined, not just the exception's
            // type. ADD_FAILURE records a missing error and lets the remaining cases run, where
            // FAIL would leave the test.
            try {
                translate(QString::fromUtf8(text), engine);
                ADD_FAILURE() << "no error";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.message().contains(QLatin1String(form))) << e.what();
            }
        }
    }
    // The same words inside literals are fine.
    EXPECT_NO_THROW(
        translate(QStringLiteral("SELECT 'ROWNUM (+) DECODE(' FROM t"), Engine::SQLite));
}
