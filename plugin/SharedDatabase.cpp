/*
 * Guards the plug-in's connection parameters and passes handling of the connection itself to
 * db::ConnectionRegistry, so no connection state is held here. The mutex protects just the
 * parameter list; param() takes it for each lookup, and the numeric readers go through param().
 * Adopting a host handle freezes the list until the handle is released.
 */
#include "SharedDatabase.h"

#include "db/Database.h"
#include "db/DbError.h"

namespace zenta {

SharedDatabase::SharedDatabase() : m_params(defaultParams()) {}

QStringList SharedDatabase::defaultParams() {
    // What the host's own connection parameters would hold; server, user and password come
    // from the installation settings when the plug-in connects by itself.
    return {QStringLiteral("NET PROTOCOL=TNS"),
            QStringLiteral("OPEN MODE=READ/WRITE"),
            QStringLiteral("SCHEMA CACHE SIZE=8"),
            QStringLiteral("LANGDRIVER=BLLT1PT0"),
            QStringLiteral("SQLQRYMODE=SERVER"),
            QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
            QStringLiteral("SCHEMA CACHE TIME=-1"),
            QStringLiteral("MAX ROWS=-1"),
            QStringLiteral("BATCH COUNT=200"),
            QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
            QStringLiteral("SCHEMA CACHE DIR="),
            QStringLiteral("ENABLE BCD=FALSE"),
            QStringLiteral("ENABLE INTEGERS=FALSE"),
            QStringLiteral("LIST SYNONYMS=NONE"),
            QStringLiteral("ROWSET SIZE=20"),
            QStringLiteral("BLOBS TO CACHE=6144"),
            QStringLiteral("BLOB SIZE=8192"),
            QStringLiteral("DEFAULT COMPANY=1")};
}

void SharedDatabase::adoptHandle(const void* handle) {
    if (!handle)
        throw db::DbError(QStringLiteral("O sistema não informou a conexão com o banco."));
    const QString nome = QString::fromUtf8(static_cast<const char*>(handle));
    // A closed connection would be reopened by the first statement as a new session, without
    // the host's session rows: the host hears of it instead.
    const QSqlDatabase conexao = QSqlDatabase::database(nome, false);
    // A name Qt does not know gives an invalid object and passes this test; only a known but
    // closed connection is refused here.
    if (conexao.isValid() && !conexao.isOpen())
        throw db::DbError(QStringLiteral("A conexão %1 do sistema está fechada.").arg(nome));
    db::ConnectionRegistry::adopt(nome);
}

void SharedDatabase::releaseHandle() {
    db::ConnectionRegistry::release();
}

bool SharedDatabase::handleAdopted() const {
    return db::ConnectionRegistry::hasAdopted();
}

// Affects the calling thread's own connection; other threads must call it themselves for theirs.
void SharedDatabase::close() {
    db::ConnectionRegistry::closeThreadConnection();
    db::ConnectionRegistry::release();
}

QStringList SharedDatabase::params() const {
    QMutexLocker lock(&m_mutex);
    return m_params;
}

void SharedDatabase::setParams(const QStringList& params) {
    // Tested before the lock is taken, since the adopted state lives in the registry and not under
    // m_mutex.
    if (handleAdopted())
        throw db::DbError(
            QStringLiteral("Os parâmetros da conexão não podem mudar com a conexão adotada."));
    QMutexLocker lock(&m_mutex);
    m_params = params;
}

QString SharedDatabase::param(const QString& name) const {
    QMutexLocker lock(&m_mutex);
    // The '=' belongs to the prefix so that a shorter name cannot match a longer one: "SCHEMA
    // CACHE" does not find "SCHEMA CACHE SIZE=8". The first matching line wins, in any letter
    // case.
    const QString prefix = name + QLatin1Char('=');
    for (const QString& line : m_params)
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size());
    return {};
}

// Must not lock m_mutex itself: param() does, and the mutex is not recursive. With the default
// list "BATCH COUNT" gives 200, while the empty "SCHEMA CACHE DIR" gives the fallback, as do "7.5"
// and a number too large for int.
int SharedDatabase::intParam(const QString& name, int fallback) const {
    bool ok = false;
    const int value = param(name).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

double SharedDatabase::numberParam(const QString& name, double fallback) const {
    bool ok = false;
    const double value = param(name).trimmed().toDouble(&ok);
    return ok ? value : fallback;
}

} // namespace zenta
