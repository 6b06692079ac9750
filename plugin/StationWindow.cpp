/*
 * Hides the concrete window class from callers, who see only a QDialog.
 */
#include "StationWindow.h"

#include "station/ui/U_ProducaoAutomatizada.h"

namespace zenta {

QDialog* criaJanelaProducao() {
    return new TF_ProducaoAutomatizada;
}

} // namespace zenta
