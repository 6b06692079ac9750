#pragma once

#include "RelatorioBandas.h"

#include <QByteArray>

namespace zenta::report {

// The DataMatrix (ECC 200) symbol of a text, encoded by libzint. Empty when the text cannot
// be encoded (too long for the largest symbol).
Modulos simboloDataMatrix(const QByteArray& dados);

} // namespace zenta::report
