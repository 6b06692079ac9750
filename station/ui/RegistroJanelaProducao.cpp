// Compiled into the plug-in: offers the station window to the plug-in's frame when it loads.
#include "U_ProducaoAutomatizada.h"
#include "plugin/JanelasRegistradas.h"

namespace {
const bool registrada = [] {
    zenta::registrarJanelaProducao([]() -> QDialog* { return new zenta::TF_ProducaoAutomatizada; });
    return true;
}();
} // namespace
