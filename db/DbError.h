#pragma once

#include <QString>
#include <stdexcept>

namespace zenta::db {

// A database fault: a statement that failed, a connection that could not be opened, a
// statement form the dialect layer cannot translate. Business failures are not DbErrors.
class DbError : public std::runtime_error {
public:
    // `statement`, when given, follows the reason in message() and what(), for the log and the
    // error window's technical text; reason() leaves it out, for operator messages.
    explicit DbError(const QString& reason, const QString& statement = {})
        : DbError(reason, statement.isEmpty() ? reason : reason + QLatin1Char('\n') + statement,
                  0) {}
    // A fault whose full text (the server's whole message, the statement) is given apart.
    static DbError withText(const QString& reason, const QString& message) {
        return DbError(reason, message, 0);
    }
    const QString& message() const noexcept { return m_message; }
    const QString& reason() const noexcept { return m_reason; }

private:
    DbError(const QString& reason, const QString& message, int)
        : std::runtime_error(message.toStdString()), m_message(message), m_reason(reason) {}
    QString m_message;
    QString m_reason;
};

// The server went away or cannot be reached. What failed never committed; the connection
// reopens itself on its next use, so the caller may try again once the server is back.
class ConnectionLost : public DbError {
public:
    using DbError::DbError;
};

// What an operator reads of a fault: a database fault without its statement text.
inline QString operatorText(const std::exception& e) {
    if (const auto* d = dynamic_cast<const DbError*>(&e))
        return d->reason();
    return QString::fromUtf8(e.what());
}

} // namespace zenta::db
