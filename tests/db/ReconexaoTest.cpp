/*
 * Checks what becomes of the registry's connections when they are closed or when the server behind
 * them stops. The next statement on such a connection reopens it, while a transaction that was
 * open at the time fails instead of going on in the new session. Statements run through Query and
 * Transaction without naming a connection, so the settings given to ConnectionRegistry, or the
 * connection adopted from the host, decide where they go. The restart suite shares one PostgreSQL
 * server among its tests, which therefore empty their table before they count rows.
 */
#include "DbFixture.h"
#include "ServidorPostgres.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"

#include <QSqlQuery>
#include <atomic>
#include <future>
#include <thread>

using namespace zenta::db;
using zenta::test::DbTest;
using zenta::test::ServidorPostgres;

namespace {

// The SQL must give at least one row, because the value is read without a look at eof(); COUNT(*)
// and the FROM DUAL selects do.
int conta(const QString& sql) {
    Query q;
    q.add(sql);
    q.open();
    return q.value(0).toInt();
}

} // namespace

class ConexaoFechada : public DbTest {};

// The host may close its connection; the plug-in opens it again, prepared as before (on
// SQLite: the schema files and our functions).
TEST_P(ConexaoFechada, AClosedAdoptedConnectionReopensOnItsNextUseWithItsPreparation) {
    QSqlDatabase host = openConnection(settings(), QStringLiteral("host-fechada"));
    ConnectionRegistry::adopt(QStringLiteral("host-fechada"));
    std::atomic<int> sessoes{0};
    ConnectionRegistry::setSessionHook([&](QSqlDatabase&) { ++sessoes; });
    host.close();

    // The table is empty, so COUNT(*) gives 0 and NVL(NULL, 1) adds the 1 that is expected.
    EXPECT_EQ(
        conta(QStringLiteral("SELECT COUNT(*) + NVL(NULL, 1) FROM ZENTA_PCP.PRODUCAO_AUTOMATICA")),
        1);
    // QSqlDatabase handles of one name share the connection, so a reopening by the registry shows
    // in host as well.
    EXPECT_TRUE(host.isOpen());
    EXPECT_EQ(sessoes, 1);
    ConnectionRegistry::release();
    // Qt wants no handle left on a connection when its name is removed: first the registry lets
    // go, then the local handle.
    host = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("host-fechada"));
}

ZENTA_ON_BOTH_ENGINES(ConexaoFechada);

// Restarts of a server of the test's own, stopped the two ways a plant's server goes away.
class ReinicioServidor : public ::testing::TestWithParam<const char*> {
protected:
    // Runs once for the suite, both stop modes included. An error from inicia() is kept in erro,
    // and SetUp() turns it into a skip of each test.
    static void SetUpTestSuite() {
        servidor = std::make_unique<ServidorPostgres>();
        erro = servidor->inicia();
        if (erro.isEmpty())
            conexao = servidor->conexao(QStringLiteral("reconexao"));
    }
    static void TearDownTestSuite() { servidor.reset(); }

    void SetUp() override {
        if (!erro.isEmpty())
            GTEST_SKIP() << erro.toStdString();
        ConnectionRegistry::reset();
        ConnectionRegistry::setSettings(conexao);
    }
    void TearDown() override {
        // googletest calls TearDown() after a skipped SetUp() too, so these calls must also work
        // when no connection was opened.
        ConnectionRegistry::closeThreadConnection();
        ConnectionRegistry::reset();
    }

    // A failed ASSERT_TRUE ends only this helper; the calling test goes on with its next line.
    void reinicia() {
        ASSERT_TRUE(servidor->para(QString::fromLatin1(GetParam())));
        ASSERT_TRUE(servidor->religa());
    }

    // Static because googletest makes a new fixture object for each test, while the server has to
    // outlive them.
    static inline std::unique_ptr<ServidorPostgres> servidor;
    static inline QString erro;
    static inline ConnectionSettings conexao;
};

