#pragma once

#include "QuedaBanco.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

class QSqlDatabase;

namespace zenta {

// The station's own disk refused the journal a read or a write: not the database's fault.
class FalhaDiario : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The station records waiting for the database, kept in a small SQLite file on the station's
// own disk, so that a station killed during an outage loses none of them. Each entry belongs
// to one database (`banco`): a station pointed at another database never writes it there.
// One connection of its own, used on the thread that opened it.
class DiarioPendentes {
public:
    struct Entrada {
        qint64 seq = 0; // the entry's key in the file
        RegistroProducao registro;
    };

    DiarioPendentes() = default;
    ~DiarioPendentes();
    DiarioPendentes(const DiarioPendentes&) = delete;
    DiarioPendentes& operator=(const DiarioPendentes&) = delete;

    // The file beside the installation settings (ZENTA_SETTINGS or the user's settings).
    static QString arquivoPadrao();
    // The key of the records of the database `banco` is open on: the name the database keeps
    // for itself and the database's own name, so that one server reached by another host name
    // or address is the same database. Empty when the database keeps no name (an older schema).
    static QString chaveDoBanco(const QSqlDatabase& banco);
    // The key earlier versions wrote: the connection's settings as typed.
    static QString chaveAntiga(const QSqlDatabase& banco);

    // Opens (creating it) `arquivo` for the records of database `banco`, taking over the
    // entries kept under any of `antigas` (the same database under an older key). False, with
    // the reason in `erro`, when the file cannot be used.
    bool abre(const QString& arquivo, const QString& banco, QString* erro,
              const QStringList& antigas = {});
    bool aberto() const { return !m_conexao.isEmpty(); }
    // How long a statement waits for another process that holds the file.
    void defineEspera(int milissegundos);

    // Every method below throws FalhaDiario when the file refuses it.
    // The entries of this database, oldest first.
    QList<Entrada> entradas();
    // Keeps `registro`; its key in the file.
    qint64 acrescenta(const RegistroProducao& registro);
    // The id the record was given, kept before it is written. False when the entry is no longer
    // there (another station on this machine wrote it), and then `id` is untouched; when the
    // entry already has an id, `id` becomes that one.
    bool fixaId(qint64 seq, double& id);
    void remove(qint64 seq);

private:
    QString m_conexao;
    QString m_banco;
};

} // namespace zenta
