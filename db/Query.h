#pragma once

#include "Database.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

namespace zenta::db {

struct TranslatedStatement;

// A statement on a named connection, written as the system's Oracle text and translated for
// the engine when it runs. Lines are added as the original built them; parameters are
// bound by name (any case). Values cross as QVariant: numbers, texts, QDate/QDateTime,
// QByteArray; a date read back from SQLite arrives as QDateTime, as it does from PostgreSQL.
//
//   Query q;                          // on "Data_Base" of the calling thread
//   q.add("SELECT NOME FROM ZENTA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :empresa");
//   q.bind("empresa", 1);
//   q.open();
//   if (!q.eof()) nome = q.value("NOME").toString();
//
// Every failure throws DbError with the engine's message and the translated text (bound
// values are never part of a message). A connection whose server went away is reopened
// before the statement is sent; a statement that loses the connection while it runs is run
// again once when that is safe (a read, or a write the server ended before it completed),
// and otherwise, or while the server stays away, throws ConnectionLost.
class Query {
public:
    explicit Query(const QString& databaseName = QString::fromLatin1(kDataBase));
    explicit Query(QSqlDatabase db);
    ~Query();
    // A copy would share the engine statement that goes back to the connection's cache.
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& add(const QString& line);
    Query& setText(const QString& text);
    void clear(); // statement text and parameters
    QString text() const { return m_lines.join(QLatin1Char('\n')); }

    Query& bind(const QString& name, const QVariant& value);

    void open(); // runs a SELECT and stands on its first row
    void exec(); // runs a statement that returns no rows (or a block of procedure calls)
    bool eof() const { return !m_onRow; }
    bool next();
    QVariant value(const QString& field) const;
    QVariant value(int column) const;
    int columnCount() const;
    QStringList columnNames() const;
    // The current row as column name (upper case) → value.
    QVariantMap row() const;
    int rowsAffected() const { return m_rowsAffected; }
    void close();

    QSqlDatabase database() const { return m_db; }

private:
    void run(bool select);
    void runStatements(const QList<TranslatedStatement>& statements, int& done);
    QVariant fromEngine(const QVariant& v) const;
    void releaseStatement();
    void dropStatement();

    QSqlDatabase m_db;
    QStringList m_lines;
    QHash<QString, QVariant> m_params; // lower-case names
    QSqlQuery m_query;
    QString m_cachedText;       // engine text of m_query when it goes back to the statement cache
    quint64 m_cacheSession = 0; // of the cache it came from
    QSqlError m_lastError;
    bool m_onRow = false;
    int m_rowsAffected = 0;
};

// A transaction on one connection. On SQLite it starts with BEGIN IMMEDIATE so that a
// transaction which reads and then writes waits for the busy timeout instead of failing.
// Rolled back when destroyed without commit(). A connection lost inside it is not reopened
// until the transaction ends: its statements throw ConnectionLost.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db = ConnectionRegistry::database());
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

} // namespace zenta::db
