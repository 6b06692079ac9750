#pragma once

#include "ConnectionSettings.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace zenta::db {

// The connection name every statement of the system uses. Compared without regard to case.
inline constexpr auto kDataBase = "Data_Base";

// Opens a connection under `connectionName` and prepares it for the engine (SQLite: data
// files attached under the schema names, WAL, busy timeout, the functions of our dialect;
// PostgreSQL: session time zone and search path). Throws DbError on failure (ConnectionLost
// when a server does not answer); the message never carries the password.
QSqlDatabase openConnection(const ConnectionSettings& settings, const QString& connectionName);

// The engine of an open connection.
Engine engineOf(const QSqlDatabase& db);

// Whether the server of a connection has gone: a closed connection, or a PostgreSQL one whose
// socket the server closed (read without waiting, so it costs no round trip).
bool connectionLost(const QSqlDatabase& db);

// The connection settings an open connection was made with (password included), so that
// another thread can open one like it.
ConnectionSettings settingsOf(const QSqlDatabase& db);

// Resolves "Data_Base" per thread. The thread that adopts a connection (the UI thread,
// through DBSync) uses that connection; every other thread gets a connection of its own,
// opened with the same settings on first use, prepared by the session hook, and closed and
// removed when the thread ends.
class ConnectionRegistry {
public:
    using SessionHook = std::function<void(QSqlDatabase&)>;

    // Makes the calling thread use the existing connection `connectionName` as "Data_Base".
    static void adopt(const QString& connectionName);
    // Forgets the adopted connection (the host still owns it).
    static void release();
    static bool hasAdopted();

    // Settings for connections opened by the registry itself, when nothing is adopted.
    static void setSettings(const ConnectionSettings& settings);
    // Runs on every connection the registry opens itself, never on an adopted one.
    static void setSessionHook(SessionHook hook);

    // The calling thread's connection for `name` ("Data_Base", any case). Throws DbError
    // for an unknown name or when no connection can be opened.
    static QSqlDatabase database(const QString& name = QString::fromLatin1(kDataBase));

    // Opens a lost connection again under its name, prepared as when it was first opened, and
    // runs the session hook on it (the adopted one too: its session went with the server).
    // Throws ConnectionLost while the server cannot be reached.
    static void reopen(QSqlDatabase& db);

    // Closes the calling thread's own connection now (not an adopted one).
    static void closeThreadConnection();
    // Forgets everything: adopted name, settings and hook (LibExit).
    static void reset();
};

} // namespace zenta::db
