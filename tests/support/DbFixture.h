#pragma once

#include "db/ConnectionSettings.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTime>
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
// The rows of a statement on this thread's "Data_Base", parameters bound by name.
QList<QVariantMap> linhas(const QString& sql, const QVariantMap& parametros = {});

// A fixture that dates its rows by the production day it sets up in, and sends its boxes a
// moment later, meets two days when the clock passes a day's start (`inicio`: midnight or a
// line's hora_inicio_dia) in between. Within `margem` seconds before it, this waits until it
// has passed.
void passaViradaDoDia(const QTime& inicio = QTime(0, 0), int margem = 30);

// Now moved by `segundos` of wall-clock time, as the database keeps and counts dates: local
// wall-clock fields without an offset, "sysdate - 1" being 24 hours of the wall clock (25
// elapsed on the day the clock goes back). Its fields are those local ones, carried as UTC so
// that an hour the clock skips still has them; bind it, or compare it with `naParede`.
QDateTime agoraNaParede(qint64 segundos);
// A local date-time as the database's wall-clock fields.
QDateTime naParede(const QDateTime& local);

} // namespace zenta::test

// Texts as texts in a failure's message, not as bytes.
inline void PrintTo(const QString& texto, std::ostream* os) {
    *os << '"' << texto.toStdString() << '"';
}

// Runs every TEST_P of `suite` on both engines.
#define ZENTA_ON_BOTH_ENGINES(suite)                                                               \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Engines, suite,                                                                            \
        ::testing::Values(zenta::db::Engine::SQLite, zenta::db::Engine::PostgreSQL),               \
        zenta::test::engineName)
