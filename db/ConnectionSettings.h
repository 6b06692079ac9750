#pragma once

#include <QList>
#include <QString>
#include <utility>

namespace zenta::db {

enum class Engine { SQLite, PostgreSQL };

// Where the database is. Written as a URL:
//   sqlite:/path/to/datadir                 (one file per host schema in that folder)
//   postgresql://user@host:port/dbname      (password never in the URL: settings or environment)
//   postgresql://user@host/dbname?sslmode=require&connect_timeout=5   (libpq options)
//   postgresql://user@/dbname?host=/var/run/postgresql                (a Unix socket folder)
struct ConnectionSettings {
    Engine engine = Engine::SQLite;
    QString dataDir; // SQLite
    QString host;    // PostgreSQL: name, address or socket folder; empty: libpq default
    int port = -1;   // -1: libpq default (PGPORT)
    QString user;
    QString databaseName;
    QString password; // never logged, never part of toUrl()
    // libpq options from the URL, in order (never a password).
    QList<std::pair<QString, QString>> options;

    // The QPSQL connect options: our defaults, then the URL's options (which win).
    QString connectOptions() const;
    // The options of a QPSQL connect-options text (the reverse of connectOptions()).
    static QList<std::pair<QString, QString>> parseConnectOptions(const QString& text);

    // Throws DbError naming `settingName` when the text is not a valid URL of ours.
    static ConnectionSettings parse(const QString& url,
                                    const QString& settingName = QStringLiteral("database/url"));
    QString toUrl() const; // without the password
};

// The installation settings of the plug-in and the tools: a settings file
// (ZENTA_SETTINGS, or the per-user config "zenta/producao-automatica.ini") and environment
// variables, the environment winning:
//   database/url            ZENTA_DB_URL
//   database/password       ZENTA_DB_PASSWORD (or PGPASSWORD)
//   database/role_password  ZENTA_ROLE_PASSWORD
struct InstallationSettings {
    QString databaseUrl;
    QString databasePassword;
    QString rolePassword;
    QString settingsFile;

    static InstallationSettings load();
    // The connection settings of the installation, the password filled in.
    ConnectionSettings connection() const;
};

} // namespace zenta::db
