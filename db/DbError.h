#pragma once

#include <QString>
#include <stdexcept>

namespace zenta::db {

// A database fault: a statement that failed, a connection that could not be opened, a
// statement form the dialect layer cannot translate. Business failures are not DbErrors.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

// The server went away or cannot be reached. What failed never committed; the connection
// reopens itself on its next use, so the caller may try again once the server is back.
class ConnectionLost : public DbError {
public:
    using DbError::DbError;
};

} // namespace zenta::db
