// zenta-db: creates, upgrades and reports the stand-in host database, and loads the demo
// plant. The password comes from the installation settings, never from the command line,
// and is never printed.

#include "db/ConnectionSettings.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <cstdio>

namespace {

using zenta::db::ConnectionSettings;
using zenta::db::DbError;
using zenta::db::Engine;

// The process exit status, as the help text promises it to calling scripts. A URL that cannot be
// parsed counts as Usage, not as DatabaseFailure.
enum Exit { Ok = 0, DatabaseFailure = 1, Usage = 2, NewerDatabase = 3 };

const QString kConnection = QStringLiteral("zenta-db");

// One buffered stream for the whole run, flushed at the latest when the static is destroyed at
// exit. Its text can therefore appear after something written later to the error stream.
QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}

QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

const char* const kHelp =
    "Uso: zenta-db COMANDO [URL]\n"
    "\n"
    "Cria, atualiza e mostra a versão do banco de dados da Produção Automática.\n"
    "\n"
    "Comandos:\n"
    "  init URL      cria o esquema num banco vazio (no PostgreSQL cria o banco se faltar)\n"
    "  upgrade URL   atualiza o esquema até a versão deste programa, mantendo os dados\n"
    "  demo URL      cria ou atualiza o esquema e carrega a planta de demonstração\n"
    "  version URL   mostra a versão do banco e a deste programa\n"
    "\n"
    "URL: sqlite:/pasta/dos/dados  ou  postgresql://usuario@servidor:porta/banco\n"
    "     (opções do libpq após ?, como ?sslmode=require ou ?host=/var/run/postgresql)\n"
    "Sem URL vale a configuração database/url (variável ZENTA_DB_URL).\n"
    "A senha vem de ZENTA_DB_PASSWORD ou do arquivo de configuração (ZENTA_SETTINGS).\n"
    "\n"
    "Saída: 0 sucesso; 1 falha no banco; 2 uso incorreto; 3 banco mais novo que o programa.\n";

// The database itself is opened under kConnection; closed and removed at the end.
class Connection {
public:
    // The result of the SET is ignored on purpose of the exit code: if it fails, the notices stay
    // on and the connection still works.
    explicit Connection(const ConnectionSettings& s)
        : m_db(zenta::db::openConnection(s, kConnection)) {
        // The schema's "already exists, skipping" notices are no news to an administrator.
        if (s.engine == Engine::PostgreSQL)
            QSqlQuery(m_db).exec(QStringLiteral("SET client_min_messages TO warning"));
    }
    // The order matters: Qt wants no QSqlDatabase or query still using a connection when it is
    // removed, so the member is replaced by an empty handle first. Copies taken from db() must be
    // gone by then too.
    ~Connection() {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(kConnection);
    }
    // A copy would close and remove the same named connection a second time.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    QSqlDatabase& db() { return m_db; }

private:
    QSqlDatabase m_db;
};

