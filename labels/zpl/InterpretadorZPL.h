#pragma once

#include "ElementosZPL.h"

#include <QList>

namespace zenta::labels::zpl {

// Reads a ZPL text into its formats, one per ^XA ... ^XZ, in order. Never throws and never
// fails: a command it does not know is listed in `desconhecidos` and skipped, a malformed
// parameter takes its default (and a note in `avisos`), sizes are kept within the bounds a
// printer accepts. Commands drawn: ^FO ^FT ^A ^A@ ^CF ^FD ^FV ^FS ^FB ^FR ^FH ^CI ^FW ^LH
// ^GB ^BY ^BC ^BE ^B2 ^BX ^BQ ^PW ^LL; printer settings that do not change the picture
// (^PQ ^PR ^MD ~SD ^MN ^MT ^MM ^FX ...) are taken silently. Text outside ^XA ... ^XZ is
// ignored; a last format without ^XZ is kept, with a note.
QList<EtiquetaZPL> InterpretarZPL(const QString& zpl);

} // namespace zenta::labels::zpl
