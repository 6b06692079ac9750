/*
 * Clicks the error-table button of a station window while a 10 ms timer looks for the preview,
 * copies its title, page counts and status, and closes it. The assertions then compare those
 * copies, since the dialog itself is expected to be gone.
 */
#include "Espera.h"
#include "forms/U_Preview.h"
#include "forms/VisualizadorRelatorio.h"
#include "station/ui/U_ProducaoAutomatizada.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace zenta;

// The error-code button opens the preview on the report, generated once, and releases it.
TEST(TabelaErros, TheButtonPreviewsTheErrorCodeReport) {
    TF_ProducaoAutomatizada janela;
    int paginas = 0, geracoes = 0;
    QString titulo, status;
    QTimer vigia;
    vigia.setInterval(10);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<TF_Preview*>(QApplication::activeModalWidget());
        // Until the preview is both modal and marked Executed, a tick leaves without stopping the
        // timer, so the next one tries again.
        if (!preview || !preview->Executed)
            return;
        vigia.stop();
        titulo = preview->windowTitle();
        paginas = preview->ppViewer1->totalPaginas();
        geracoes = preview->ppViewer1->geracoes();
        status = preview->L_Status->text();
        preview->B_Sair->click();
    });
    // Started before the click because the results are read straight after it returns.
    vigia.start();
    janela.btnTabelaErros->click();
    EXPECT_EQ(titulo, "Visualização");
    EXPECT_EQ(paginas, 3);
    EXPECT_EQ(geracoes, 1);
    EXPECT_EQ(status, "Página 1 de 3");
    EXPECT_TRUE(janela.findChildren<TF_Preview*>().isEmpty()); // released after use
}
