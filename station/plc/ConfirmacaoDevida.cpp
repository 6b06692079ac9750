/*
 * Keeps one owed box per key in a small SQLite file, so that it survives the thread and the
 * process. abre creates the connection and the table, and m_conexao, the connection's name, is set
 * only once both are ready; until then the other operations return empty or false. Qt ties a
 * connection to the thread that opened it, so the object must be used and destroyed there.
 */
#include "ConfirmacaoDevida.h"

#include "db/ConnectionSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace zenta {

ConfirmacaoDevida::~ConfirmacaoDevida() {
    if (m_conexao.isEmpty())
        return;
    // The temporary handle is gone at the end of this statement, as removeDatabase expects no
    // handle still in use.
    QSqlDatabase::database(m_conexao, false).close();
    QSqlDatabase::removeDatabase(m_conexao);
}

QString ConfirmacaoDevida::arquivoPadrao() {
    const QFileInfo configuracao(db::InstallationSettings::load().settingsFile);
    return configuracao.dir().filePath(QStringLiteral("producao-automatica-plc.db"));
}

bool ConfirmacaoDevida::abre(const QString& arquivo, QString* falha) {
    // Connection names are process-wide in Qt, and adding an existing name replaces that
    // connection; the counter keeps objects of overlapping threads apart.
    static std::atomic<int> contador{0};
    const QString nome = QStringLiteral("zenta-confirmacao-plc-%1").arg(++contador);
    {
        QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        banco.setDatabaseName(arquivo);
        QSqlQuery q(banco);
        // FULL makes SQLite wait for the disk at each commit, so a box reported as kept also
        // survives a power cut.
        if (banco.open() && q.exec(QStringLiteral("PRAGMA synchronous=FULL")) &&
            q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS confirmacao_devida (chave TEXT "
                                  "PRIMARY KEY, caixa TEXT NOT NULL)"))) {
            m_conexao = nome;
            return true;
        }
        // An open database means one of the statements failed, so the reason is in the query;
        // otherwise it is in the connection.
        if (falha)
            *falha = banco.isOpen() ? q.lastError().text() : banco.lastError().text();
        banco.close();
    }
    // Outside the block, because banco and q must be destroyed before their connection is removed.
    QSqlDatabase::removeDatabase(nome);
    return false;
}

QString ConfirmacaoDevida::caixa(const QString& chave) const {
    if (m_conexao.isEmpty())
        return {};
    QSqlQuery q(QSqlDatabase::database(m_conexao, false));
    q.prepare(QStringLiteral("SELECT caixa FROM confirmacao_devida WHERE chave = ?"));
    q.addBindValue(chave);
    // A failed query looks the same as no box owed.
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

bool ConfirmacaoDevida::guarda(const QString& chave, const QString& caixa) {
    if (m_conexao.isEmpty())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_conexao, false));
    // The key is the primary key, so a second box under it replaces the first.
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO confirmacao_devida (chave, caixa) VALUES "
                             "(?, ?)"));
    q.addBindValue(chave);
    q.addBindValue(caixa);
    return q.exec();
}

bool ConfirmacaoDevida::apaga(const QString& chave) {
    if (m_conexao.isEmpty())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_conexao, false));
    q.prepare(QStringLiteral("DELETE FROM confirmacao_devida WHERE chave = ?"));
    q.addBindValue(chave);
    // Also true when there was no entry to delete.
    return q.exec();
}

} // namespace zenta
