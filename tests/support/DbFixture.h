#pragma once

#include "db/ConnectionSettings.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

namespace zenta::db {
// Failure messages name the engine ("where GetParam() = PostgreSQL").
inline void PrintTo(Engine engine, std::ostream* os) {
    *os << (engine == Engine::SQLite ? "SQLite" : "PostgreSQL");
}
} // namespace zenta::db

namespace zenta::test {

// A fresh database at the current schema version for every test, on the engine of the test
// parameter. "Data_Base" of every thread resolves to it through the connection registry.
// PostgreSQL tests need ZENTA_TEST_PG, the URL of a server's maintenance database
// (scripts/test sets it); without it they are skipped.
class DbTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

    db::Engine engine() const { return GetParam(); }
    QSqlDatabase database() const; // this thread's "Data_Base"
    const db::ConnectionSettings& settings() const { return m_settings; }

    // Creates one more empty database (no schema) on the same engine; dropped at tear-down.
    db::ConnectionSettings createEmptyDatabase();

private:
    db::ConnectionSettings m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::vector<std::unique_ptr<QTemporaryDir>> m_extraDirs;
    QStringList m_pgDatabases;
};

std::string engineName(const ::testing::TestParamInfo<db::Engine>& info);

// Runs one statement on this thread's "Data_Base", parameters bound by name.
void executa(const QString& sql, const QVariantMap& parametros = {});

} // namespace zenta::test

// Runs every TEST_P of `suite` on both engines.
#define ZENTA_ON_BOTH_ENGINES(suite)                                                               \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Engines, suite,                                                                            \
        ::testing::Values(zenta::db::Engine::SQLite, zenta::db::Engine::PostgreSQL),               \
        zenta::test::engineName)
