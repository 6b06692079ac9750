/*
 * Runs Oracle-style statements through Query against a real connection and checks what comes back,
 * once per engine. Where the dialect tests compare text, these check effects: values read, rows
 * changed, errors raised and transactions kept or undone. Queries here name no connection, so
 * separate Query objects see each other's session settings and uncommitted rows.
 */
#include "db/Query.h"
#include "DbFixture.h"
#include "db/DbError.h"

using namespace zenta::db;
using zenta::test::DbTest;

namespace {

// Returns the first column of the first row. An empty result fails the test but still yields a
// null QVariant, so the caller's comparison runs without reading a row that is not there.
QVariant scalar(const QString& sql, const QHash<QString, QVariant>& params = {}) {
    Query q;
    q.add(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    EXPECT_FALSE(q.eof()) << sql.toStdString();
    return q.eof() ? QVariant() : q.value(0);
}

// The condition is pasted into the SQL as it stands, so pass only fixed text; the default counts
// the whole table.
int count(const QString& where = QStringLiteral("1 = 1")) {
    return scalar(QStringLiteral("SELECT COUNT(*) FROM ZENTA.CLAUSULA_IN WHERE ") + where).toInt();
}

} // namespace

class QueryTest : public DbTest {};

TEST_P(QueryTest, OracleFormsRunOnTheEngine) {
    EXPECT_EQ(scalar(QStringLiteral("SELECT 'SYSDATE' FROM DUAL")).toString(), "SYSDATE");
    EXPECT_EQ(scalar(QStringLiteral("SELECT NVL(NULL, 'x') FROM DUAL")).toString(), "x");
    EXPECT_FALSE(scalar(QStringLiteral("select user \"USER\" from dual")).toString().isEmpty());

    const QDateTime now = scalar(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")).toDateTime();
    EXPECT_TRUE(now.isValid());
    // The difference may go either way: an engine clock 3 seconds ahead passes, while a time read
    // in the wrong zone, an hour off, fails.
    EXPECT_LE(std::abs(now.secsTo(QDateTime::currentDateTime())), 5);

    // A block of procedure calls and a package function inside a SELECT.
    Query set;
    set.add(QStringLiteral("BEGIN ZENTA.PKG_ZENTA.SET_EMPRESA(:empresa); END;"));
    set.bind(QStringLiteral("empresa"), 7.0);
    // The value is set by one Query and read by another, so it has to outlive the statement that
    // set it.
    set.exec();
    EXPECT_EQ(
        scalar(QStringLiteral("select ZENTA.PKG_ZENTA.Get_Empresa EMPRESA from dual")).toInt(), 7);

    // SET ROLE runs (PostgreSQL: the role without its password; SQLite: nothing).
    Query role;
    role.add(QStringLiteral("SET ROLE ZENTA_USER IDENTIFIED BY whatever"));
    // On SQLite this translates to no statement at all, and exec must accept that.
    EXPECT_NO_THROW(role.exec());
}

TEST_P(QueryTest, NamedParametersDatesAndDeleteWithoutFrom) {
    // Two seconds before midnight, so the day matches only if the time is really cut off: 23:59:58
    // is later than the bare date 1 March, yet its TRUNC equals it.
    const QDateTime when(QDate(2026, 3, 1), QTime(23, 59, 58));
    Query ins;
    ins.add(QStringLiteral("INSERT INTO ZENTA_PCP.PRODUCAO_AUTOMATICA (ID_PRODUCAO_AUTOMATICA, "
                           "ID_LINHA_PRODUCAO, DATA_CRIACAO, STRING_PLC)"));
    ins.add(QStringLiteral("VALUES (:id, :id * 10, :data, :texto)"));
    // Bound once as ID but written :id twice in the text: 3 fills the key and 3 * 10 = 30 the line
    // column.
    ins.bind(QStringLiteral("ID"), 3);
    ins.bind(QStringLiteral("data"), when);
    ins.bind(QStringLiteral("texto"), QStringLiteral("0001234567"));
    ins.exec();
    EXPECT_EQ(ins.rowsAffected(), 1);

    Query q;
    q.add(QStringLiteral("SELECT ID_LINHA_PRODUCAO, DATA_CRIACAO, STRING_PLC FROM "
                         "ZENTA_PCP.PRODUCAO_AUTOMATICA WHERE ID_PRODUCAO_AUTOMATICA = :c"));
    q.bind(QStringLiteral("c"), 3);
    q.open();
    ASSERT_FALSE(q.eof());
    // Column names are found whatever their letter case.
    EXPECT_EQ(q.value(QStringLiteral("id_linha_producao")).toInt(), 30);
    EXPECT_EQ(q.value(QStringLiteral("DATA_CRIACAO")).toDateTime(), when);
    // Read back as a number, it would lose its zeros and become 1234567.
    EXPECT_EQ(q.value(QStringLiteral("STRING_PLC")).toString(), "0001234567"); // stays text
    EXPECT_FALSE(q.next());

    // A date bound as QDate compares with the stored date-time; trunc drops the time.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZENTA_PCP.PRODUCAO_AUTOMATICA "
                                    "WHERE DATA_CRIACAO > :d AND TRUNC(DATA_CRIACAO) = :d"),
                     {{QStringLiteral("d"), QDate(2026, 3, 1)}})
                  .toInt(),
              1);

    Query del;
    del.add(
        QStringLiteral("DELETE ZENTA_PCP.PRODUCAO_AUTOMATICA WHERE ID_PRODUCAO_AUTOMATICA = :i"));
    del.bind(QStringLiteral("i"), 3);
    del.exec();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZENTA_PCP.PRODUCAO_AUTOMATICA")).toInt(),
              0);
}

