/*
 * Runs a private PostgreSQL cluster through the server's own programs: initdb once, then pg_ctl
 * for each start and stop. inicia must succeed before the other methods are used, because it finds
 * the programs, makes the folder and picks the port they share. religa serves as the first start
 * and as each later one, so a restarted server keeps its data and port. The destructor stops the
 * server before the folder goes.
 */
#include "ServidorPostgres.h"

#include "db/Database.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <unistd.h>

namespace zenta::test {

namespace {

bool souRoot() {
    return ::geteuid() == 0;
}

// Runs a server program, as user postgres when we are root.
bool roda(const QString& programa, const QStringList& argumentos, QString* saida) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // initdb and the server refuse to run as root.
    if (souRoot())
        p.start(QStringLiteral("runuser"),
                QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                            programa} +
                    argumentos);
    else
        p.start(programa, argumentos);
    const bool terminou = p.waitForFinished(120000);
    if (saida)
        *saida = QString::fromUtf8(p.readAll());
    // Also false when the program could not be started or ran past the two minutes.
    return terminou && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString pastaDosProgramas() {
    QStringList versoes =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorted as numbers, because as text "9" would come after "16"; the loop below then tries the
    // newest version first.
    std::sort(versoes.begin(), versoes.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    for (auto it = versoes.crbegin(); it != versoes.crend(); ++it) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
        // A version folder without pg_ctl is passed over for the next older one.
        if (QFile::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return {};
}

} // namespace

ServidorPostgres::~ServidorPostgres() {
    // m_dir is set only after m_bin, so pg_ctl has its path here. "immediate" skips the orderly
    // shutdown, since the data is thrown away.
    if (m_dir)
        para(QStringLiteral("immediate"));
}

QString ServidorPostgres::inicia() {
    m_bin = pastaDosProgramas();
    if (m_bin.isEmpty())
        return QStringLiteral("PostgreSQL server programs not found");
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zenta-pg-XXXXXX"));
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                             QFile::ExeOther);
    QDir(m_dir->path()).mkpath(QStringLiteral("sock"));
    // The folder belongs to root so far, but initdb and the server write to it as postgres; "sock"
    // must exist by now to be handed over too.
    if (souRoot())
        QProcess::execute(
            QStringLiteral("chown"),
            {QStringLiteral("-R"), QStringLiteral("postgres:postgres"), m_dir->path()});
    {
        // Port 0 lets the system choose; the block's end releases the port for the server to bind.
        QTcpServer livre;
        livre.listen(QHostAddress::LocalHost, 0);
        m_porta = livre.serverPort();
    }
    QString saida;
    // "trust" matches conexao, which sets no password.
    if (!roda(m_bin + QStringLiteral("/initdb"),
              {QStringLiteral("-D"), m_dir->filePath(QStringLiteral("data")), QStringLiteral("-U"),
               QStringLiteral("postgres"), QStringLiteral("-A"), QStringLiteral("trust"),
               QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")},
              &saida))
        return QStringLiteral("initdb failed: ") + saida;
    if (!religa())
        return QStringLiteral("the server did not start");
    return {};
}

bool ServidorPostgres::pgCtl(const QStringList& argumentos, QString* saida) {
    return roda(m_bin + QStringLiteral("/pg_ctl"),
                QStringList{QStringLiteral("-D"), m_dir->filePath(QStringLiteral("data"))} +
                    argumentos,
                saida);
}

bool ServidorPostgres::para(const QString& modo) {
    return pgCtl({QStringLiteral("-m"), modo, QStringLiteral("-w"), QStringLiteral("stop")});
}

bool ServidorPostgres::religa() {
    // The socket goes into the test's own folder, as the default one may not be writable. Without
    // fsync, writes are faster and survive a server stop, though not a system crash.
    const QString opcoes = QStringLiteral("-k %1 -p %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                                          "-c full_page_writes=off")
                               .arg(m_dir->filePath(QStringLiteral("sock")))
                               .arg(m_porta);
    return pgCtl({QStringLiteral("-l"), m_dir->filePath(QStringLiteral("log")),
                  QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                  QStringLiteral("-o"), opcoes, QStringLiteral("start")});
}

db::ConnectionSettings ServidorPostgres::conexao(const QString& banco) {
    db::ConnectionSettings s;
    s.engine = db::Engine::PostgreSQL;
    s.host = QStringLiteral("127.0.0.1");
    s.port = m_porta;
    s.user = QStringLiteral("postgres");
    s.databaseName = QStringLiteral("postgres");
    // "postgres" exists from initdb on, so it needs no creation. The result of CREATE DATABASE is
    // not checked: for a database made earlier it fails and the settings are still right. The name
    // goes in unquoted, so it must be a plain lower-case identifier.
    if (banco != s.databaseName) {
        const QString nome = QStringLiteral("zenta-pg-manutencao");
        {
            // The handle and the query must be gone before removeDatabase, or Qt warns that the
            // connection is still in use.
            QSqlDatabase db = db::openConnection(s, nome);
            QSqlQuery q(db);
            q.exec(QStringLiteral("CREATE DATABASE ") + banco);
            db.close();
        }
        QSqlDatabase::removeDatabase(nome);
        s.databaseName = banco;
    }
    return s;
}

} // namespace zenta::test
