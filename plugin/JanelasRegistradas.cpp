/*
 * Holds one function pointer per window for the plug-in's frame. Both start as constant null, so
 * no initialiser clears an earlier registration, and a later registration replaces it.
 */
#include "JanelasRegistradas.h"

namespace zenta {

namespace {
FabricaJanela g_fabricaJanelaProducao = nullptr;
MostrarJanela g_mostrarInconsistencias = nullptr;
} // namespace

void registrarJanelaProducao(FabricaJanela fabrica) {
    g_fabricaJanelaProducao = fabrica;
}

QDialog* criaJanelaProducao() {
    return g_fabricaJanelaProducao ? g_fabricaJanelaProducao() : nullptr;
}

void registrarInconsistencias(MostrarJanela mostrar) {
    g_mostrarInconsistencias = mostrar;
}

MostrarJanela inconsistenciasRegistradas() {
    return g_mostrarInconsistencias;
}

} // namespace zenta
