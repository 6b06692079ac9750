#pragma once

// The operator's reprint of a registered box's label: the same box number and data from its
// stock entry, no new stock entry and no new number. The label runs as a second copy (the
// box's mark and a ZENTA_PCP.SEGUNDA_VIA row with the station), the registration record takes
// the new label state, and a record of its own keeps who reprinted and when
// ("Etiqueta reimpressa", or ERROR_9992 when the label failed again).

#include "labels/Impressora.h"

#include <QString>

namespace zenta {

class EstacaoProducao;

struct Reimpressao {
    labels::EstadoEtiqueta estado = labels::EstadoEtiqueta::Falhou;
    QString erro; // why nothing was printed, for the operator; empty when a label was sent
};

// Reprints the box of station record `idRegistro` (any record carrying its stock entry).
// Waits for the label; on the UI thread the window's events keep running meanwhile.
Reimpressao ReimprimeEtiqueta(EstacaoProducao& estacao, qint64 idRegistro);

// The text of the reprint's own record.
inline constexpr char kEtiquetaReimpressa[] = "Etiqueta reimpressa";

} // namespace zenta
