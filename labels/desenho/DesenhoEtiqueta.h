#pragma once

// Draws a read ZPL label as the printer would, one pixel per printer dot, with QPainter
// (text, boxes) and libzint (barcodes). No widgets: the picture goes to a window, a PNG or
// a test alike.

#include "labels/zpl/ElementosZPL.h"

#include <QImage>
#include <QStringList>

namespace zenta::labels::desenho {

// The printer resolution of a station's setting: "1" 203 dpi, "2" 300, "3" 600; 0 for any
// other code (a station without a label printer).
int dpiDaResolucao(const QString& codigo);

struct Desenho {
    QImage imagem;      // white label, black print; its dots per metre are the printer's
    QStringList avisos; // elements that could not be drawn as written
};

// The label at `dpi` (203, 300 or 600; other values are taken as 203). Its size is ^PW × ^LL,
// or what its elements cover when the label does not say; at most 6000 dots a side and
// 16 million dots in all (a larger label is drawn in part, with a note).
// Never throws.
Desenho DesenharEtiqueta(const zpl::EtiquetaZPL& etiqueta, int dpi);

} // namespace zenta::labels::desenho
