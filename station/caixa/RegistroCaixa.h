#pragma once

// Registration of an accepted box (cycle step g): stock entry, order-item closing, the
// "Gerado Lote Entrada" record and the box label.

#include "labels/Etiqueta.h"
#include "labels/Impressora.h"

#include <QString>
#include <functional>

namespace zenta {

class TThreadLeitura;

// The step. The stock entry, the order-item closing and the record commit together, after
// the pre-label has been locked and found without a registered box (else ERROR_0005) and the
// order item locked and found open (else ERROR_0016); the label is requested after the
// commit. The record says the label is not printed until the
// label job reports it printed. A box whose product was not resolved is left alone.
void RegistraCaixa(TThreadLeitura& t);

// Refuses a box the station could not number (ERROR_9999): the record and the operator log
// name the missing setting. Nothing of the box is registered.
void RecusaCaixaSemNumero(TThreadLeitura& t);
// ERROR_0005 when the pre-label already has a registered box; when that box's label never
// printed, the operator log and the error record say so (the reply stays ERROR_0005).
bool RecusaCaixaRegistrada(TThreadLeitura& t, double idPreEtiqueta);
// Lists in the operator log the boxes of line `idLinha` (on "TODAS", line 0: of every line
// the station lists) registered in the last 24 hours whose label never printed, and in a line
// of their own those whose label went out unconfirmed. A failure to read them is logged too.
void AvisaCaixasSemEtiqueta(TThreadLeitura& t, int idLinha);

// Says in the operator log when the station's printer resolution is not 1 to 3: its ZPL
// labels then print nothing (a station without a label printer).
void AvisaResolucaoSemImpressora(TThreadLeitura& t);

// The box number of the box's line; empty when the numbering parameters are missing or not
// usable.
QString GeraNumeroCaixa(TThreadLeitura& t);
// Closes the box's order item ('C') once its produced quantity reaches the quantity to
// produce.
void VerificaQuantidadeProduzida(TThreadLeitura& t);
// The label request of the box, as the station fills it.
labels::TEtiqueta MontaEtiqueta(TThreadLeitura& t, int qtdEtiquetas, const QString& numeroCaixa);
// Requests the box label and waits for it; how it ended. ERROR_9992 and its record when it
// failed. `antesDeEnviar` runs on the label thread right before the label's bytes leave.
labels::EstadoEtiqueta GeraEtiqueta(TThreadLeitura& t, int qtdEtiquetas, const QString& numeroCaixa,
                                    std::function<void()> antesDeEnviar = {});
// The label layout of the box: the order item's, else the product material's (0 when
// inactive). A reprocessed box whose item has no reprocess layout has none: it throws, and
// GeraEtiqueta reports the label failure with that reason.
double BuscaLayout(TThreadLeitura& t);

// x rounded to 3 decimals, halves away from zero.
double arredonda3(double x);

} // namespace zenta
