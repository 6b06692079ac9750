/*
 * Reads the schema's SQL and demo files from the resources compiled into the program. Migrations
 * are loaded and checked as a whole on first use and then kept, while demo scripts and single
 * files are read afresh at each call. Each of these paths registers the resources first, and
 * problems with the files are raised as DbError.
 */
#include "Migrations.h"

#include "db/DbError.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

// Resources of a static library must be registered by hand before their first use.
static void initSchemaResources() {
    // Stays outside the namespace because the macro declares its function where it is used, and
    // inside one the name would not link.
    Q_INIT_RESOURCE(zenta_schema_files);
}

namespace zenta::schema {

namespace {

const QString kRoot = QStringLiteral(":/schema/");

// A missing optional file gives an empty text, which lets a migration have a script for only one
// engine.
QString readText(const QString& path, bool required) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (required)
            throw db::DbError(QStringLiteral("Arquivo do esquema ausente: %1").arg(path));
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

QList<Migration> load() {
    initSchemaResources();
    static const QRegularExpression folder(QStringLiteral("^(\\d{3})_([a-z0-9_]+)$"));
    const QDir dir(kRoot + QStringLiteral("migrations"));
    QList<Migration> out;
    for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const auto m = folder.match(entry);
        if (!m.hasMatch())
            throw db::DbError(QStringLiteral("Pasta de migração mal nomeada: %1").arg(entry));
        Migration mig;
        mig.version = m.captured(1).toInt();
        mig.name = m.captured(2);
        const QString base = dir.filePath(entry) + QLatin1Char('/');
        mig.portable = readText(base + QStringLiteral("portable.sql"), false);
        mig.sqlite = readText(base + QStringLiteral("sqlite.sql"), false);
        mig.postgresql = readText(base + QStringLiteral("postgresql.sql"), false);
        // Versions must run 1, 2, 3 without gaps: after folder 001, a folder 003 fails because
        // version 2 is expected. Name order equals number order thanks to the three digits.
        if (mig.version != static_cast<int>(out.size()) + 1)
            throw db::DbError(QStringLiteral("Migração %1 fora de ordem: esperava a versão %2.")
                                  .arg(entry)
                                  .arg(out.size() + 1));
        out.append(mig);
    }
    if (out.isEmpty())
        throw db::DbError(QStringLiteral("Nenhuma migração do esquema encontrada."));
    return out;
}

} // namespace

const QList<Migration>& migrations() {
    // If load() throws, the static stays uninitialised and the next call tries again.
    static const QList<Migration> all = load();
    return all;
}

QStringList demoScripts(db::Engine engine) {
    initSchemaResources();
    const QDir dir(kRoot + QStringLiteral("demo"));
    const QString other = engine == db::Engine::SQLite ? QStringLiteral(".postgresql.sql")
                                                       : QStringLiteral(".sqlite.sql");
    QStringList out;
    for (const QString& file : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        // Leaves out only the other engine's suffix, so plain .sql files run on both.
        if (!file.endsWith(other))
            out.append(readText(dir.filePath(file), true));
    }
    return out;
}

QByteArray resource(const QString& path) {
    initSchemaResources();
    QFile f(kRoot + path);
    if (!f.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("Arquivo do esquema ausente: %1").arg(path));
    return f.readAll();
}

} // namespace zenta::schema
