#pragma once

// The operator's reprint of a registered box's label: the same box number and the same merge
// inputs as its registration, no new stock entry and no new number, so the label differs
// from the first one only by the second-copy mark (the box's mark and a
// ZENTA_PCP.SEGUNDA_VIA row with the station). One box is reprinted by one reprint at a time
// (any station): its state is read and locked, the reprint's own record is written ahead
// ("Reimpressão em andamento") and then says who reprinted and when ("Etiqueta reimpressa",
// or ERROR_9992 when the label failed). A printed box stays printed whatever the reprint.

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

// The texts of the reprint's own record: once done, and while under way.
inline constexpr char kEtiquetaReimpressa[] = "Etiqueta reimpressa";
inline constexpr char kReimpressaoEmAndamento[] = "Reimpressão em andamento";

} // namespace zenta
