#include "Query.h"

#include "DbError.h"
#include "Dialect.h"
#include "StatementCache.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace zenta::db {

namespace {

// The one text format dates have inside SQLite, and what we send to PostgreSQL with a cast.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QVariant toEngine(const QVariant& v) {
    if (v.isNull())
        return v;
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().startOfDay().toString(kDateFormat);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(kDateFormat);
    default:
        return v;
    }
}

DbError statementError(const QSqlQuery& q, const QString& text) {
    // The server's first line for the operator; its context lines quote the statement.
    const QSqlError e = q.lastError();
    const QString first = e.databaseText().section(QLatin1Char('\n'), 0, 0).trimmed();
    return DbError::withText(first.isEmpty() ? e.text() : first,
                             e.text() + QLatin1Char('\n') + text);
}

// Connections of this thread inside a Transaction: a statement there that loses the
// connection is not run again on its own, and the connection is not reopened under it (the
// rest of the transaction would run without the part that was lost).
thread_local QSet<QString> connectionsInTransaction;

bool inTransaction(const QSqlDatabase& db) {
    return connectionsInTransaction.contains(db.connectionName());
}

ConnectionLost lostInTransaction() {
    return ConnectionLost(QStringLiteral(
        "A conexão com o banco de dados caiu no meio de uma transação, que foi desfeita."));
}

// Makes sure a connection whose server went away while it was idle is open again before a
// statement is sent on it.
void ensureOpen(QSqlDatabase& db) {
    if (!connectionLost(db))
        return;
    if (inTransaction(db))
        throw lostInTransaction();
    ConnectionRegistry::reopen(db);
}

// The server ended the statement's session before the statement completed (shutdown or
// crash of the server): what the statement did was rolled back with the session.
bool abortedByServer(const QSqlError& error) {
    static const QStringList codes{QStringLiteral("57P01"), QStringLiteral("57P02"),
                                   QStringLiteral("57P03")};
    return codes.contains(error.nativeErrorCode());
}

} // namespace

Query::Query(const QString& databaseName) : m_db(ConnectionRegistry::database(databaseName)) {}

Query::Query(QSqlDatabase db) : m_db(std::move(db)) {}

Query::~Query() {
    releaseStatement();
}

Query& Query::add(const QString& line) {
    m_lines.append(line);
    return *this;
}

Query& Query::setText(const QString& text) {
    m_lines = QStringList{text};
    return *this;
}

void Query::clear() {
    close();
    m_lines.clear();
    m_params.clear();
}

Query& Query::bind(const QString& name, const QVariant& value) {
    m_params.insert(name.toLower(), value);
    return *this;
}

void Query::open() {
    run(true);
}

void Query::exec() {
    run(false);
}

void Query::run(bool select) {
    close();
    ensureOpen(m_db);
    const Engine engine = engineOf(m_db);
    const QList<TranslatedStatement> statements =
        StatementCache::of(m_db).translated(text(), engine, m_params);
    if (select && statements.size() != 1)
        throw DbError(QStringLiteral("A consulta deve ser uma única instrução SELECT."), text());

    int done = 0;
    try {
        runStatements(statements, done);
    } catch (const DbError&) {
        dropStatement();
        m_onRow = false;
        if (!connectionLost(m_db))
            throw;
        const QSqlError error = m_lastError;
        qCWarning(lcDb).noquote() << "connection lost:" << error.text();
        if (inTransaction(m_db))
            throw lostInTransaction();
        // Run again only what surely did not take effect: a read, or a write that had not
        // finished when the server ended its session. Anything else is the caller's to judge.
        if (!(select || (done == 0 && abortedByServer(error))))
            throw ConnectionLost(
                QStringLiteral("A conexão com o banco de dados caiu durante uma gravação: %1")
                    .arg(error.text().section(QLatin1Char('\n'), 0, 0).trimmed()));
        ConnectionRegistry::reopen(m_db);
        done = 0;
        try {
            runStatements(statements, done);
        } catch (...) {
            dropStatement();
            m_onRow = false;
            throw;
        }
    }
    if (select)
        m_onRow = m_query.next();
}

