/*
 * Checks that the schema's migrations take an empty or an older database to the current version,
 * keep the rows already there, and refuse a database that is ahead of the program. Tests that
 * begin below the current version ask the fixture for an empty database and reach it through
 * OwnConnection; the others work on the fixture's own database(). Statements go through scalar and
 * exec, so the Oracle forms in them (SYSDATE, DUAL, NEXTVAL, PL/SQL blocks) are exercised on the
 * engine under test as well.
 */
#include "schema/Schema.h"
#include "DbFixture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "schema/Migrations.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace zenta;
using db::DbError;

namespace {

// A connection of the test's own to another database; closed when it goes.
class OwnConnection {
public:
    OwnConnection(const db::ConnectionSettings& s, const QString& name)
        : m_name(name), m_db(db::openConnection(s, name)) {}
    // Qt wants no QSqlDatabase handle left when a connection is removed by name, and warns that it
    // is still in use otherwise. Hence the order: close, overwrite the member with an empty
    // handle, then remove.
    ~OwnConnection() {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    // A copy would close and remove the same named connection a second time.
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;
    // Returns another handle on the same connection, not a new connection. Callers use it as a
    // temporary within one statement, so none is left when the destructor removes the name.
    QSqlDatabase db() const { return m_db; }

private:
    // Key of the connection in Qt's registry, kept because the destructor needs it after m_db has
    // been emptied.
    QString m_name;
    QSqlDatabase m_db;
};

// Gives the first column of the first row. With no row the result is an invalid QVariant, which
// toInt() turns into 0 and toString() into an empty text.
QVariant scalar(QSqlDatabase db, const QString& sql) {
    db::Query q(db);
    q.add(sql);
    q.open();
    return q.eof() ? QVariant() : q.value(0);
}

void exec(QSqlDatabase db, const QString& sql) {
    db::Query q(db);
    q.add(sql);
    q.exec();
}

} // namespace

class Schema : public test::DbTest {};

TEST(SchemaMigrations, AreNumberedFromOneWithoutGaps) {
    const auto& all = schema::migrations();
    // Stops the test here on a shorter list: last() below needs an element, and the upgrade tests
    // need a migration after version 1.
    ASSERT_GE(all.size(), 2);
    // The index counts from 0 and versions from 1, so element 0 must be version 1, element 1
    // version 2 and so on. A gap, a duplicate or a swapped pair fails at the first place it shows.
    for (qsizetype i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].version, i + 1);
        // A migration may leave some of its three texts empty, for example when it concerns one
        // engine, but not all three at once.
        EXPECT_FALSE(all[i].portable.isEmpty() && all[i].sqlite.isEmpty() &&
                     all[i].postgresql.isEmpty());
    }
    EXPECT_EQ(schema::currentVersion(), all.last().version);
}

TEST_P(Schema, InitOnAnEmptyDatabaseGivesTheCurrentVersion) {
    OwnConnection c(createEmptyDatabase(), QStringLiteral("empty"));
    // A database without the schema counts as version 0, one below the first migration, instead of
    // being an error.
    EXPECT_EQ(schema::installedVersion(c.db()), 0);
    schema::init(c.db());
    EXPECT_EQ(schema::installedVersion(c.db()), schema::currentVersion());
    // Each applied migration leaves one row. As versions run from 1 without gaps, the row count
    // equals the highest version: 5 migrations give 5 rows.
    EXPECT_EQ(scalar(c.db(), QStringLiteral("SELECT count(*) FROM zenta.schema_version")).toInt(),
              schema::currentVersion());
    EXPECT_EQ(
        scalar(c.db(), QStringLiteral("SELECT UTILIZA_RENDIMENTO FROM ZENTA.CONFIG_ZENTA")).toInt(),
        0);

    // A second init refuses; an upgrade has nothing to do.
    EXPECT_THROW(schema::init(c.db()), DbError);
    schema::upgrade(c.db());
    EXPECT_EQ(schema::installedVersion(c.db()), schema::currentVersion());
}

