// Compiled into the plug-in: offers the accounting-inconsistency window to the error dialog
// (CTB_ONLINE) when the plug-in loads.
#include "U_ProcessarContabilizacaoInconsistencia.h"
#include "plugin/JanelasRegistradas.h"

namespace {
const bool registrada = [] {
    zenta::registrarInconsistencias(zenta::MostrarInconsistenciasContabeis);
    return true;
}();
} // namespace