void Query::runStatements(const QList<TranslatedStatement>& statements, int& done) {
    // Without parameters a PostgreSQL text runs as it is (PostgreSQL cannot prepare every
    // statement, SET ROLE among them); everything else is prepared once per connection.
    const bool prepareAll = engineOf(m_db) == Engine::SQLite;
    for (const TranslatedStatement& st : statements) {
        releaseStatement();
        qCDebug(lcDb).noquote() << st.text;
        bool ok = false;
        if (st.parameterNames.isEmpty() && !prepareAll) {
            m_query = QSqlQuery(m_db);
            m_query.setForwardOnly(true);
            ok = m_query.exec(st.text);
        } else {
            StatementCache& cache = StatementCache::of(m_db);
            m_cacheSession = cache.session();
            if (std::optional<QSqlQuery> kept = cache.take(st.text)) {
                m_query = std::move(*kept);
                ok = true;
            } else {
                m_query = QSqlQuery(m_db);
                m_query.setForwardOnly(true);
                ok = m_query.prepare(st.text);
            }
            if (ok)
                m_cachedText = st.text;
            for (qsizetype i = 0; ok && i < st.parameterNames.size(); ++i) {
                const auto it = m_params.constFind(st.parameterNames[i]);
                if (it == m_params.constEnd())
                    throw DbError(
                        QStringLiteral("Parâmetro :%1 sem valor.").arg(st.parameterNames[i]),
                        st.text);
                m_query.bindValue(static_cast<int>(i), toEngine(*it));
            }
            ok = ok && m_query.exec();
        }
        if (!ok) {
            m_lastError = m_query.lastError();
            throw statementError(m_query, st.text);
        }
        m_rowsAffected = m_query.numRowsAffected();
        ++done;
    }
}

// The statement goes back to the connection's cache for the next Query with its text.
void Query::releaseStatement() {
    if (!m_cachedText.isEmpty()) {
        // Not into the cache of a later session of the connection (lost and reopened since).
        StatementCache& cache = StatementCache::of(m_db);
        if (cache.session() == m_cacheSession)
            cache.giveBack(m_cachedText, std::move(m_query));
    }
    m_cachedText.clear();
    m_query = QSqlQuery();
}

// A statement that failed is not kept: what state it was left in is the engine's.
void Query::dropStatement() {
    m_cachedText.clear();
    m_query = QSqlQuery();
}

bool Query::next() {
    m_onRow = m_onRow && m_query.next();
    return m_onRow;
}

QVariant Query::fromEngine(const QVariant& v) const {
    if (engineOf(m_db) != Engine::SQLite || v.metaType().id() != QMetaType::QString)
        return v;
    const QString s = v.toString();
    // "yyyy-MM-dd HH:mm:ss", read by hand: the format parser costs more than the whole row.
    if (s.size() != 19)
        return v;
    int campos[6] = {};
    for (int i = 0, campo = 0; i < 19; ++i) {
        const QChar c = s[i];
        const bool separador = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
        if (separador) {
            if (c != (i == 10 ? QLatin1Char(' ') : i < 10 ? QLatin1Char('-') : QLatin1Char(':')))
                return v;
            ++campo;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            campos[campo] = campos[campo] * 10 + (c.unicode() - '0');
        } else {
            return v;
        }
    }
    const QDateTime lida(QDate(campos[0], campos[1], campos[2]),
                         QTime(campos[3], campos[4], campos[5]));
    return lida.isValid() ? lida : QDateTime::fromString(s, kDateFormat);
}

QVariant Query::value(const QString& field) const {
    if (!m_onRow)
        throw DbError(QStringLiteral("Consulta sem registro corrente ao ler %1.").arg(field));
    const QSqlRecord rec = m_query.record();
    const int i = rec.indexOf(field);
    if (i < 0)
        throw DbError(QStringLiteral("Campo %1 não encontrado.").arg(field));
    return fromEngine(m_query.value(i));
}

QVariant Query::value(int column) const {
    if (!m_onRow)
        throw DbError(QStringLiteral("Consulta sem registro corrente."));
    return fromEngine(m_query.value(column));
}

int Query::columnCount() const {
    return m_query.record().count();
}

QStringList Query::columnNames() const {
    const QSqlRecord rec = m_query.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names.append(rec.fieldName(i));
    return names;
}

QVariantMap Query::row() const {
    QVariantMap values;
    const QStringList names = columnNames();
    for (int i = 0; i < names.size(); ++i)
        values.insert(names[i].toUpper(), value(i));
    return values;
}

void Query::close() {
    releaseStatement();
    m_onRow = false;
    m_rowsAffected = 0;
}

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db)) {
    ensureOpen(m_db);
    if (engineOf(m_db) == Engine::SQLite) {
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw statementError(q, QStringLiteral("BEGIN IMMEDIATE"));
    } else if (!m_db.transaction()) {
        throw DbError(m_db.lastError().text());
    }
    m_open = true;
    connectionsInTransaction.insert(m_db.connectionName());
}

Transaction::~Transaction() {
    if (!m_open)
        return;
    connectionsInTransaction.remove(m_db.connectionName());
    if (engineOf(m_db) == Engine::SQLite) {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        m_db.rollback();
    }
}

void Transaction::commit() {
    if (!m_open)
        return;
    m_open = false;
    connectionsInTransaction.remove(m_db.connectionName());
    if (engineOf(m_db) == Engine::SQLite) {
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("COMMIT")))
            throw statementError(q, QStringLiteral("COMMIT"));
    } else if (!m_db.commit()) {
        // The server went away during the commit: whether it took the transaction is not
        // known, as when the station is killed there; the caller treats it as a lost server.
        if (connectionLost(m_db))
            throw ConnectionLost(m_db.lastError().text());
        throw DbError(m_db.lastError().text());
    }
}

} // namespace zenta::db
