#include "Exports.h"

#include "DataModuleLibrary.h"
#include "ErrorHandler.h"
#include "JanelasRegistradas.h"
#include "RelogioServidor.h"
#include "RotinasBanco.h"
#include "db/Relogio.h"
#include "ui/F_Erro.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <memory>

namespace zenta {

// The plug-in's singletons, owned here and released by LibExit.
TF_Erro* F_Erro = nullptr;
QPointer<QDialog> F_ProducaoAutomatizada;

namespace {

// Library initialisation, run by every export before anything else (never by a static
// initialiser: the windows register themselves from other files' initialisers, in an order
// the linker chooses). Needs the host's QApplication; runs again after LibExit released the
// singletons.
void LibraryInit() {
    if (DataModule_Library() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    F_Erro = new TF_Erro;
    TF_Erro::setMostrarInconsistencias(inconsistenciasRegistradas());
    setDataModule_Library(new TDataModule_Library);
    // Until DBSync installs the error dialog, a fault of a window is shown as the
    // application's own would be.
    setUnhandledErrorHandler([](const QString& mensagem) {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                              mensagem);
    });
}

TDataModule_Library& moduloDados() {
    LibraryInit();
    TDataModule_Library* module = DataModule_Library();
    if (!module)
        throw std::runtime_error("Produção Automática precisa de uma QApplication do sistema.");
    return *module;
}

} // namespace

} // namespace zenta

using namespace zenta;

void DBSync(void* /*ignored1*/, void* handle, void* /*ignored2*/) {
    TDataModule_Library& dm = moduloDados();
    setUnhandledErrorHandler([](const QString& mensagem) {
        if (F_Erro)
            F_Erro->Translate(nullptr, mensagem);
    });

    dm.Database1.close();
    dm.Database1.adoptHandle(handle);
    const QString parametros = RetornaParametrosSessao();
    // The parameter list can only change while no handle is adopted.
    dm.Database1.releaseHandle();
    dm.Database1.setParams(parametros.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    dm.Database1.adoptHandle(handle);

    dm.siLangDispatcher_Main.setActiveLanguage(
        dm.Database1.intParam(QStringLiteral("LANGUAGE"), 1));
}

void Ex_F_ProducaoAutomatizada(void* /*ignored*/, unsigned char flag) {
    moduloDados();
    // Freed on every way out of a modal run, a clock check that fails included.
    std::unique_ptr<QDialog> janela(criaJanelaProducao());
    if (!janela)
        throw std::runtime_error("Produção Automática: a janela da estação não foi registrada.");
    F_ProducaoAutomatizada = janela.get();
    if (flag == 0) {
        janela->setAttribute(Qt::WA_DeleteOnClose);
        janela.release()->show();
        return;
    }
    if (!relogioConfere(DataHoraServidor(), relogio::agora())) {
        QMessageBox::warning(
            nullptr, janela->windowTitle(),
            QCoreApplication::translate("Exports", "Data/hora do servidor é muito diferente do "
                                                   "computador local."));
    } else {
        janela->exec();
    }
}

void LibExit() {
    TF_Erro* erro = F_Erro;
    F_Erro = nullptr;
    delete erro;
    TF_Erro::setMostrarInconsistencias(nullptr);
    TDataModule_Library* module = DataModule_Library();
    setDataModule_Library(nullptr);
    delete module;
    setUnhandledErrorHandler(nullptr);
}
