#include "StatementCache.h"

#include <QPointer>
#include <QSqlDriver>
#include <QSqlResult>
#include <libpq-fe.h>

namespace zenta::db {

namespace {

// Bounds for a program that splices values into statement texts: past them nothing more is
// kept (the statements sent for every box are among the first).
constexpr qsizetype kMaxTranslations = 512;
constexpr qsizetype kMaxPrepared = 128;

// The native handle a driver exposes (sqlite3*, PGconn*, sqlite3_stmt*), or null.
void* nativeHandle(const QVariant& v) {
    if (!v.isValid() || !v.typeName() || !QByteArray(v.typeName()).endsWith('*'))
        return nullptr;
    return *static_cast<void* const*>(v.constData());
}

// One session of a connection: its driver, native handle and, on PostgreSQL, server process
// (a handle freed and allocated again may sit at the same address; a server process does not
// come back).
struct Session {
    QPointer<QSqlDriver> driver;
    void* handle = nullptr;
    int serverProcess = 0;

    static Session of(const QSqlDatabase& db) {
        Session s;
        s.driver = db.driver();
        if (!s.driver || !db.isOpen())
            return s;
        s.handle = nativeHandle(s.driver->handle());
        if (s.handle && db.driverName() == QLatin1String("QPSQL"))
            s.serverProcess = PQbackendPID(static_cast<PGconn*>(s.handle));
        return s;
    }
    bool operator==(const Session& o) const {
        return driver && driver == o.driver && handle && handle == o.handle &&
               serverProcess == o.serverProcess;
    }
};

struct Entry {
    Session session;
    StatementCache cache;
};

// By connection name; each thread uses its own connections, so each keeps its own caches.
// At the thread's end they may go before the thread's connection is closed.
thread_local bool cachesGone = false;
struct Caches : QHash<QString, Entry> {
    ~Caches() { cachesGone = true; }
};
thread_local Caches caches;
thread_local quint64 sessions = 0;

} // namespace

StatementCache& StatementCache::of(const QSqlDatabase& db) {
    const Session session = Session::of(db);
    Entry& entry = caches[db.connectionName()];
    if (!(entry.session == session)) {
        entry.cache = StatementCache();
        entry.cache.m_session = ++sessions;
        entry.session = session;
    }
    return entry.cache;
}

void StatementCache::forget(const QSqlDatabase& db) {
    if (!cachesGone)
        caches.remove(db.connectionName());
}

QList<TranslatedStatement> StatementCache::translated(const QString& oracleText, Engine engine,
                                                      const QHash<QString, QVariant>& boundValues) {
    auto castOf = [&](const QString& name) {
        const auto it = boundValues.constFind(name);
        return it == boundValues.constEnd() ? QString() : postgresCastFor(*it);
    };
    const auto found = m_translations.constFind(oracleText);
    if (found != m_translations.constEnd()) {
        bool same = true;
        for (auto it = found->casts.constBegin(); same && it != found->casts.constEnd(); ++it)
            same = castOf(it.key()) == it.value();
        if (same)
            return found->statements;
    }
    Translation t;
    t.statements = translate(oracleText, engine, boundValues);
    if (engine == Engine::PostgreSQL)
        for (const TranslatedStatement& st : t.statements)
            for (const QString& name : st.parameterNames)
                t.casts.insert(name, castOf(name));
    if (found == m_translations.constEnd() && m_translations.size() >= kMaxTranslations)
        return t.statements;
    m_translations.insert(oracleText, t);
    return t.statements;
}

std::optional<QSqlQuery> StatementCache::take(const QString& engineText) {
    const auto it = m_prepared.find(engineText);
    if (it == m_prepared.end())
        return std::nullopt;
    QSqlQuery query = std::move(*it);
    m_prepared.erase(it);
    // SQLite finalizes every statement of a connection that closes.
    const QSqlResult* result = query.result();
    const QVariant statement = result ? result->handle() : QVariant();
    if (statement.isValid() && !nativeHandle(statement) &&
        QByteArray(statement.typeName()) == "sqlite3_stmt*")
        return std::nullopt;
    return query;
}

void StatementCache::giveBack(const QString& engineText, QSqlQuery query) {
    if (m_prepared.contains(engineText) || m_prepared.size() >= kMaxPrepared)
        return;
    query.finish(); // an unfinished SQLite read holds its snapshot
    m_prepared.insert(engineText, std::move(query));
}

} // namespace zenta::db
