#include "ConnectionSettings.h"

#include "DbError.h"

#include <QDir>
#include <QSettings>
#include <QUrl>
#include <memory>

namespace zenta::db {

namespace {

[[noreturn]] void badUrl(const QString& settingName, const QString& why) {
    throw DbError(QStringLiteral("Configuração %1 inválida: %2. Use sqlite:/pasta/dos/dados ou "
                                 "postgresql://usuario@servidor:porta/banco.")
                      .arg(settingName, why));
}

} // namespace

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
        s.dataDir = QDir::cleanPath(QDir::current().absoluteFilePath(path));
        return s;
    }

    if (url.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        url.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)) {
        const QUrl u(url, QUrl::StrictMode);
        if (!u.isValid())
            badUrl(settingName, QStringLiteral("endereço mal formado"));
        if (!u.password().isEmpty())
            badUrl(settingName, QStringLiteral("a senha não pode constar do endereço (use "
                                               "ZENTA_DB_PASSWORD ou o arquivo de configuração)"));
        s.engine = Engine::PostgreSQL;
        s.host = u.host();
        s.port = u.port(-1);
        s.user = u.userName();
        s.databaseName = u.path().mid(1);
        if (s.databaseName.isEmpty() || s.databaseName.contains(QLatin1Char('/')))
            badUrl(settingName, QStringLiteral("falta o nome do banco"));
        if (!u.query().isEmpty() || !u.fragment().isEmpty())
            badUrl(settingName, QStringLiteral("parâmetros não reconhecidos"));
        return s;
    }

    badUrl(settingName, QStringLiteral("tipo de banco desconhecido"));
}

QString ConnectionSettings::toUrl() const {
    if (engine == Engine::SQLite)
        return QStringLiteral("sqlite:") + dataDir;
    QString url = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        url += user + QLatin1Char('@');
    url += host;
    if (port >= 0)
        url += QLatin1Char(':') + QString::number(port);
    return url + QLatin1Char('/') + databaseName;
}

InstallationSettings InstallationSettings::load() {
    InstallationSettings s;
    const QString file = qEnvironmentVariable("ZENTA_SETTINGS");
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
        if (qEnvironmentVariableIsSet(name))
            target = qEnvironmentVariable(name);
    };
    fromEnv("ZENTA_DB_URL", s.databaseUrl);
    if (s.databasePassword.isEmpty())
        fromEnv("PGPASSWORD", s.databasePassword);
    fromEnv("ZENTA_DB_PASSWORD", s.databasePassword);
    fromEnv("ZENTA_ROLE_PASSWORD", s.rolePassword);
    return s;
}

ConnectionSettings InstallationSettings::connection() const {
    ConnectionSettings c = ConnectionSettings::parse(databaseUrl, QStringLiteral("database/url"));
    c.password = databasePassword;
    return c;
}

} // namespace zenta::db
