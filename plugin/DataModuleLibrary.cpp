#include "DataModuleLibrary.h"

#include "db/ConnectionSettings.h"
#include "db/Database.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <atomic>

namespace zenta {

namespace {
std::atomic<TDataModule_Library*> g_module{nullptr};
}

TDataModule_Library* DataModule_Library() {
    return g_module.load();
}
void setDataModule_Library(TDataModule_Library* module) {
    g_module.store(module);
}

TDataModule_Library::TDataModule_Library(QObject* parent) : QObject(parent) {
    DataModuleCreate();
    // Connections the module opens itself (threads, or the UI thread before DBSync) use the
    // installation's settings until a host connection is adopted.
    const db::InstallationSettings installation = db::InstallationSettings::load();
    if (!installation.databaseUrl.isEmpty()) {
        try {
            db::ConnectionRegistry::setSettings(installation.connection());
        } catch (const std::exception&) {
            // A bad URL is reported when a connection is first needed.
        }
    }
    db::ConnectionRegistry::setSessionHook([this](QSqlDatabase& db) { Database1AfterConnect(db); });
}

TDataModule_Library::~TDataModule_Library() {
    db::ConnectionRegistry::setSessionHook(nullptr);
    Database1.close();
}

QString TDataModule_Library::localizerFile() {
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("traducaodevexpress.ini"));
}

void TDataModule_Library::DataModuleCreate() {
    const QString file = localizerFile();
    if (!QFileInfo::exists(file) || !cxLocalizer.load(file))
        return;
    cxLocalizer.setLanguageIndex(1);
    cxLocalizer.setActive(true);
}

void TDataModule_Library::Database1AfterConnect(QSqlDatabase& db) {
    // The role password is an installation setting; the statement text never reaches a log.
    const QString rolePassword = db::InstallationSettings::load().rolePassword;
    db::Query role(db);
    role.add(QStringLiteral("SET ROLE ZENTA_USER IDENTIFIED BY ") + rolePassword);
    role.exec();

    db::Query nls(db);
    nls.add(QStringLiteral("BEGIN ZENTA.SET_NLS_PARAMETERS; END;"));
    nls.exec();

    db::Query empresa(db);
    empresa.add(QStringLiteral("BEGIN ZENTA.PKG_ZENTA.SET_EMPRESA(:empresa); END;"));
    empresa.bind(QStringLiteral("empresa"),
                 Database1.numberParam(QStringLiteral("DEFAULT COMPANY"), 1));
    empresa.exec();
}

} // namespace zenta
