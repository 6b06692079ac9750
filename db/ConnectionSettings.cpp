/*
 * Turns the text of a database URL into ConnectionSettings and back, and gathers that text and the
 * passwords from an INI file and the environment. Loading only collects strings; the URL is
 * checked when connection() hands it to parse(), where a refused text ends in a DbError. The
 * password travels beside the URL and joins the settings after parsing. A second pair of methods
 * converts the option list to and from the semicolon text given to the PostgreSQL driver, which
 * lets settings be rebuilt from an existing connection.
 */
#include "ConnectionSettings.h"

#include "DbError.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <memory>

namespace zenta::db {

namespace {

// Being noreturn, it lets parse() end on a call to it without a return value. Both texts go into
// one arg() call, so a percent sign inside the first is not taken for a placeholder.
[[noreturn]] void badUrl(const QString& settingName, const QString& why) {
    throw DbError(QStringLiteral("Configuração %1 inválida: %2. Use sqlite:/pasta/dos/dados ou "
                                 "postgresql://usuario@servidor:porta/banco.")
                      .arg(settingName, why));
}

// Never from the URL: the password (settings or environment), and the database (its path).
const QStringList kRefusedOptions{QStringLiteral("password"), QStringLiteral("dbname")};
const QStringList kSslModes{QStringLiteral("disable"),   QStringLiteral("allow"),
                            QStringLiteral("prefer"),    QStringLiteral("require"),
                            QStringLiteral("verify-ca"), QStringLiteral("verify-full")};

// The connect options are one text (key=value;key=value) that the driver passes on to libpq:
// keys are plain words, and values carry no separator, blank or quote that could add another.
bool plainOption(const QString& key, const QString& value) {
    static const QRegularExpression keyForm(QStringLiteral("^[a-z_]+$"));
    // The plus demands at least one character, so an option with an empty value, such as
    // "sslmode=", is refused.
    static const QRegularExpression valueForm(QStringLiteral("^[^;=\\s'\"\\\\]+$"));
    return keyForm.match(key).hasMatch() && valueForm.match(value).hasMatch();
}

// connectOptions() starts from these pairs and parseConnectOptions() drops them again, so both
// directions depend on this one list.
const QList<std::pair<QString, QString>> kDefaultOptions{
    {QStringLiteral("connect_timeout"), QStringLiteral("10")},
    {QStringLiteral("application_name"), QStringLiteral("producao-automatica")}};

} // namespace

QString ConnectionSettings::connectOptions() const {
    QList<std::pair<QString, QString>> merged = kDefaultOptions;
    for (const auto& option : options) {
        // The search covers what was already merged, so a repeated key replaces the earlier value
        // in its old position. With connect_timeout=5 and sslmode=require the text becomes
        // "connect_timeout=5;application_name=producao-automatica;sslmode=require".
        auto same = std::find_if(merged.begin(), merged.end(),
                                 [&](const auto& o) { return o.first == option.first; });
        if (same != merged.end())
            same->second = option.second;
        else
            merged.append(option);
    }
    QStringList parts;
    for (const auto& [key, value] : merged)
        parts << key + QLatin1Char('=') + value;
    return parts.join(QLatin1Char(';'));
}

QList<std::pair<QString, QString>> ConnectionSettings::parseConnectOptions(const QString& text) {
    QList<std::pair<QString, QString>> out;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        // Skips a part with no equals sign (-1) or with nothing before it (0).
        if (eq <= 0)
            continue;
        const QString key = part.left(eq).trimmed();
        const QString value = part.mid(eq + 1).trimmed();
        // Key and value must both match: connect_timeout=10 is dropped because connectOptions()
        // adds it back, while connect_timeout=5 is kept as an override.
        const bool isDefault =
            std::any_of(kDefaultOptions.begin(), kDefaultOptions.end(),
                        [&](const auto& o) { return o == std::pair(key, value); });
        if (!isDefault)
            out.append({key, value});
    }
    return out;
}

