// Statements a connection keeps translated and prepared between uses: results must be those of
// a statement prepared afresh, whatever happened to the connection in between.
#include "DbFixture.h"
#include "db/Database.h"
#include "db/Query.h"

#include <QSqlQuery>
#include <optional>

using namespace zenta::db;
using zenta::test::DbTest;
using zenta::test::executa;

namespace {

const QString kConta = QStringLiteral(
    "SELECT COUNT(*) FROM ZENTA_PCP.PRODUCAO_AUTOMATICA WHERE ID_PRODUCAO_AUTOMATICA >= :desde");

int conta(int desde = 0) {
    Query q;
    q.add(kConta);
    q.bind(QStringLiteral("desde"), desde);
    q.open();
    return q.value(0).toInt();
}

void insere(int chave) {
    executa(QStringLiteral("INSERT INTO ZENTA_PCP.PRODUCAO_AUTOMATICA (ID_PRODUCAO_AUTOMATICA, "
                           "DATA_CRIACAO) VALUES (:c, SYSDATE)"),
            {{QStringLiteral("c"), chave}});
}

} // namespace

class CacheInstrucoes : public DbTest {};

// The same text open twice at once (a statement run again while a Query of it stands on a
// row), and one text bound with values of other types from one use to the next.
TEST_P(CacheInstrucoes, ATextInUseAndATextBoundWithOtherTypesRunAsIfPreparedAfresh) {
    for (int chave = 1; chave <= 3; ++chave)
        insere(chave);
    const QString texto =
        QStringLiteral("SELECT ID_PRODUCAO_AUTOMATICA FROM ZENTA_PCP.PRODUCAO_AUTOMATICA "
                       "WHERE ID_PRODUCAO_AUTOMATICA >= :desde ORDER BY 1");
    for (int volta = 0; volta < 2; ++volta) { // the second time from the cache
        Query primeira;
        primeira.add(texto);
        primeira.bind(QStringLiteral("desde"), 1);
        primeira.open();
        Query segunda;
        segunda.add(texto);
        segunda.bind(QStringLiteral("desde"), 3);
        segunda.open();
        ASSERT_FALSE(primeira.eof());
        ASSERT_FALSE(segunda.eof());
        EXPECT_EQ(primeira.value(0).toInt(), 1);
        EXPECT_EQ(segunda.value(0).toInt(), 3);
    }

    const QString eco = QStringLiteral("SELECT NVL(:v, :v) V FROM DUAL");
    for (const QVariant& valor : {QVariant(7), QVariant(QStringLiteral("sete")),
                                  QVariant(QDate(2026, 3, 1)), QVariant(7.5)}) {
        Query q;
        q.add(eco);
        q.bind(QStringLiteral("v"), valor);
        q.open();
        if (valor.metaType().id() == QMetaType::QDate)
            EXPECT_EQ(q.value(0).toDate(), valor.toDate());
        else
            EXPECT_EQ(q.value(0).toString(), valor.toString()) << valor.typeName();
    }
}

// A read left on its first row, its statement back in the cache, must not keep the connection
// on what it saw then (an SQLite statement not reset holds its snapshot).
TEST_P(CacheInstrucoes, AReadLeftHalfwayDoesNotHideLaterCommitsOfOtherConnections) {
    insere(1);
    insere(2);
    {
        Query meio;
        meio.add(QStringLiteral("SELECT ID_PRODUCAO_AUTOMATICA FROM ZENTA_PCP.PRODUCAO_AUTOMATICA "
                                "WHERE ID_PRODUCAO_AUTOMATICA >= :desde"));
        meio.bind(QStringLiteral("desde"), 0);
        meio.open();
        ASSERT_FALSE(meio.eof());
    }
    {
        QSqlDatabase outra = openConnection(settings(), QStringLiteral("cache-outra"));
        Query q(outra);
        q.add(QStringLiteral("INSERT INTO ZENTA_PCP.PRODUCAO_AUTOMATICA (ID_PRODUCAO_AUTOMATICA, "
                             "DATA_CRIACAO) VALUES (3, SYSDATE)"));
        q.exec();
        q.close();
        outra.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cache-outra"));
    // Another statement: it must not read inside the snapshot of the one left halfway.
    EXPECT_EQ(conta(), 3);
}

// The host closes and opens its connection itself (a new session: the engine knows none of the
// statements prepared before), or the connection is lost while a Query still holds one.
TEST_P(CacheInstrucoes, StatementsOfAnEarlierSessionAreNeverReused) {
    QSqlDatabase host = openConnection(settings(), QStringLiteral("host-cache"));
    ConnectionRegistry::adopt(QStringLiteral("host-cache"));
    insere(1);
    EXPECT_EQ(conta(), 1);

    host.close();
    ASSERT_TRUE(host.open());
    // The schema files are not attached to a connection SQLite opens bare: a reopening by the
    // registry brings them back; on SQLite, close it so that the registry reopens it.
    if (engine() == Engine::SQLite)
        host.close();
    EXPECT_EQ(conta(), 1);

    {
        const QString outro = kConta + QStringLiteral(" AND 1 = 1");
        std::optional<Query> aberta(std::in_place);
        aberta->add(outro);
        aberta->bind(QStringLiteral("desde"), 0);
        aberta->open();
        host.close(); // lost under an open Query: the next statement reopens it
        EXPECT_EQ(conta(), 1);
        aberta.reset(); // its statement, of the lost session, must not reach the new cache
        Query deNovo;
        deNovo.add(outro);
        deNovo.bind(QStringLiteral("desde"), 0);
        deNovo.open();
        EXPECT_EQ(deNovo.value(0).toInt(), 1);
        insere(2);
        EXPECT_EQ(conta(2), 1);
    }
    ConnectionRegistry::release();
    host = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("host-cache"));
}

ZENTA_ON_BOTH_ENGINES(CacheInstrucoes);

// A commit waits for the disk unless the installation lets WAL files wait only at checkpoints
// (ZENTA_SQLITE_SYNCHRONOUS=NORMAL).
TEST_P(CacheInstrucoes, SqliteFilesUnderWalWaitForTheDiskAsTheSettingSays) {
    if (engine() != Engine::SQLite)
        GTEST_SKIP() << "an SQLite setting";
    auto sincronia = [](const QSqlDatabase& db, const char* schema) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA %1.synchronous").arg(QLatin1String(schema)));
        return q.next() ? q.value(0).toInt() : -1;
    };
    EXPECT_EQ(sincronia(database(), "main"), 2); // FULL
    EXPECT_EQ(sincronia(database(), "zenta_pcp"), 2);

    qputenv("ZENTA_SQLITE_SYNCHRONOUS", "normal");
    {
        QSqlDatabase normal = openConnection(settings(), QStringLiteral("sincronia-normal"));
        EXPECT_EQ(sincronia(normal, "main"), 1);
        EXPECT_EQ(sincronia(normal, "zenta_pcp"), 1);
        normal.close();
    }
    qunsetenv("ZENTA_SQLITE_SYNCHRONOUS");
    QSqlDatabase::removeDatabase(QStringLiteral("sincronia-normal"));
}
