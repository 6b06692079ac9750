#pragma once

#include <QString>

namespace zenta::peripherals {

// The characters '0'..'9' of the text, in order.
QString SomenteNumeros(QStringView texto);

} // namespace zenta::peripherals