// The scheme picks the branch, in any letter case, and each branch fills only its own engine's
// fields. The password field stays empty for the caller to set.
ConnectionSettings ConnectionSettings::parse(const QString& text, const QString& settingName) {
    const QString url = text.trimmed();
    ConnectionSettings s;
    if (url.isEmpty())
        badUrl(settingName, QStringLiteral("vazia"));

    if (url.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        QString path = url.mid(7);
        if (path.startsWith(QLatin1String("//")))
            path = path.mid(2); // sqlite:///abs/path
        if (path.isEmpty())
            badUrl(settingName, QStringLiteral("falta a pasta dos dados"));
        s.engine = Engine::SQLite;
        // A relative folder is fixed against the current directory now, so a later change of
        // directory does not move the data. Whether the folder exists is checked only on opening.
        s.dataDir = QDir::cleanPath(QDir::current().absoluteFilePath(path));
        return s;
    }

    if (url.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        url.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)) {
        // Strict mode reports a malformed address as invalid instead of trying to repair it.
        const QUrl u(url, QUrl::StrictMode);
        if (!u.isValid())
            badUrl(settingName, QStringLiteral("endereço mal formado"));
        if (!u.password().isEmpty())
            badUrl(settingName, QStringLiteral("a senha não pode constar do endereço (use "
                                               "ZENTA_DB_PASSWORD ou o arquivo de configuração)"));
        s.engine = Engine::PostgreSQL;
        s.host = u.host();
        // Without a port this stays -1, which openConnection() takes as leaving the driver's port
        // unset.
        s.port = u.port(-1);
        s.user = u.userName();
        // Drops the leading slash: "/banco" gives "banco".
        s.databaseName = u.path().mid(1);
        if (s.databaseName.isEmpty() || s.databaseName.contains(QLatin1Char('/')))
            badUrl(settingName, QStringLiteral("falta o nome do banco"));
        if (!u.fragment().isEmpty())
            badUrl(settingName, QStringLiteral("parâmetros não reconhecidos"));
        // The checks see decoded text, so a separator written as %3B is refused like a plain
        // semicolon. The loop runs after the address fields are filled, so host, user or port
        // given here replace them.
        for (const auto& [key, value] : QUrlQuery(u).queryItems(QUrl::FullyDecoded)) {
            if (kRefusedOptions.contains(key))
                badUrl(settingName, key == QLatin1String("password")
                                        ? QStringLiteral("a senha não pode constar do endereço")
                                        : QStringLiteral("%1 vai na própria URL").arg(key));
            if (!plainOption(key, value))
                badUrl(settingName, QStringLiteral("opção %1 mal formada").arg(key));
            if (key == QLatin1String("sslmode") && !kSslModes.contains(value))
                badUrl(settingName, QStringLiteral("sslmode deve ser um de %1")
                                        .arg(kSslModes.join(QStringLiteral(", "))));
            // These three have fields of their own and stay out of the options, because
            // openConnection() passes them through separate driver setters.
            if (key == QLatin1String("host")) {
                s.host = value; // a socket folder (/var/run/postgresql) or a name
            } else if (key == QLatin1String("user")) {
                s.user = value;
            } else if (key == QLatin1String("port")) {
                bool ok = false;
                s.port = value.toInt(&ok);
                if (!ok || s.port < 1 || s.port > 65535)
                    badUrl(settingName, QStringLiteral("porta inválida"));
            } else {
                s.options.append({key, value});
            }
        }
        return s;
    }

    badUrl(settingName, QStringLiteral("tipo de banco desconhecido"));
}

// openConnection() and reopen() put this text in logs and error messages, so the password must
// stay out of it.
QString ConnectionSettings::toUrl() const {
    if (engine == Engine::SQLite)
        return QStringLiteral("sqlite:") + dataDir;
    // A socket folder is no host name: it goes in the query, with the user and port.
    const bool socketFolder = host.startsWith(QLatin1Char('/'));
    QString url = QStringLiteral("postgresql://");
    QStringList query;
    if (socketFolder) {
        query << QStringLiteral("host=") + host;
        if (port >= 0)
            query << QStringLiteral("port=") + QString::number(port);
        if (!user.isEmpty())
            query << QStringLiteral("user=") + user;
    } else {
        if (!user.isEmpty())
            url += user + QLatin1Char('@');
        url += host;
        if (port >= 0)
            url += QLatin1Char(':') + QString::number(port);
    }
    url += QLatin1Char('/') + databaseName;
    for (const auto& [key, value] : options)
        query << key + QLatin1Char('=') + value;
    if (!query.isEmpty())
        url += QLatin1Char('?') + query.join(QLatin1Char('&'));
    return url;
}

InstallationSettings InstallationSettings::load() {
    InstallationSettings s;
    const QString file = qEnvironmentVariable("ZENTA_SETTINGS");
    // An empty ZENTA_SETTINGS counts as unset and selects the per-user file.
    auto settings = file.isEmpty()
                        ? std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                      QStringLiteral("zenta"),
                                                      QStringLiteral("producao-automatica"))
                        : std::make_unique<QSettings>(file, QSettings::IniFormat);
    s.settingsFile = settings->fileName();
    s.databaseUrl = settings->value(QStringLiteral("database/url")).toString();
    s.databasePassword = settings->value(QStringLiteral("database/password")).toString();
    s.rolePassword = settings->value(QStringLiteral("database/role_password")).toString();

    auto fromEnv = [](const char* name, QString& target) {
        // Tests for presence, not content: a variable set to empty text still replaces the file's
        // value.
        if (qEnvironmentVariableIsSet(name))
            target = qEnvironmentVariable(name);
    };
    fromEnv("ZENTA_DB_URL", s.databaseUrl);
    // PGPASSWORD only fills a gap, so a password in the file beats it. ZENTA_DB_PASSWORD is read
    // afterwards and beats both, which makes the order of these steps matter.
    if (s.databasePassword.isEmpty())
        fromEnv("PGPASSWORD", s.databasePassword);
    fromEnv("ZENTA_DB_PASSWORD", s.databasePassword);
    fromEnv("ZENTA_ROLE_PASSWORD", s.rolePassword);
    return s;
}

// Throws DbError when no URL was configured, since parse() refuses empty text. The message names
// database/url even if the value came from the environment.
ConnectionSettings InstallationSettings::connection() const {
    ConnectionSettings c = ConnectionSettings::parse(databaseUrl, QStringLiteral("database/url"));
    c.password = databasePassword;
    return c;
}

} // namespace zenta::db
