/*
 * Checks how the registry hands out connections. A thread gets one of its own at its first use,
 * and the session hook runs once when that connection is opened; a connection adopted from the
 * host goes to the adopting thread alone and does not run the hook. The tests set the hook before
 * the first use, since it has no effect on a connection that is already open.
 */
#include "DbFixture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"

#include <QSqlDatabase>
#include <atomic>
#include <thread>

using namespace zenta::db;
using zenta::test::DbTest;

class RegistryTest : public DbTest {};

TEST_P(RegistryTest, ThreadsWriteConcurrentlyThroughTheirOwnConnections) {
    constexpr int kThreads = 3;
    constexpr int kRows = 150;
    std::atomic<int> hookRuns{0};
    // The hook may run for several threads at the same time, hence the atomic counter.
    ConnectionRegistry::setSessionHook([&](QSqlDatabase&) { ++hookRuns; });

    std::atomic<int> failures{0};
    // Each thread writes only its own element, and the main thread reads them after join(), so no
    // lock is needed.
    QStringList threadConnections[kThreads];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures, &threadConnections] {
            try {
                for (int i = 0; i < kRows; ++i) {
                    Query q(QStringLiteral("data_base")); // names compare without case
                    q.add(QStringLiteral("INSERT INTO ZENTA_FIS.EMPRESA (CODIGO_EMPRESA, "
                                         "RAZAO_SOCIAL, SIF) VALUES (:codigo, :nome, :sif)"));
                    // The key ranges do not overlap: thread 0 writes 1000 to 1149, thread 1 2000
                    // to 2149 and thread 2 3000 to 3149.
                    q.bind(QStringLiteral("codigo"), 1000 * (t + 1) + i);
                    q.bind(QStringLiteral("nome"), QStringLiteral("Thread %1").arg(t));
                    q.bind(QStringLiteral("sif"), 100 + t);
                    q.exec();
                }
                threadConnections[t] = QStringList{ConnectionRegistry::database().connectionName()};
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
                ++failures;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    ASSERT_EQ(failures, 0);
    EXPECT_EQ(hookRuns, kThreads);

    Query q;
    // N counts rows and D distinct keys; both at 150 for a thread means that no insert was lost or
    // stored twice.
    q.add(QStringLiteral("SELECT SIF, COUNT(*) N, COUNT(DISTINCT CODIGO_EMPRESA) D FROM "
                         "ZENTA_FIS.EMPRESA WHERE SIF >= 100 GROUP BY SIF ORDER BY SIF"));
    q.open();
    // The groups come ordered by SIF, so row t belongs to the thread that wrote 100 + t.
    for (int t = 0; t < kThreads; ++t, q.next()) {
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.value(QStringLiteral("SIF")).toInt(), 100 + t);
        EXPECT_EQ(q.value(QStringLiteral("N")).toInt(), kRows);
        EXPECT_EQ(q.value(QStringLiteral("D")).toInt(), kRows);
    }
    // Each thread's connection was closed and removed when the thread ended.
    for (const QStringList& names : threadConnections) {
        ASSERT_EQ(names.size(), 1);
        EXPECT_FALSE(QSqlDatabase::contains(names.first()));
    }
}

TEST_P(RegistryTest, AdoptedConnectionServesItsThreadOnlyAndSkipsTheHook) {
    QSqlDatabase host = openConnection(settings(), QStringLiteral("host-connection"));
    // A plain int is enough, as join() comes before the next read.
    int hookRuns = 0;
    ConnectionRegistry::setSessionHook([&](QSqlDatabase&) { ++hookRuns; });
    ConnectionRegistry::adopt(QStringLiteral("host-connection"));

    EXPECT_EQ(ConnectionRegistry::database().connectionName(), "host-connection");
    EXPECT_EQ(hookRuns, 0);

    QString otherName;
    std::thread other([&] { otherName = ConnectionRegistry::database().connectionName(); });
    other.join();
    EXPECT_NE(otherName, "host-connection");
    EXPECT_EQ(hookRuns, 1);

    // An unknown database name is an error even while a connection is adopted; it does not fall
    // back to that one.
    EXPECT_THROW(ConnectionRegistry::database(QStringLiteral("Outro_Banco")), DbError);
    ConnectionRegistry::release();
    host = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("host-connection"));
}

TEST_P(RegistryTest, AFailingSessionHookLeavesNoConnectionBehind) {
    // The hook runs only on opening, so a connection that this thread already has must go first,
    // or database() would return it without an error.
    ConnectionRegistry::closeThreadConnection();
    ConnectionRegistry::setSessionHook([](QSqlDatabase&) { throw DbError(QStringLiteral("x")); });
    const QStringList before = QSqlDatabase::connectionNames();
    EXPECT_THROW(ConnectionRegistry::database(), DbError);
    // The registry picks the connection's name itself, so the whole list is compared instead of
    // looking for one name.
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);
}

ZENTA_ON_BOTH_ENGINES(RegistryTest);