// PostgreSQL: creates the database through the server's maintenance database when missing.
void createPostgresDatabase(const ConnectionSettings& s) {
    ConnectionSettings maintenance = s;
    // A connection to the target cannot be opened before the target exists, so the check and the
    // CREATE DATABASE run from another database.
    maintenance.databaseName = QStringLiteral("postgres");
    const QString name = QStringLiteral("zenta-db-maintenance");
    {
        // The surrounding block ends the life of this handle and its queries before removeDatabase
        // is called below.
        QSqlDatabase db = zenta::db::openConnection(maintenance, name);
        bool exists = false;
        {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
            q.addBindValue(s.databaseName);
            if (!q.exec())
                throw DbError(q.lastError().text());
            exists = q.next();
        }
        if (!exists) {
            QString quoted = s.databaseName;
            // CREATE DATABASE takes no bound parameter, so the name goes in as a quoted identifier
            // with inner quotes doubled: a"b becomes "a""b". Quoting also keeps upper case, which
            // the exact comparison with datname above relies on.
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            QSqlQuery create(db);
            if (!create.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(quoted)))
                throw DbError(QStringLiteral("Não foi possível criar o banco %1: %2")
                                  .arg(s.databaseName, create.lastError().text()));
            out() << "Banco " << s.databaseName << " criado.\n";
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// run calls this for init and demo, before connecting. An existing folder is fine, since mkpath
// succeeds on it.
void prepareStorage(const ConnectionSettings& s) {
    if (s.engine == Engine::PostgreSQL)
        createPostgresDatabase(s);
    else if (!QDir().mkpath(s.dataDir))
        throw DbError(QStringLiteral("Não foi possível criar a pasta de dados %1.").arg(s.dataDir));
}

// Prints the message itself, so callers only have to turn true into the exit code. An empty
// database, version 0, is not newer.
bool newerThanProgram(int installed) {
    if (installed <= zenta::schema::currentVersion())
        return false;
    err() << "zenta-db: o banco está na versão " << installed << ", mais nova que a versão "
          << zenta::schema::currentVersion() << " deste programa. Atualize o programa.\n";
    return true;
}

int run(const QString& command, const ConnectionSettings& s) {
    const int current = zenta::schema::currentVersion();
    if (command == QLatin1String("init") || command == QLatin1String("demo"))
        prepareStorage(s);
    Connection c(s);
    // Read before anything is changed: the messages below compare this old version with the
    // current one, for example 0 and 3 after upgrading an empty database to version 3.
    const int installed = zenta::schema::installedVersion(c.db());

    // Handled ahead of the guard below, so both versions are printed even when the database is
    // newer; the exit code still tells the difference.
    if (command == QLatin1String("version")) {
        out() << "Versão do banco: " << installed << "\nVersão do programa: " << current << "\n";
        return newerThanProgram(installed) ? NewerDatabase : Ok;
    }
    // Must stay ahead of init, upgrade and loadDemo, so that a newer database is left untouched.
    if (newerThanProgram(installed))
        return NewerDatabase;
    if (command == QLatin1String("init")) {
        zenta::schema::init(c.db());
        out() << "Esquema criado na versão " << current << " em " << s.toUrl() << ".\n";
        return Ok;
    }
    // Shared by upgrade and demo. loadDemo needs a current database, so the upgrade comes first;
    // it is called even when the versions are equal, and just the message differs.
    zenta::schema::upgrade(c.db());
    if (installed == current)
        out() << "O banco já está na versão " << current << ".\n";
    else
        out() << "Banco atualizado da versão " << installed << " para a versão " << current
              << ".\n";
    if (command == QLatin1String("demo")) {
        zenta::schema::loadDemo(c.db());
        out() << "Planta de demonstração pronta.\n";
    }
    return Ok;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The library's statement log is for developers; the tool reports in its own words.
    QLoggingCategory::setFilterRules(QStringLiteral("zenta.db.debug=false"));
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        err() << kHelp;
        return Usage;
    }
    const QString command = args.first();
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        out() << kHelp;
        return Ok;
    }
    static const QStringList commands{QStringLiteral("init"), QStringLiteral("upgrade"),
                                      QStringLiteral("demo"), QStringLiteral("version")};
    if (!commands.contains(command)) {
        err() << "zenta-db: comando desconhecido: " << command
              << "\nUse zenta-db --help para ver os comandos.\n";
        return Usage;
    }
    if (args.size() > 2) {
        err() << "zenta-db: argumentos demais. Use zenta-db --help.\n";
        return Usage;
    }

    // Settings are read after the arguments have been checked, so help and usage errors do not
    // depend on them.
    const zenta::db::InstallationSettings installation = zenta::db::InstallationSettings::load();
    ConnectionSettings settings;
    try {
        // A URL on the command line wins over the configured one.
        settings = args.size() == 2
                       ? ConnectionSettings::parse(args[1], QStringLiteral("URL"))
                       : ConnectionSettings::parse(installation.databaseUrl,
                                                   QStringLiteral("database/url (ZENTA_DB_URL)"));
    } catch (const DbError& e) {
        err() << "zenta-db: " << e.message() << "\n";
        return Usage;
    }
    // Set after parsing for both sources, so it replaces whatever password parse left in the
    // settings.
    settings.password = installation.databasePassword;

    // A separate try from the one above, to keep an unusable URL (exit 2) apart from a failure
    // while working on the database (exit 1).
    try {
        return run(command, settings);
    } catch (const DbError& e) {
        err() << "zenta-db: " << e.message() << "\n";
        return DatabaseFailure;
    }
}
