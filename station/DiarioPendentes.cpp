/*
 * Keeps production records in a local SQLite file, each tagged with a key for the database it is
 * meant for, until they are removed one by one. `abre` must succeed first, since the other
 * instance methods work through the connection name and key it stores. Entries then come back
 * oldest first, `fixaId` settles the id an entry is to be written with, and an entry stays in the
 * file until `remove` gets its `seq`. `abre` reports a failure by returning false, while the later
 * operations throw FalhaDiario.
 */
#include "DiarioPendentes.h"

#include "db/ConnectionSettings.h"
#include "db/Relogio.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace zenta {

namespace {

// A statement of the journal that must succeed.
[[noreturn]] void falha(const QSqlQuery& q) {
    throw FalhaDiario(QStringLiteral("Arquivo de registros pendentes: %1")
                          .arg(q.lastError().text())
                          .toStdString());
}

void executa(QSqlQuery& q) {
    if (!q.exec())
        falha(q);
}

// Passing false keeps Qt from opening a closed connection by itself; the prepare then fails and
// throws.
QSqlQuery prepara(const QString& conexao, const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(conexao, false));
    if (!q.prepare(sql))
        falha(q);
    return q;
}

QVariant numeroOuNulo(const QVariant& v) {
    return v.isNull() ? QVariant(QMetaType::fromType<double>()) : QVariant(v.toDouble());
}

} // namespace

DiarioPendentes::~DiarioPendentes() {
    if (m_conexao.isEmpty())
        return;
    // The handle is a temporary that is gone before the next statement, as Qt wants no handle left
    // when a connection is removed.
    QSqlDatabase::database(m_conexao, false).close();
    QSqlDatabase::removeDatabase(m_conexao);
}

QString DiarioPendentes::arquivoPadrao() {
    const QFileInfo configuracao(db::InstallationSettings::load().settingsFile);
    return configuracao.dir().filePath(QStringLiteral("producao-automatica-pendentes.db"));
}

// Gives driver, drawn identity and place, as in `QSQLITE:K/` followed by the file path. The path
// is made absolute so that the key does not depend on the working directory. If the identity
// cannot be read the result is empty, which callers must check for.
QString DiarioPendentes::chaveDoBanco(const QSqlDatabase& banco) {
    QSqlQuery q(banco);
    if (!q.exec(QStringLiteral("SELECT identidade FROM zenta_pcp.identidade_banco")) || !q.next())
        return {};
    const QString identidade = q.value(0).toString();
    // A copy of a database (a test's from its template, a restored backup) keeps the name
    // drawn for the original; its own name or file tells them apart.
    const QString onde = banco.driverName() == QLatin1String("QSQLITE")
                             ? QFileInfo(banco.databaseName()).absoluteFilePath()
                             : banco.databaseName();
    return QStringLiteral("%1:%2/%3").arg(banco.driverName(), identidade, onde);
}

// Builds a key from the connection details alone, without a query. Entries filed under it move to
// the current key when it is passed to `abre` in `antigas`.
QString DiarioPendentes::chaveAntiga(const QSqlDatabase& banco) {
    return QStringLiteral("%1://%2@%3:%4/%5")
        .arg(banco.driverName(), banco.userName(), banco.hostName())
        .arg(banco.port())
        .arg(banco.databaseName());
}

