#include "plugin/Exports.h"
#include "DbFixture.h"
#include "db/Database.h"
#include "db/Query.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLibrary>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace zenta;
using test::DbTest;

namespace {

// The plug-in as the host sees it: loaded once, its three entry points resolved.
struct Plugin {
    QLibrary library{QStringLiteral(ZENTA_PLUGIN_PATH)};
    DBSyncFn dbSync = nullptr;
    ExFProducaoAutomatizadaFn exF = nullptr;
    LibExitFn libExit = nullptr;

    static Plugin& instance() {
        static Plugin p;
        return p;
    }

private:
    Plugin() {
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library.load())
            return;
        dbSync = reinterpret_cast<DBSyncFn>(library.resolve("DBSync"));
        exF = reinterpret_cast<ExFProducaoAutomatizadaFn>(
            library.resolve("Ex_F_ProducaoAutomatizada"));
        libExit = reinterpret_cast<LibExitFn>(library.resolve("LibExit"));
    }
};

QWidget* stationWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_ProducaoAutomatizada"))
            return w;
    return nullptr;
}

} // namespace

class Exports : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(plugin.dbSync && plugin.exF && plugin.libExit)
            << plugin.library.errorString().toStdString();
        host = db::openConnection(settings(), QStringLiteral("zenta-host"));
    }
    void TearDown() override {
        if (plugin.libExit)
            plugin.libExit();
        host = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("zenta-host"));
        DbTest::TearDown();
    }
    void writeSession(const QString& language) {
        db::Query q(host);
        q.add(QStringLiteral("INSERT INTO zenta.zenta_session (name, c_value, n_value) "
                             "VALUES ('*BDE*LANGUAGE', :v, 1)"));
        q.bind(QStringLiteral("v"), language);
        q.exec();
    }
    int sessionRows() {
        db::Query q(host);
        q.add(QStringLiteral("SELECT COUNT(*) FROM zenta.zenta_session"));
        q.open();
        return q.value(0).toInt();
    }
    void dbSync() {
        const QByteArray name("zenta-host");
        plugin.dbSync(nullptr, const_cast<char*>(name.constData()), nullptr);
    }

    Plugin& plugin = Plugin::instance();
    QSqlDatabase host;
};

TEST_P(Exports, DBSyncReadsTheSessionRowsOnceAndSetsTheLanguage) {
    auto mensagem = [] {
        return QCoreApplication::translate("zenta::TF_Erro", "Mensagem");
    };
    writeSession(QStringLiteral("3"));
    dbSync();
    EXPECT_EQ(sessionRows(), 0);
    EXPECT_EQ(mensagem(), "Message");
    dbSync(); // nothing left to read: no LANGUAGE, so Portuguese; the handle is adopted again
    EXPECT_EQ(mensagem(), "Mensagem");
    writeSession(QStringLiteral("2"));
    dbSync();
    EXPECT_EQ(mensagem(), "Mensaje");
    writeSession(QStringLiteral("não é número"));
    dbSync();
    EXPECT_EQ(sessionRows(), 0);
    EXPECT_EQ(mensagem(), "Mensagem");
}

// No handle, or the handle of a connection the host closed: an error for the host, and the
// closed connection is not reopened behind its back as a session without its rows.
TEST_P(Exports, AMissingOrClosedHandleIsAnErrorForTheHost) {
    EXPECT_THROW(plugin.dbSync(nullptr, nullptr, nullptr), std::exception);
    host.close();
    EXPECT_THROW(dbSync(), std::exception);
    EXPECT_FALSE(host.isOpen());
}

TEST_P(Exports, ModelessWindowFreesItselfModalOneIsFreedByTheExport) {
    dbSync();
    plugin.exF(nullptr, 0);
    QPointer<QWidget> modeless = stationWindow();
    ASSERT_TRUE(modeless);
    EXPECT_TRUE(modeless->isVisible());
    modeless->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(modeless.isNull());

    QString modal;
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            modal = w->objectName();
            w->close();
        }
    });
    plugin.exF(nullptr, 1); // the clocks agree: shown modally until closed
    EXPECT_EQ(modal, "F_ProducaoAutomatizada");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(stationWindow(), nullptr);
}