TEST_P(ReinicioServidor, EveryConnectionReopensOnItsNextUseAndRunsTheSessionHook) {
    std::atomic<int> sessoes{0};
    // The name set here belongs to the server session and is lost with it, so reading it back
    // tells whether the hook ran in the current session.
    ConnectionRegistry::setSessionHook([&](QSqlDatabase& db) {
        ++sessoes;
        QSqlQuery(db).exec(QStringLiteral("SET application_name TO 'sessao-preparada'"));
    });
    QSqlDatabase host = openConnection(conexao, QStringLiteral("host-reinicio"));
    ConnectionRegistry::adopt(QStringLiteral("host-reinicio"));
    const QString nomeSessao = QStringLiteral("SELECT current_setting('application_name')");
    auto sessao = [&] {
        Query q;
        q.add(nomeSessao);
        q.open();
        return q.value(0).toString();
    };

    // A worker thread with a connection of its own lives across the restart.
    std::promise<void> primeira, reiniciado;
    // The threads take turns: primeira reports the worker's first query, reiniciado lets it go on,
    // and depois brings back its second reading or its exception.
    std::promise<QString> depois;
    std::thread trabalhador([&] {
        try {
            sessao();
            primeira.set_value();
            reiniciado.get_future().wait();
            depois.set_value(sessao());
        } catch (...) {
            // An exception that left the thread function would end the process; this way
            // resultado.get() throws it in the main thread.
            depois.set_exception(std::current_exception());
        }
        ConnectionRegistry::closeThreadConnection();
    });
    // The wait has a limit because a worker that fails in its first query never sets primeira.
    primeira.get_future().wait_for(std::chrono::seconds(60));
    EXPECT_EQ(sessoes, 1);
    EXPECT_NE(sessao(), QStringLiteral("sessao-preparada")); // adopted: the host's session

    reinicia();
    reiniciado.set_value();
    auto resultado = depois.get_future();
    EXPECT_EQ(resultado.get(), QStringLiteral("sessao-preparada"));
    trabalhador.join();
    EXPECT_EQ(sessao(), QStringLiteral("sessao-preparada"));
    // One run for the worker's first connection, one for its reopening and one for the reopening
    // of the adopted connection.
    EXPECT_EQ(sessoes, 3);

    ConnectionRegistry::release();
    host = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("host-reinicio"));
}

TEST_P(ReinicioServidor, WhileTheServerIsAwayStatementsFailAsConnectionLostUntilItIsBack) {
    // Opens the connection first, so that the stop hits an established one.
    EXPECT_EQ(conta(QStringLiteral("SELECT 1 FROM DUAL")), 1);
    ASSERT_TRUE(servidor->para(QString::fromLatin1(GetParam())));
    // The first try meets a connection that died, the second finds no server to connect to; both
    // must end in ConnectionLost.
    for (int tentativa = 0; tentativa < 2; ++tentativa)
        EXPECT_THROW(conta(QStringLiteral("SELECT 1 FROM DUAL")), ConnectionLost);
    ASSERT_TRUE(servidor->religa());
    EXPECT_EQ(conta(QStringLiteral("SELECT 2 FROM DUAL")), 2);
}

TEST_P(ReinicioServidor, AWriteOfATransactionThatLostItsConnectionIsNotRunAgain) {
    Query cria;
    cria.add(QStringLiteral("CREATE TABLE IF NOT EXISTS caixas (n integer)"));
    cria.exec();
    Query limpa;
    limpa.add(QStringLiteral("DELETE FROM caixas"));
    limpa.exec();
    {
        Transaction t;
        Query primeira;
        primeira.add(QStringLiteral("INSERT INTO caixas (n) VALUES (1)"));
        primeira.exec();
        reinicia();
        Query segunda;
        segunda.add(QStringLiteral("INSERT INTO caixas (n) VALUES (2)"));
        // The server is back by now, but running the insert in a new session would store the 2
        // without the 1 that belongs to it.
        EXPECT_THROW(segunda.exec(), ConnectionLost);
        EXPECT_THROW(t.commit(), DbError);
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM caixas")), 0);
}

// A server gone at the commit is a lost server for the caller, who waits for it (the reader
// thread) instead of taking it for a fault of the box; nothing of the transaction stays.
TEST_P(ReinicioServidor, ACommitWhoseServerWentAwayIsALostConnection) {
    Query cria;
    cria.add(QStringLiteral("CREATE TABLE IF NOT EXISTS caixas (n integer)"));
    cria.exec();
    Query limpa;
    limpa.add(QStringLiteral("DELETE FROM caixas"));
    limpa.exec();
    {
        Transaction t;
        Query primeira;
        primeira.add(QStringLiteral("INSERT INTO caixas (n) VALUES (1)"));
        primeira.exec();
        // No statement runs between the restart and the commit, so commit() itself is the first to
        // meet the dead connection.
        reinicia();
        EXPECT_THROW(t.commit(), ConnectionLost);
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM caixas")), 0);
}

INSTANTIATE_TEST_SUITE_P(Paradas, ReinicioServidor, ::testing::Values("fast", "immediate"),
                         [](const ::testing::TestParamInfo<const char*>& parada) {
                             // The stop mode becomes part of the test's name, so it must be unique
                             // and made of letters, digits or underscores.
                             return std::string(parada.param);
                         });