bool DiarioPendentes::abre(const QString& arquivo, const QString& banco, QString* erro,
                           const QStringList& antigas) {
    // A fresh name for each connection: `addDatabase` with a name already in use would replace the
    // other journal's connection.
    static std::atomic<int> sequencia{0};
    const QString nome = QStringLiteral("diario-pendentes-%1").arg(++sequencia);
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        d.setDatabaseName(arquivo);
        // Another station may hold the file's lock; a statement waits up to five seconds for it
        // before failing.
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        bool ok = d.open();
        QSqlQuery q(d);
        // Every entry on the disk before the station goes on: a power cut loses none.
        ok = ok && q.exec(QStringLiteral("PRAGMA synchronous = FULL")) &&
             q.exec(QStringLiteral(
                 "CREATE TABLE IF NOT EXISTS registro_pendente ("
                 "seq INTEGER PRIMARY KEY AUTOINCREMENT, banco TEXT NOT NULL, "
                 "id_producao_automatica REAL NOT NULL DEFAULT 0, id_linha_producao INTEGER, "
                 "string_plc TEXT, mensagem_erro TEXT, id_tabela_pcp REAL, id_pre_etiqueta REAL, "
                 "id_lote_entrada REAL, data_producao TEXT, guardado_em TEXT)"));
        // Refiles entries under the current key without touching their `seq`, so their order
        // holds. Repeating it on a later opening finds nothing left to change. One failure skips
        // the remaining keys and fails the opening.
        for (const QString& antiga : antigas) {
            if (!ok || antiga.isEmpty() || antiga == banco)
                continue;
            ok = q.prepare(QStringLiteral(
                "UPDATE registro_pendente SET banco = :banco WHERE banco = :antiga"));
            q.bindValue(QStringLiteral(":banco"), banco);
            q.bindValue(QStringLiteral(":antiga"), antiga);
            ok = ok && q.exec();
        }
        if (!ok) {
            if (erro)
                *erro = QStringLiteral("%1: %2").arg(
                    arquivo, q.lastError().isValid() ? q.lastError().text() : d.lastError().text());
            // Query and handle must both let go before `removeDatabase`, and the error text has to
            // be taken before they are reset.
            q = QSqlQuery();
            d.close();
            d = QSqlDatabase();
            QSqlDatabase::removeDatabase(nome);
            return false;
        }
    }
    // Set only on success, so after a failed first opening the destructor finds no connection to
    // close.
    m_conexao = nome;
    m_banco = banco;
    return true;
}

// Replaces the five-second wait for this connection only; SQLite does not store the setting in the
// file.
void DiarioPendentes::defineEspera(int milissegundos) {
    QSqlQuery q(QSqlDatabase::database(m_conexao, false));
    if (!q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(milissegundos)))
        falha(q);
}

// Loads the whole list before returning, so the caller can remove entries while walking it.
// AUTOINCREMENT never reuses a number, so `seq` order is the order of arrival.
QList<DiarioPendentes::Entrada> DiarioPendentes::entradas() {
    QSqlQuery q =
        prepara(m_conexao,
                QStringLiteral("SELECT seq, id_producao_automatica, id_linha_producao, "
                               "string_plc, mensagem_erro, id_tabela_pcp, id_pre_etiqueta, "
                               "id_lote_entrada, data_producao, guardado_em FROM registro_pendente "
                               "WHERE "
                               "banco = :banco ORDER BY seq"));
    q.bindValue(QStringLiteral(":banco"), m_banco);
    executa(q);
    QList<Entrada> lista;
    while (q.next()) {
        Entrada e;
        e.seq = q.value(0).toLongLong();
        e.registro.id = q.value(1).toDouble();
        e.registro.idLinha = q.value(2).toInt();
        e.registro.stringPlc = q.value(3).toString();
        e.registro.mensagem = q.value(4).toString();
        e.registro.idTabelaPcp = q.value(5).isNull() ? QVariant() : QVariant(q.value(5).toDouble());
        e.registro.idPreEtiqueta =
            q.value(6).isNull() ? QVariant() : QVariant(q.value(6).toDouble());
        e.registro.idLoteEntrada =
            q.value(7).isNull() ? QVariant() : QVariant(q.value(7).toDouble());
        e.registro.dataProducao =
            q.value(8).isNull()
                ? QVariant()
                : QVariant(QDateTime::fromString(q.value(8).toString(), Qt::ISODate));
        e.registro.criadoEm = QDateTime::fromString(q.value(9).toString(), Qt::ISODate);
        lista.append(e);
    }
    return lista;
}

