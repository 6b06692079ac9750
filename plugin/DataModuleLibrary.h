#pragma once

#include "LanguageDispatcher.h"
#include "Localizer.h"
#include "SharedDatabase.h"

#include <QObject>
#include <QSqlDatabase>

namespace zenta {

// The one non-visual container of the plug-in: the shared connection, the language
// dispatcher and the localizer of the grid and editor texts.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* parent = nullptr);
    ~TDataModule_Library() override;

    SharedDatabase Database1;
    TsiLangDispatcher siLangDispatcher_Main;
    TcxLocalizer cxLocalizer;

    // Prepares a connection the plug-in opened itself: role, date and number settings,
    // company. Never runs on the host's adopted connection.
    void Database1AfterConnect(QSqlDatabase& db);

    // The folder whose "traducaodevexpress.ini" is read (the host executable's folder).
    static QString localizerFile();

private:
    void DataModuleCreate();
};

// The module of the loaded plug-in, or null before initialisation and after LibExit.
TDataModule_Library* DataModule_Library();
void setDataModule_Library(TDataModule_Library* module);

} // namespace zenta