TEST_P(Exports, ModalWindowIsFreedWhenTheClockCheckFails) {
    dbSync();
    host.close(); // the server's clock cannot be read
    QObject contexto;
    QTimer::singleShot(0, &contexto, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    try {
        plugin.exF(nullptr, 1);
    } catch (const std::exception&) {
        // the host sees the failure; the window must not outlive it
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(stationWindow(), nullptr);
}

TEST_P(Exports, LibExitTwiceFreesNothingTheSecondTime) {
    dbSync();
    plugin.libExit();
    plugin.libExit();
}

TEST_P(Exports, BeforeDBSyncAFaultOfAWindowIsStillShownToTheOperator) {
    plugin.libExit(); // as just loaded: no connection adopted, no error dialog installed
    QString mostrada;
    std::function<void(int)> responde = [&](int tentativas) {
        QTimer::singleShot(10, [&, tentativas] {
            if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                mostrada = caixa->text();
                caixa->close();
            } else if (tentativas > 0) {
                responde(tentativas - 1);
            }
        });
    };
    responde(100);
    plugin.exF(nullptr, 0); // the window cannot read its lines: no database yet
    EXPECT_FALSE(mostrada.isEmpty());
    if (QWidget* janela = stationWindow())
        janela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ZENTA_ON_BOTH_ENGINES(Exports);

// The plug-in loaded for the first time in a process, as the host loads it: each case runs in
// a process of its own (a death test), where the library has never been loaded.
class CargaNova : public DbTest {
protected:
    // Loads the library, runs `caso` with its entry points and the modal windows it showed
    // (by object name), and ends the process with `caso`'s verdict: 0 when it held.
    [[noreturn]] static void emProcessoNovo(
        const std::function<bool(DBSyncFn, ExFProducaoAutomatizadaFn, const QStringList&)>& caso) {
        QLibrary biblioteca{QStringLiteral(ZENTA_PLUGIN_PATH)};
        if (!biblioteca.load())
            std::_Exit(2);
        auto dbSync = reinterpret_cast<DBSyncFn>(biblioteca.resolve("DBSync"));
        auto exF = reinterpret_cast<ExFProducaoAutomatizadaFn>(
            biblioteca.resolve("Ex_F_ProducaoAutomatizada"));
        auto mostradas = std::make_shared<QStringList>();
        // Every modal window that opens is noted and closed.
        auto* vigia = new QTimer;
        QObject::connect(vigia, &QTimer::timeout, [mostradas] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                mostradas->append(modal->objectName().isEmpty()
                                      ? QString::fromLatin1(modal->metaObject()->className())
                                      : modal->objectName());
                modal->close();
            }
        });
        vigia->start(10);
        const bool valeu = caso(dbSync, exF, *mostradas);
        if (!valeu)
            std::fprintf(stderr, "janelas mostradas: %s\n",
                         qPrintable(mostradas->join(QStringLiteral(", "))));
        std::_Exit(valeu ? 0 : 1); // no clean-up: the verdict is all the parent reads
    }
    // Runs the event loop for a moment, for the window faults to be shown and closed.
    static void rodaEventos(int ms = 300) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

// A window's fault before DBSync is shown to the operator: the handler the library installs
// as it starts is not cleared by the library's own initialisers.
TEST_P(CargaNova, AFaultBeforeDBSyncIsShownOnTheFirstLoad) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        emProcessoNovo([](DBSyncFn, ExFProducaoAutomatizadaFn exF, const QStringList& mostradas) {
            exF(nullptr, 0); // the window cannot read its lines: no database yet
            rodaEventos();
            return mostradas.contains(QStringLiteral("QMessageBox"));
        }),
        ::testing::ExitedWithCode(0), "");
}

ZENTA_ON_BOTH_ENGINES(CargaNova);
