#pragma once

class QDialog;

namespace zenta {

// The windows above the plug-in's frame (the station window, the accounting-inconsistency
// window) register themselves here when the plug-in loads, so that the frame never includes
// them. Plain function pointers: set during static initialisation in any order.
using FabricaJanela = QDialog* (*)();
using MostrarJanela = void (*)();

void registrarJanelaProducao(FabricaJanela fabrica);
// A new station window (TF_ProducaoAutomatizada) that the caller owns; null when none
// registered.
QDialog* criaJanelaProducao();

void registrarInconsistencias(MostrarJanela mostrar);
// What the error dialog opens for CTB_ONLINE; null when none registered.
MostrarJanela inconsistenciasRegistradas();

} // namespace zenta