// Returns the `seq` that `fixaId` and `remove` take.
qint64 DiarioPendentes::acrescenta(const RegistroProducao& r) {
    QSqlQuery q = prepara(
        m_conexao,
        QStringLiteral("INSERT INTO registro_pendente (banco, id_producao_automatica, "
                       "id_linha_producao, string_plc, mensagem_erro, id_tabela_pcp, "
                       "id_pre_etiqueta, id_lote_entrada, data_producao, guardado_em) VALUES "
                       "(:banco, :id, :linha, :plc, :msg, :op, :pre, :lote, :data, :agora)"));
    q.bindValue(QStringLiteral(":banco"), m_banco);
    q.bindValue(QStringLiteral(":id"), r.id);
    q.bindValue(QStringLiteral(":linha"), r.idLinha);
    q.bindValue(QStringLiteral(":plc"), r.stringPlc);
    q.bindValue(QStringLiteral(":msg"), r.mensagem);
    q.bindValue(QStringLiteral(":op"), numeroOuNulo(r.idTabelaPcp));
    q.bindValue(QStringLiteral(":pre"), numeroOuNulo(r.idPreEtiqueta));
    q.bindValue(QStringLiteral(":lote"), numeroOuNulo(r.idLoteEntrada));
    // A date that is null or cannot be converted is stored as NULL, not as an empty text.
    const QDateTime data = r.dataProducao.toDateTime();
    q.bindValue(QStringLiteral(":data"), r.dataProducao.isNull() || !data.isValid()
                                             ? QVariant(QMetaType::fromType<QString>())
                                             : QVariant(data.toString(Qt::ISODate)));
    // A time already in the record is kept; the clock is used only when there is none.
    q.bindValue(QStringLiteral(":agora"),
                (r.criadoEm.isValid() ? r.criadoEm : relogio::agora()).toString(Qt::ISODate));
    executa(q);
    return q.lastInsertId().toLongLong();
}

// `id` goes in as a proposal and comes out as the id to use. If two stations propose 501 and 502
// for an entry still at 0, the first stores 501 and the second gets 501 back. False means the
// entry no longer exists, and `id` is then unchanged.
bool DiarioPendentes::fixaId(qint64 seq, double& id) {
    QSqlDatabase d = QSqlDatabase::database(m_conexao, false);
    // One station at a time: two stations of this machine replaying the same entry must agree
    // on its id, so that the database takes it once.
    QSqlQuery inicio(d);
    // IMMEDIATE takes the write lock before the read; with a plain BEGIN both stations could read
    // 0.
    if (!inicio.exec(QStringLiteral("BEGIN IMMEDIATE")))
        falha(inicio);
    try {
        QSqlQuery le = prepara(m_conexao, QStringLiteral("SELECT id_producao_automatica FROM "
                                                         "registro_pendente WHERE seq = :seq"));
        le.bindValue(QStringLiteral(":seq"), seq);
        executa(le);
        const bool existe = le.next();
        const double jaTinha = existe ? le.value(0).toDouble() : 0;
        // Ends the read so that no cursor is open at the COMMIT.
        le.finish();
        if (existe) {
            if (jaTinha != 0) {
                id = jaTinha;
            } else {
                QSqlQuery fixa = prepara(m_conexao, QStringLiteral("UPDATE registro_pendente SET "
                                                                   "id_producao_automatica = :id "
                                                                   "WHERE seq = :seq"));
                fixa.bindValue(QStringLiteral(":id"), id);
                fixa.bindValue(QStringLiteral(":seq"), seq);
                executa(fixa);
            }
        }
        QSqlQuery fim(d);
        if (!fim.exec(QStringLiteral("COMMIT")))
            falha(fim);
        return existe;
    } catch (...) {
        // Without this the transaction would stay open and the next BEGIN would fail. Its own
        // result is ignored so that the first error reaches the caller.
        QSqlQuery(d).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// Removing a `seq` that is already gone deletes no row and is not an error.
void DiarioPendentes::remove(qint64 seq) {
    QSqlQuery q =
        prepara(m_conexao, QStringLiteral("DELETE FROM registro_pendente WHERE seq = :seq"));
    q.bindValue(QStringLiteral(":seq"), seq);
    executa(q);
}

} // namespace zenta
