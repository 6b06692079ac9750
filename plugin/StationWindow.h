#pragma once

class QDialog;

namespace zenta {

// Creates the station window (TF_ProducaoAutomatizada); the caller owns it.
QDialog* criaJanelaProducao();

} // namespace zenta