TEST_P(QueryTest, FailuresAreErrorsWithoutBoundValues) {
    Query missing;
    missing.add(QStringLiteral("SELECT :nada FROM DUAL"));
    // A parameter left unbound must raise an error, not pass silently as NULL.
    EXPECT_THROW(missing.open(), DbError);

    Query bad;
    bad.add(QStringLiteral("SELECT x FROM ZENTA.TABELA_QUE_NAO_EXISTE WHERE y = :segredo"));
    bad.bind(QStringLiteral("segredo"), QStringLiteral("valor-secreto"));
    try {
        bad.open();
        FAIL() << "no error";
    } catch (const DbError& e) {
        // The message may name the table, which helps to find the fault, but must not carry the
        // bound value into logs or onto the screen.
        EXPECT_FALSE(e.message().contains(QLatin1String("valor-secreto")));
        EXPECT_TRUE(e.message().contains(QLatin1String("TABELA_QUE_NAO_EXISTE")));
    }

    // A failed statement leaves the connection usable.
    EXPECT_EQ(scalar(QStringLiteral("SELECT 1 FROM DUAL")).toInt(), 1);
}

TEST_P(QueryTest, TransactionsCommitOrRollBack) {
    // Each call uses a Query of its own, so the insert belongs to the open Transaction through the
    // connection alone.
    auto insert = [](int chave) {
        Query q;
        q.add(QStringLiteral("INSERT INTO ZENTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:c, 1)"));
        q.bind(QStringLiteral("c"), chave);
        q.exec();
    };
    {
        // Leaving the scope without commit is what undoes the insert.
        Transaction t;
        insert(1);
    } // rolled back
    {
        Transaction t;
        insert(2);
        t.commit();
    }
    // Counted after both blocks, so this also shows that committing key 2 did not bring key 1
    // back.
    EXPECT_EQ(count(QStringLiteral("CHAVE = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("CHAVE = 2")), 1);
}

// TEST_P bodies only run for the parameters a suite is instantiated with, so without this line
// none of the tests above would execute.
ZENTA_ON_BOTH_ENGINES(QueryTest);
