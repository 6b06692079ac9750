#pragma once

#include "EtiquetasEnviadas.h"

#include <QSqlDatabase>
#include <QVariant>
#include <optional>

namespace zenta::labels {

// The ZPL label of a registered box made again from the database, without printing: the
// box's newest stock entry, the layout of its order item (else of its product's material),
// and that layout's query bound with what the stock entry holds (a parameter it does not
// hold is bound as null). The template is the station's resolution's, or `resolucao` when
// given; `empresa` is the session's company. Only ZPL layouts: a text layout is shown from
// what was sent. Runs on `banco` (the calling thread's connection).
struct EtiquetaRefeita {
    std::optional<EtiquetaEnviada> etiqueta;
    QString erro; // the operator's text when there is no label
};
EtiquetaRefeita RefazEtiquetaDaCaixa(const QString& numeroCaixa, const QSqlDatabase& banco,
                                     const QVariant& empresa, const QString& resolucao = QString());

// The stored label of the box if this process sent one, else the label made again.
EtiquetaRefeita EtiquetaDaCaixa(const QString& numeroCaixa, const QSqlDatabase& banco,
                                const QVariant& empresa);

} // namespace zenta::labels
