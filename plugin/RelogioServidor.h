#pragma once

#include <QDateTime>

namespace zenta {

// The station only opens modally when the server's clock and the local clock are at most
// 0.125 day (3 hours) apart in either direction; exactly 3 hours still opens.
inline bool relogioConfere(const QDateTime& servidor, const QDateTime& local) {
    constexpr qint64 tolerancia = 3LL * 60 * 60 * 1000;
    const qint64 diferenca = servidor.msecsTo(local);
    return diferenca <= tolerancia && diferenca >= -tolerancia;
}

} // namespace zenta
