#include "Database.h"

#include "DbError.h"
#include "SqliteFunctions.h"
#include "StatementCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <libpq-fe.h>
#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcDb, "zenta.db", QtWarningMsg)

namespace zenta::db {

namespace {

const char* const kSchemas[] = {"zenta",     "zenta_pcp", "zenta_ven",
                                "zenta_fis", "zenta_mat", "zenta_pec"};
const QString kMainFile = QStringLiteral("station.db");

sqlite3* sqliteHandleOf(const QSqlDatabase& db) {
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

PGconn* postgresHandleOf(const QSqlDatabase& db) {
    const QVariant v = db.driver()->handle();
    // The driver names the type by libpq's struct tag.
    if (!v.isValid() ||
        (qstrcmp(v.typeName(), "pg_conn*") != 0 && qstrcmp(v.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(v.constData());
}

// The engine's text of a failed open, on one line: libpq adds hints on further lines.
QString openError(const QSqlDatabase& db) {
    return db.lastError().text().section(QLatin1Char('\n'), 0, 0).trimmed();
}

[[noreturn]] void throwOpenError(const ConnectionSettings& s, const QSqlDatabase& db) {
    const QString message =
        QStringLiteral("Não foi possível conectar ao banco %1: %2").arg(s.toUrl(), openError(db));
    if (s.engine == Engine::PostgreSQL)
        throw ConnectionLost(message);
    throw DbError(message);
}

void execOrThrow(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError(QStringLiteral("Falha ao preparar a conexão: %1").arg(q.lastError().text()));
}

QString sqliteUser(const ConnectionSettings& s) {
    QString user = s.user;
    if (user.isEmpty())
        user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QStringLiteral("zenta");
    return user.toUpper();
}

// How far a commit waits for the disk (`wal`: the file's journal is WAL). FULL, the default,
// waits on every commit, so a box answered "200" survives a power cut too. Under WAL an
// installation may choose NORMAL (ZENTA_SQLITE_SYNCHRONOUS=NORMAL): every commit still survives
// a crash or kill of the process, but a power cut can take the last commits before it. A file
// whose journal is not WAL always keeps FULL or more, because NORMAL could corrupt it.
QString sqliteSynchronous(bool wal) {
    const QString v = qEnvironmentVariable("ZENTA_SQLITE_SYNCHRONOUS").trimmed().toUpper();
    static const QStringList allowed{QStringLiteral("NORMAL"), QStringLiteral("FULL"),
                                     QStringLiteral("EXTRA")};
    if (v.isEmpty())
        return QStringLiteral("FULL");
    if (!allowed.contains(v))
        throw DbError(
            QStringLiteral("ZENTA_SQLITE_SYNCHRONOUS inválido: %1 (use NORMAL ou FULL).").arg(v));
    return v == QLatin1String("NORMAL") && !wal ? QStringLiteral("FULL") : v;
}

void prepareSqlite(QSqlDatabase& db, const ConnectionSettings& s) {
    sqlite3* handle = sqliteHandleOf(db);
    if (!handle)
        throw DbError(QStringLiteral("O driver SQLite não expõe sua conexão."));
    registerSqliteFunctions(handle, sqliteUser(s));
    // The journal mode a file ended up in, after asking for WAL.
    auto walOn = [&db](const QString& schema) {
        QSqlQuery q(db);
        const QString sql = QStringLiteral("PRAGMA %1journal_mode=WAL").arg(schema);
        if (!q.exec(sql))
            throw DbError(
                QStringLiteral("Falha ao preparar a conexão: %1").arg(q.lastError().text()));
        return q.next() &&
               q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    };
    const bool wal = walOn(QString());
    execOrThrow(db, QStringLiteral("PRAGMA synchronous=") + sqliteSynchronous(wal));
    for (const char* schema : kSchemas) {
        const QString file = QDir(s.dataDir).filePath(QString::fromLatin1(schema) + ".db");
        QSqlQuery q(db);
        q.prepare(QStringLiteral("ATTACH DATABASE ? AS ") + QString::fromLatin1(schema));
        q.addBindValue(file);
        if (!q.exec())
            throw DbError(QStringLiteral("Falha ao abrir %1: %2").arg(file, q.lastError().text()));
        const bool schemaWal = walOn(QLatin1String(schema) + QLatin1Char('.'));
        execOrThrow(db, QStringLiteral("PRAGMA %1.synchronous=%2")
                            .arg(QLatin1String(schema), sqliteSynchronous(schemaWal)));
    }
}

} // namespace

QSqlDatabase openConnection(const ConnectionSettings& s, const QString& connectionName) {
    QSqlDatabase db;
    if (s.engine == Engine::SQLite) {
        if (!QFileInfo(s.dataDir).isDir())
            throw DbError(QStringLiteral("A pasta de dados %1 não existe.").arg(s.dataDir));
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(QDir(s.dataDir).filePath(kMainFile));
        db.setUserName(s.user);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        db.setHostName(s.host);
        if (s.port >= 0)
            db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(s.databaseName);
        db.setConnectOptions(s.connectOptions());
    }
    try {
        if (!db.open())
            throwOpenError(s, db);
        if (s.engine == Engine::SQLite)
            prepareSqlite(db, s);
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }
    qCDebug(lcDb) << "opened" << connectionName << "on" << s.toUrl();
    return db;
}

Engine engineOf(const QSqlDatabase& db) {
    return db.driverName() == QLatin1String("QPSQL") ? Engine::PostgreSQL : Engine::SQLite;
}

bool connectionLost(const QSqlDatabase& db) {
    if (!db.isOpen())
        return true;
    PGconn* conn = engineOf(db) == Engine::PostgreSQL ? postgresHandleOf(db) : nullptr;
    if (!conn)
        return false;
    // A server that shut down closed our socket, most often after a last message: reading
    // what is there without blocking (the message, then the end) is how libpq learns it. Not
    // while a result is streaming.
    for (int leitura = 0; leitura < 2 && PQstatus(conn) == CONNECTION_OK &&
                          PQtransactionStatus(conn) != PQTRANS_ACTIVE;
         ++leitura)
        if (!PQconsumeInput(conn))
            break;
    return PQstatus(conn) != CONNECTION_OK;
}

ConnectionSettings settingsOf(const QSqlDatabase& db) {
    ConnectionSettings s;
    s.engine = engineOf(db);
    s.user = db.userName();
    s.password = db.password();
    if (s.engine == Engine::SQLite) {
        s.dataDir = QFileInfo(db.databaseName()).absolutePath();
    } else {
        s.host = db.hostName();
        s.port = db.port();
        s.databaseName = db.databaseName();
        s.options = ConnectionSettings::parseConnectOptions(db.connectOptions());
    }
    return s;
}

// ---- per-thread "Data_Base" ----

namespace {

struct RegistryState {
    QMutex mutex;
    QString adoptedName;
    QThread* adoptedThread = nullptr;
    ConnectionSettings adoptedSettings;
    bool hasSettings = false;
    ConnectionSettings settings;
    ConnectionRegistry::SessionHook hook;
};

RegistryState& state() {
    static RegistryState s;
    return s;
}

std::atomic<int> connectionCounter{0};

// The connection a thread opened for itself; closed and removed when the thread ends.
struct ThreadConnection {
    QString name;
    void close() {
        if (name.isEmpty())
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            StatementCache::forget(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        name.clear();
    }
    ~ThreadConnection() { close(); }
};

thread_local ThreadConnection threadConnection;

// A QThread's connection (a pooled thread's too) is closed as the thread finishes, before
// anyone waiting for it goes on: left to the end of the thread's storage, it could still be
// closing while the process exits and the database driver is being unloaded. Threads Qt did
// not start (no event dispatcher) never emit finished, and a connection to them would leak.
void closeAtThreadEnd() {
    thread_local bool connected = false;
    QThread* thread = QThread::currentThread();
    const QCoreApplication* app = QCoreApplication::instance();
    if (connected || !thread || (app && thread == app->thread()) || !thread->eventDispatcher())
        return;
    connected = true;
    QObject::connect(
        thread, &QThread::finished, thread, [] { threadConnection.close(); }, Qt::DirectConnection);
}

} // namespace

void ConnectionRegistry::adopt(const QString& connectionName) {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isValid())
        throw DbError(QStringLiteral("Conexão %1 do sistema não encontrada.").arg(connectionName));
    RegistryState& s = state();
    QMutexLocker lock(&s.mutex);
    s.adoptedName = connectionName;
    s.adoptedThread = QThread::currentThread();
    s.adoptedSettings = settingsOf(db);
}

void ConnectionRegistry::release() {
    RegistryState& s = state();
    QMutexLocker lock(&s.mutex);
    s.adoptedName.clear();
    s.adoptedThread = nullptr;
}

bool ConnectionRegistry::hasAdopted() {
    RegistryState& s = state();
    QMutexLocker lock(&s.mutex);
    return !s.adoptedName.isEmpty();
}

void ConnectionRegistry::setSettings(const ConnectionSettings& settings) {
    RegistryState& s = state();
    QMutexLocker lock(&s.mutex);
    s.settings = settings;
    s.hasSettings = true;
}

void ConnectionRegistry::setSessionHook(SessionHook hook) {
    RegistryState& s = state();
    QMutexLocker lock(&s.mutex);
    s.hook = std::move(hook);
}

QSqlDatabase ConnectionRegistry::database(const QString& name) {
    if (name.compare(QLatin1String(kDataBase), Qt::CaseInsensitive) != 0)
        throw DbError(QStringLiteral("Banco de dados desconhecido: %1").arg(name));

    RegistryState& s = state();
    ConnectionSettings settings;
    SessionHook hook;
    {
        QMutexLocker lock(&s.mutex);
        if (!s.adoptedName.isEmpty() && s.adoptedThread == QThread::currentThread()) {
            QSqlDatabase db = QSqlDatabase::database(s.adoptedName, false);
            if (!db.isValid())
                throw DbError(
                    QStringLiteral("A conexão %1 do sistema foi fechada.").arg(s.adoptedName));
            return db;
        }
        if (!threadConnection.name.isEmpty()) {
            QSqlDatabase db = QSqlDatabase::database(threadConnection.name, false);
            if (db.isOpen())
                return db;
        }
        if (!s.adoptedName.isEmpty())
            settings = s.adoptedSettings;
        else if (s.hasSettings)
            settings = s.settings;
        else
            throw DbError(QStringLiteral("Nenhuma conexão com o banco de dados foi configurada."));
        hook = s.hook;
    }

    threadConnection.close();
    const QString connName = QStringLiteral("Data_Base#%1").arg(connectionCounter.fetch_add(1) + 1);
    QSqlDatabase db = openConnection(settings, connName);
    threadConnection.name = connName;
    closeAtThreadEnd();
    if (hook) {
        try {
            hook(db);
        } catch (...) {
            db = QSqlDatabase();
            threadConnection.close();
            throw;
        }
    }
    return db;
}

namespace {
// Statements of the session hook run while a connection is being reopened: they must not
// start another reopening.
thread_local bool reopening = false;
} // namespace

void ConnectionRegistry::reopen(QSqlDatabase& db) {
    if (reopening)
        throw ConnectionLost(QStringLiteral("A conexão com o banco de dados caiu outra vez."));
    const ConnectionSettings settings = settingsOf(db);
    SessionHook hook;
    {
        RegistryState& s = state();
        QMutexLocker lock(&s.mutex);
        hook = s.hook;
    }
    qCInfo(lcDb) << "reopening" << db.connectionName() << "on" << settings.toUrl();
    StatementCache::forget(db);
    db.close();
    reopening = true;
    try {
        if (!db.open())
            throwOpenError(settings, db);
        if (settings.engine == Engine::SQLite)
            prepareSqlite(db, settings);
        if (hook)
            hook(db);
    } catch (...) {
        reopening = false;
        db.close(); // the next use tries again
        throw;
    }
    reopening = false;
    qCInfo(lcDb) << "reopened" << db.connectionName();
}

void ConnectionRegistry::closeThreadConnection() {
    threadConnection.close();
}

void ConnectionRegistry::reset() {
    RegistryState& s = state();
    QMutexLocker lock(&s.mutex);
    s.adoptedName.clear();
    s.adoptedThread = nullptr;
    s.adoptedSettings = {};
    s.hasSettings = false;
    s.settings = {};
    s.hook = nullptr;
}

} // namespace zenta::db
