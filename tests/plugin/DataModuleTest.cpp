/*
 * Tests how the data module prepares database connections, picks texts and languages, and compares
 * the server clock with the local one. The connection tests run a query and then search the
 * captured database log for the order, or the absence, of the preparing statements. The localizer
 * test writes and removes the real localizer file, building a new module after each change. The
 * remaining tests need no database and check limits, such as language numbers out of range and
 * clock differences around three hours.
 */
#include "DbFixture.h"
#include "db/Database.h"
#include "db/Query.h"
#include "plugin/DataModuleLibrary.h"
#include "plugin/RelogioServidor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QTcpServer>
#include <thread>

using namespace zenta;
using test::DbTest;

namespace {

// Collects what the database layer logs, to see which statements ran and in what order.
struct StatementLog {
    // Qt takes the message handler as a plain function pointer, so the lambda can't capture and
    // its state has to be static. Only one log may therefore exist at a time. The mutex is needed
    // because other threads log too.
    static inline QMutex mutex;
    static inline QStringList lines;
    static inline QtMessageHandler previous = nullptr;

    StatementLog() {
        lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("zenta.db.debug=true"));
        // While the log exists, messages of other categories are swallowed and not passed on to
        // the previous handler.
        previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext& ctx, const QString& msg) {
                if (qstrcmp(ctx.category, "zenta.db") == 0) {
                    QMutexLocker lock(&mutex);
                    lines.append(msg);
                }
            });
    }
    ~StatementLog() {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QStringLiteral("zenta.db.debug=false"));
    }
    // Lines are kept in the order they were logged, so a smaller index means an earlier statement.
    // Returns -1 when nothing matches.
    int indexOf(const QString& needle) const {
        QMutexLocker lock(&mutex);
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(needle, Qt::CaseInsensitive))
                return i;
        return -1;
    }
};

// The company a connection opened on another thread ends up working for.
int empresaDeOutraThread() {
    int empresa = -1;
    // Qt allows a connection to be used only in the thread that created it, so a new thread makes
    // the query run on a connection of its own. The join puts the write to empresa before the
    // read.
    std::thread t([&] {
        db::Query q;
        q.add(QStringLiteral("select ZENTA.PKG_ZENTA.Get_Empresa EMPRESA from dual"));
        q.open();
        empresa = q.value(0).toInt();
    });
    t.join();
    return empresa;
}

} // namespace

class DataModule : public DbTest {};

TEST_P(DataModule, SelfOpenedConnectionsArePreparedInOrder) {
    qputenv("ZENTA_ROLE_PASSWORD", "role-Segredo-42");
    TDataModule_Library dm;
    db::ConnectionRegistry::setSettings(settings()); // the installation's database
    dm.Database1.setParams({QStringLiteral("DEFAULT COMPANY=7")});
    {
        StatementLog log;
        EXPECT_EQ(empresaDeOutraThread(), 7);
        const int nls = log.indexOf(QStringLiteral("set_nls_parameters"));
        const int empresa = log.indexOf(QStringLiteral("set_empresa"));
        ASSERT_GE(nls, 0);
        // nls is known to be at least 0 here, so a missing set_empresa, with index -1, fails this
        // check as well.
        EXPECT_LT(nls, empresa);
        if (engine() == db::Engine::PostgreSQL) {
            const int role = log.indexOf(QStringLiteral("SET ROLE"));
            // Needed before the comparison, since a missing SET ROLE would give -1 and pass as
            // coming first.
            ASSERT_GE(role, 0);
            EXPECT_LT(role, nls);
        }
        // The role password must not reach the log in clear text.
        EXPECT_EQ(log.indexOf(QStringLiteral("role-Segredo-42")), -1);
    }
    qunsetenv("ZENTA_ROLE_PASSWORD");

    // A company that is not a number falls back to 1, and so does a missing one below.
    dm.Database1.setParams({QStringLiteral("DEFAULT COMPANY=sete")});
    EXPECT_EQ(empresaDeOutraThread(), 1);
    dm.Database1.setParams({});
    EXPECT_EQ(empresaDeOutraThread(), 1);
}