TEST_P(Schema, UpgradeFromVersionOneKeepsTheRows) {
    OwnConnection c(createEmptyDatabase(), QStringLiteral("old"));
    // Stops after the first migration, so the rows below are written into the oldest tables and
    // then pass through each later migration.
    schema::upgradeTo(c.db(), 1);
    ASSERT_EQ(schema::installedVersion(c.db()), 1);
    exec(c.db(), QStringLiteral("INSERT INTO ZENTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                                "VALUES (3, 'Frigorífico Antigo')"));
    // Changes the row that version 1 already holds. The value 1 differs from the 0 of a fresh
    // database, so a later migration that wrote the row anew would show in the check after the
    // upgrade.
    exec(c.db(), QStringLiteral("UPDATE ZENTA.CONFIG_ZENTA SET UTILIZA_RENDIMENTO = 1"));
    exec(c.db(), QStringLiteral("INSERT INTO ZENTA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO) "
                                "VALUES (9, 'Caixa')"));

    schema::upgrade(c.db());

    EXPECT_EQ(schema::installedVersion(c.db()), schema::currentVersion());
    EXPECT_EQ(scalar(c.db(), QStringLiteral("SELECT RAZAO_SOCIAL FROM ZENTA_FIS.EMPRESA "
                                            "WHERE CODIGO_EMPRESA = 3"))
                  .toString(),
              QStringLiteral("Frigorífico Antigo"));
    EXPECT_EQ(
        scalar(c.db(), QStringLiteral("SELECT UTILIZA_RENDIMENTO FROM ZENTA.CONFIG_ZENTA")).toInt(),
        1);
    // One row means that the upgrade neither lost the layout nor added any of its own.
    EXPECT_EQ(scalar(c.db(), QStringLiteral("SELECT count(*) FROM ZENTA_VEN.LAYOUT_EXP")).toInt(),
              1);
    // What the later migrations brought works on the old rows.
    EXPECT_EQ(scalar(c.db(), QStringLiteral("SELECT zenta.pkg_erro.mensagem_erro('database is "
                                            "locked') FROM DUAL"))
                  .toString(),
              QStringLiteral("O registro está em uso por outro usuário ou estação. Aguarde e "
                             "tente novamente."));
}

// The sample flag of the pre-labels was numeric before the box resolution: an upgrade turns
// 1 into 'S' and 0 into 'N' and keeps every pre-label with its other columns.
TEST_P(Schema, UpgradeTurnsTheSampleFlagIntoSOrN) {
    OwnConnection c(createEmptyDatabase(), QStringLiteral("old"));
    // At version 4 the flag still takes numbers, so the three rows have to go in before the
    // upgrade passes that point.
    schema::upgradeTo(c.db(), 4);
    for (const char* sql :
         {"INSERT INTO ZENTA_PCP.PRE_ETIQUETA (ID_PRE_ETIQUETA, ID_ALFA, AMOSTRA) "
          "VALUES (1, 'A000001', 1)",
          "INSERT INTO ZENTA_PCP.PRE_ETIQUETA (ID_PRE_ETIQUETA, ID_ALFA, AMOSTRA) "
          "VALUES (2, 'A000002', 0)",
          "INSERT INTO ZENTA_PCP.PRE_ETIQUETA (ID_PRE_ETIQUETA, ID_ALFA, AMOSTRA) "
          "VALUES (3, 'A000003', NULL)"})
        exec(c.db(), QString::fromLatin1(sql));

    schema::upgrade(c.db());

    db::Query q(c.db());
    q.add(QStringLiteral("SELECT ID_PRE_ETIQUETA, ID_ALFA, AMOSTRA FROM ZENTA_PCP.PRE_ETIQUETA "
                         "ORDER BY ID_PRE_ETIQUETA"));
    q.open();
    // Expected rows in ID order: 1 becomes 'S', 0 becomes 'N', and NULL, shown by the invalid
    // QVariant, stays NULL instead of turning into 'N'.
    const std::pair<const char*, QVariant> esperados[] = {{"A000001", QStringLiteral("S")},
                                                          {"A000002", QStringLiteral("N")},
                                                          {"A000003", QVariant()}};
    for (const auto& [alfa, amostra] : esperados) {
        // Ends the test if a row is missing, before any value is read past the end.
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.value(QStringLiteral("ID_ALFA")).toString(), QString::fromLatin1(alfa));
        // Compared apart from the text, because toString() gives an empty string for NULL and for
        // an empty text alike.
        EXPECT_EQ(q.value(QStringLiteral("AMOSTRA")).isNull(), amostra.isNull());
        EXPECT_EQ(q.value(QStringLiteral("AMOSTRA")).toString(), amostra.toString());
        q.next();
    }
    EXPECT_TRUE(q.eof());
    // A new pre-label is not a sample.
    exec(c.db(), QStringLiteral("INSERT INTO ZENTA_PCP.PRE_ETIQUETA (ID_PRE_ETIQUETA) VALUES (4)"));
    // The INSERT named the ID alone, so this 'N' is what the upgraded schema fills in by itself.
    EXPECT_EQ(scalar(c.db(), QStringLiteral("SELECT AMOSTRA FROM ZENTA_PCP.PRE_ETIQUETA "
                                            "WHERE ID_PRE_ETIQUETA = 4"))
                  .toString(),
              QStringLiteral("N"));
}

TEST_P(Schema, ADatabaseNewerThanTheProgramIsRefused) {
    const int newer = schema::currentVersion() + 1;
    // One extra row in the version table is enough to make the database count as newer; its tables
    // stay as they are.
    exec(database(), QStringLiteral("INSERT INTO ZENTA.SCHEMA_VERSION (VERSION, NAME, APPLIED_AT) "
                                    "VALUES (%1, 'futura', SYSDATE)")
                         .arg(newer));
    ASSERT_EQ(schema::installedVersion(database()), newer);
    // Caught by hand instead of with EXPECT_THROW because the message is checked too. It must give
    // both versions: with the program at 7, the text has "versão 8", "mais nova" and 7.
    try {
        schema::upgrade(database());
        FAIL() << "upgrade accepted a newer database";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("versão %1").arg(newer))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("mais nova"))) << e.what();
        EXPECT_TRUE(e.message().contains(QString::number(schema::currentVersion()))) << e.what();
    }
    EXPECT_THROW(schema::init(database()), DbError);
}

