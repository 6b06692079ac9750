#pragma once

#include "db/ConnectionSettings.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace zenta::test {

// A PostgreSQL server of the test's own, in a temporary folder on a free loopback port, that
// the test may stop and start again (the shared test server must not be restarted). Needs the
// server programs (scripts/setup); as root the server runs as user postgres.
class ServidorPostgres {
public:
    ServidorPostgres() = default;
    ~ServidorPostgres();
    ServidorPostgres(const ServidorPostgres&) = delete;
    ServidorPostgres& operator=(const ServidorPostgres&) = delete;

    // Creates the cluster and starts it; empty on success, otherwise why it could not.
    QString inicia();
    // pg_ctl stop with `modo` ("fast", "immediate"); start again on the same port and folder.
    bool para(const QString& modo);
    bool religa();

    // A connection to database `banco` of this server (created on first use).
    db::ConnectionSettings conexao(const QString& banco);

private:
    bool pgCtl(const QStringList& argumentos, QString* saida = nullptr);
    QString m_bin;
    std::unique_ptr<QTemporaryDir> m_dir;
    quint16 m_porta = 0;
};

} // namespace zenta::test
