#include "peripherals/Rotinas.h"

namespace zenta::peripherals {

QString SomenteNumeros(QStringView texto) {
    QString r;
    r.reserve(texto.size());
    for (const QChar ch : texto) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            r.append(ch);
    }
    return r;
}

} // namespace zenta::peripherals