TEST_P(Schema, DemoPlantHasTwoCompaniesWithLogos) {
    schema::loadDemo(database());
    schema::loadDemo(database()); // a second time changes nothing
    db::Query q(database());
    q.add(QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO FROM ZENTA_FIS.EMPRESA "
                         "ORDER BY CODIGO_EMPRESA"));
    q.open();
    int count = 0;
    for (; !q.eof(); q.next()) {
        ++count;
        // The counter doubles as the expected code, so the companies must be exactly 1 and 2. Rows
        // doubled by the second loadDemo would break the sequence or the final count.
        EXPECT_EQ(q.value(QStringLiteral("CODIGO_EMPRESA")).toInt(), count);
        EXPECT_FALSE(q.value(QStringLiteral("RAZAO_SOCIAL")).toString().isEmpty());
        // The first four bytes of the PNG signature. The hex escape ends before the P, which is no
        // hex digit.
        EXPECT_TRUE(q.value(QStringLiteral("LOGOTIPO")).toByteArray().startsWith("\x89PNG"));
    }
    EXPECT_EQ(count, 2);

    // Roles exist on PostgreSQL alone; there the demo data must also make the user operador a
    // member of zenta_user.
    if (engine() == db::Engine::PostgreSQL) {
        EXPECT_TRUE(scalar(database(), QStringLiteral("SELECT pg_has_role('operador', "
                                                      "'zenta_user', 'MEMBER') FROM DUAL"))
                        .toBool());
    }
}

// The plug-in enables the role after connecting by itself; the role must reach every table.
TEST_P(Schema, TheRoleReachesTheTables) {
    if (engine() == db::Engine::SQLite)
        GTEST_SKIP() << "SQLite has no roles";
    // SET ROLE holds for the connection it runs on. This query shares database()'s connection, so
    // the statements below run with the role's rights until RESET ROLE.
    QSqlQuery role(database());
    ASSERT_TRUE(role.exec(QStringLiteral("SET ROLE zenta_user")))
        << role.lastError().text().toStdString();
    // Proves that the switch took effect; otherwise the statements below would pass on the login
    // user's own rights.
    EXPECT_EQ(scalar(database(), QStringLiteral("SELECT current_user FROM DUAL")).toString(),
              QStringLiteral("zenta_user"));
    exec(database(), QStringLiteral("INSERT INTO ZENTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                                    "VALUES (8, 'Com papel')"));
    exec(database(), QStringLiteral("INSERT INTO ZENTA.CLAUSULA_IN (CHAVE, CARACTER) "
                                    "VALUES (9, 'x')"));
    EXPECT_EQ(scalar(database(), QStringLiteral("SELECT UTILIZA_RENDIMENTO FROM "
                                                "ZENTA.CONFIG_ZENTA"))
                  .toInt(),
              0);
    exec(database(), QStringLiteral("BEGIN ZENTA.PKG_ZENTA.SET_EMPRESA(8); END;"));
    // The first call registers one inconsistency and the second stores it, both in one block. The
    // count of 1 below shows that the role may run the package and that the row reached the table.
    exec(database(), QStringLiteral("BEGIN ZENTA_FIS.PKG_INCONSISTENCIA_CONTABIL."
                                    "REGISTRA_INCONSISTENCIA(8, SYSDATE, 1, 'NF', '1', 'x', 0); "
                                    "ZENTA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; "
                                    "END;"));
    EXPECT_EQ(scalar(database(), QStringLiteral("SELECT count(*) FROM "
                                                "ZENTA_FIS.INCONSISTENCIA_CONTABILIZACAO"))
                  .toInt(),
              1);
    exec(database(), QStringLiteral("DELETE ZENTA_FIS.INCONSISTENCIA_CONTABILIZACAO"));
    // Gives the connection back to its login user before the fixture goes on with it.
    EXPECT_TRUE(role.exec(QStringLiteral("RESET ROLE")));
}

TEST_P(Schema, SequencesCreatedForTheSchemaAreReachable) {
    schema::createSequence(database(), QStringLiteral("ZENTA_PCP.SQ_EXEMPLO"));
    // A new sequence starts at 1, and the Oracle form NEXTVAL must find it under its schema name.
    EXPECT_EQ(scalar(database(), QStringLiteral("SELECT ZENTA_PCP.SQ_EXEMPLO.NEXTVAL FROM DUAL"))
                  .toLongLong(),
              1);
    // A text that is no plain sequence name must end in a DbError instead of being run as SQL.
    EXPECT_THROW(schema::createSequence(database(), QStringLiteral("x; DROP TABLE y")), DbError);
}

// TEST_P bodies run for the parameters the suite is instantiated with, so without this line the
// tests above would not run on any engine.
ZENTA_ON_BOTH_ENGINES(Schema);