TEST_P(DataModule, AdoptedConnectionIsNotPrepared) {
    TDataModule_Library dm;
    QSqlDatabase host = db::openConnection(settings(), QStringLiteral("host"));
    const QByteArray name("host");
    dm.Database1.adoptHandle(name.constData());
    // Starts after the host connection is opened and adopted, so it holds only what the query
    // itself causes.
    StatementLog log;
    db::Query q;
    q.add(QStringLiteral("SELECT 1 FROM DUAL"));
    q.open();
    EXPECT_EQ(log.indexOf(QStringLiteral("set_empresa")), -1);
    EXPECT_THROW(dm.Database1.setParams({}), std::exception); // only while nothing is adopted
    dm.Database1.releaseHandle();
    // removeDatabase() expects no QSqlDatabase object to refer to the connection any more, so the
    // local one is emptied first.
    host = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("host"));
}

ZENTA_ON_BOTH_ENGINES(DataModule);

TEST(DataModuleLocalizer, AbsentFileLeavesItInactivePresentFileSelectsSecondLanguage) {
    const QString file = TDataModule_Library::localizerFile();
    QFile::remove(file);
    {
        TDataModule_Library dm;
        EXPECT_FALSE(dm.cxLocalizer.active());
        EXPECT_EQ(dm.cxLocalizer.text(QStringLiteral("Grid"), QStringLiteral("x")), "x");
    }
    {
        // The inner scope closes the file, and so writes it out, before the next module reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Portugues]\nGroupBox=Arraste aqui\n[Espanol]\nGroupBox=Arrastre aqui\n");
    }
    {
        TDataModule_Library dm;
        EXPECT_TRUE(dm.cxLocalizer.active());
        EXPECT_EQ(dm.cxLocalizer.languageIndex(), 1);
        EXPECT_EQ(dm.cxLocalizer.text(QStringLiteral("GroupBox"), {}), "Arrastre aqui");
    }
    {
        QFile f(file);
        // Opening with WriteOnly truncates, so the Spanish section of the earlier file is gone.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Portugues]\nGroupBox=Arraste aqui\n");
    }
    {
        TDataModule_Library dm; // only one language: the index is clamped
        EXPECT_EQ(dm.cxLocalizer.languageIndex(), 0);
    }
    QFile::remove(file);
}

TEST(DataModuleLanguage, IndexOutsideTheThreeLanguagesSelectsPortuguese) {
    TsiLangDispatcher d;
    for (int index : {1, 2, 3}) {
        d.setActiveLanguage(index);
        EXPECT_EQ(d.activeLanguage(), index);
    }
    // The loop above leaves language 3 active, so getting 1 for index 0 shows that a bad index
    // resets the language and isn't merely ignored.
    for (int index : {0, 4, -1}) {
        d.setActiveLanguage(index);
        EXPECT_EQ(d.activeLanguage(), 1);
    }
}

// A port already taken shows Qt's own socket text in the operator's language.
TEST(DataModuleLanguage, QtsOwnTextsFollowTheLanguage) {
    // With no port given the system picks a free one. This server keeps it for the whole test, so
    // each later attempt to listen on it fails.
    QTcpServer ocupante;
    ASSERT_TRUE(ocupante.listen(QHostAddress::LocalHost));
    const struct {
        int idioma;
        const char* texto;
    } casos[] = {
        {1, "O endereço associado já está em uso"},
        {2, "La dirección enlazada ya está en uso"},
        {3, "The bound address is already in use"},
    };
    TsiLangDispatcher d;
    for (const auto& caso : casos) {
        d.setActiveLanguage(caso.idioma);
        // A new server for each language, so the error text is produced after the switch.
        QTcpServer segundo;
        EXPECT_FALSE(segundo.listen(QHostAddress::LocalHost, ocupante.serverPort()));
        EXPECT_EQ(segundo.errorString(), QString::fromUtf8(caso.texto)) << caso.idioma;
    }
}

TEST(RelogioServidor, ThreeHoursEitherWayStillOpens) {
    // An hour before midnight on the last day of the year: three hours more is 02:00 in the next
    // year, so comparing only the time of day would give the wrong answer. The case of 86400
    // seconds has the same time of day on another date and must be refused.
    const QDateTime local(QDate(2026, 12, 31), QTime(23, 0, 0));
    const std::pair<qint64, bool> cases[] = {
        {0, true},
        {3 * 3600, true},
        {-3 * 3600, true},
        {3 * 3600 + 1, false},
        {-3 * 3600 - 1, false},
        {86400, false},
    };
    for (const auto& [desvio, abre] : cases)
        EXPECT_EQ(relogioConfere(local.addSecs(desvio), local), abre) << desvio;
}
