#pragma once

#include "Dialect.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <optional>

namespace zenta::db {

// What a connection keeps of the statements it ran, so that a statement sent for every box
// is translated and prepared once instead of each time: the engine texts of the system's
// statement texts, and the prepared engine statements not in use. A cache belongs to one
// connection on the thread that uses it (each thread has its own connection), and is emptied
// when that connection is closed or reopened: an engine statement does not outlive its
// session.
class StatementCache {
public:
    // The calling thread's cache of `db`; an empty one when `db` is not the session the cache
    // was filled on (closed and opened again, or another connection under the same name).
    static StatementCache& of(const QSqlDatabase& db);
    // Empties the calling thread's cache of `db` (before the connection closes or reopens).
    static void forget(const QSqlDatabase& db);

    // Tells apart the caches of successive sessions of a connection on this thread.
    quint64 session() const { return m_session; }

    // The statements of `oracleText` for the engine, with the casts `boundValues` ask for.
    QList<TranslatedStatement> translated(const QString& oracleText, Engine engine,
                                          const QHash<QString, QVariant>& boundValues);

    // A prepared statement of this engine text nobody uses now, if one is kept.
    std::optional<QSqlQuery> take(const QString& engineText);
    // Hands back a statement prepared with `engineText`, its results done with.
    void giveBack(const QString& engineText, QSqlQuery query);

private:
    struct Translation {
        QList<TranslatedStatement> statements;
        QHash<QString, QString> casts; // parameter name → the cast its value gave
    };
    quint64 m_session = 0;
    QHash<QString, Translation> m_translations;
    QHash<QString, QSqlQuery> m_prepared;
};

} // namespace zenta::db
