// The host's session rows and IN lists belong to one database session: two stations on one
// server must never read, or delete, each other's rows.

#include "DbFixture.h"
#include "db/Database.h"
#include "db/Query.h"

using namespace zenta;

namespace {

void exec(QSqlDatabase db, const QString& sql) {
    db::Query q(db);
    q.add(sql);
    q.exec();
}

// Collects the first column of each row as text, so numbers are compared as "10" and a NULL
// becomes an empty string. The order is the query's own: a test expecting several rows needs an
// ORDER BY.
QStringList column(QSqlDatabase db, const QString& sql) {
    db::Query q(db);
    q.add(sql);
    q.open();
    QStringList out;
    for (; !q.eof(); q.next())
        out.append(q.value(0).toString());
    return out;
}

} // namespace

class SessionTables : public test::DbTest {
protected:
    // The second connection goes before the fixture cleans up. A test that did not call other()
    // has an invalid handle and nothing to remove.
    void TearDown() override {
        if (m_other.isValid()) {
            m_other.close();
            // Qt warns about a connection still in use if a handle is left at removal.
            m_other = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("other-station"));
        }
        DbTest::TearDown();
    }
    // Connects on the first call and returns the same connection afterwards, so all calls within
    // one test belong to a single second session on the fixture's database.
    QSqlDatabase other() {
        if (!m_other.isValid())
            m_other = db::openConnection(settings(), QStringLiteral("other-station"));
        return m_other;
    }

private:
    QSqlDatabase m_other;
};

TEST_P(SessionTables, SessionRowsAreSeenOnlyByTheirSession) {
    exec(database(), QStringLiteral("INSERT INTO zenta.zenta_session (name, c_value, n_value) "
                                    "VALUES ('*BDE*USER NAME', 'OPERADOR', 1)"));
    // Same name and n_value as the row above; nothing but the session tells the two apart.
    exec(other(), QStringLiteral("INSERT INTO zenta.zenta_session (name, c_value, n_value) "
                                 "VALUES ('*BDE*USER NAME', 'OUTRO', 1)"));
    EXPECT_EQ(column(database(), QStringLiteral("select c_value from zenta.zenta_session "
                                                "where name like '*BDE*%' order by n_value")),
              QStringList{QStringLiteral("OPERADOR")});

    exec(database(), QStringLiteral("delete zenta.zenta_session where name like '*BDE*%'"));
    EXPECT_TRUE(
        column(database(), QStringLiteral("select c_value from zenta.zenta_session")).isEmpty());
    // The delete above matched this row's name too, yet it must survive, as it belongs to the
    // other session.
    EXPECT_EQ(column(other(), QStringLiteral("select c_value from zenta.zenta_session")),
              QStringList{QStringLiteral("OUTRO")});

    // Without a WHERE the update reaches what the session sees, here its single row.
    exec(other(), QStringLiteral("UPDATE zenta.zenta_session SET c_value = 'NOVO'"));
    EXPECT_EQ(column(other(), QStringLiteral("select c_value from zenta.zenta_session")),
              QStringList{QStringLiteral("NOVO")});
}

TEST_P(SessionTables, InListsAreSeenOnlyByTheirSession) {
    for (int n : {10, 20})
        exec(database(),
             QStringLiteral("INSERT INTO ZENTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (9, %1)").arg(n));
    // Uses the same key 9 as the first session, so a shared table would show 30 beside 10 and 20.
    exec(other(), QStringLiteral("INSERT INTO ZENTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (9, 30)"));
    exec(other(),
         QStringLiteral("INSERT INTO ZENTA.CLAUSULA_IN (CHAVE, CARACTER) VALUES (4, 'a')"));

    EXPECT_EQ(column(database(), QStringLiteral("SELECT NUMERO FROM ZENTA.CLAUSULA_IN "
                                                "WHERE CHAVE = 9 ORDER BY NUMERO")),
              (QStringList{QStringLiteral("10"), QStringLiteral("20")}));
    exec(other(), QStringLiteral("DELETE ZENTA.CLAUSULA_IN WHERE CHAVE = 9"));
    // The other session's delete by key 9 must leave this session's rows of that key alone.
    EXPECT_EQ(column(database(), QStringLiteral("SELECT NUMERO FROM ZENTA.CLAUSULA_IN "
                                                "WHERE CHAVE = 9 ORDER BY NUMERO")),
              (QStringList{QStringLiteral("10"), QStringLiteral("20")}));
    // Just the row of key 4 is left. A surviving row of key 9 would add an empty string, since its
    // CARACTER is NULL.
    EXPECT_EQ(column(other(), QStringLiteral("SELECT CARACTER FROM ZENTA.CLAUSULA_IN")),
              QStringList{QStringLiteral("a")});
}

ZENTA_ON_BOTH_ENGINES(SessionTables);
