#pragma once

#include "QuedaBanco.h"

#include <QList>
#include <QString>

namespace zenta {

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
    // Opens (creating it) `arquivo` for the records of database `banco`. False, with the
    // reason in `erro`, when the file cannot be used.
    bool abre(const QString& arquivo, const QString& banco, QString* erro);
    bool aberto() const { return !m_conexao.isEmpty(); }

    // The entries of this database, oldest first.
    QList<Entrada> entradas();
    // Keeps `registro`; its key in the file. Throws DbError when the disk refuses it.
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
