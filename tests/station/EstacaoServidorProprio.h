#pragma once

#include "EstacaoFixture.h"
#include "ServidorPostgres.h"
#include "db/Database.h"
#include "schema/Schema.h"

#include <memory>

namespace zenta::test {

// The station against a PostgreSQL server of the test's own, which the test stops and starts
// under it. The UI thread works on an adopted connection, as under the host. Skipped where no
// server can start.
class EstacaoServidorProprio : public EstacaoTest {
protected:
    void SetUp() override {
        EstacaoTest::SetUp();
        if (IsSkipped())
            return;
        servidor = std::make_unique<ServidorPostgres>();
        const QString erro = servidor->inicia();
        if (!erro.isEmpty())
            GTEST_SKIP() << erro.toStdString();
        conexao = servidor->conexao(QStringLiteral("proprio"));
        QSqlDatabase host = db::openConnection(conexao, kHost);
        schema::init(host);
        db::ConnectionRegistry::setSettings(conexao);
        db::ConnectionRegistry::adopt(kHost);
    }
    void TearDown() override {
        if (estacao) {
            estacao->FormClose();
            estacao.reset();
        }
        db::ConnectionRegistry::release();
        QSqlDatabase::removeDatabase(kHost);
        EstacaoTest::TearDown();
        servidor.reset();
    }

    const QString kHost = QStringLiteral("host-proprio");
    db::ConnectionSettings conexao; // of the test's server, for a connection of the test's own
    std::unique_ptr<ServidorPostgres> servidor;
};

} // namespace zenta::test
