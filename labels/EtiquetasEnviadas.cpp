/*
 * Keeps the last labels sent in a mutex-guarded deque, newest at the back, and answers queries
 * with copies, so no caller holds a reference into it.
 */
#include "EtiquetasEnviadas.h"

namespace zenta::labels {

EtiquetasEnviadas& EtiquetasEnviadas::instancia() {
    static EtiquetasEnviadas unica;
    return unica;
}

void EtiquetasEnviadas::registra(EtiquetaEnviada etiqueta) {
    {
        const std::lock_guard trava(m_mutex);
        m_etiquetas.push_back(std::move(etiqueta));
        while (m_etiquetas.size() > kGuardadas)
            m_etiquetas.pop_front();
    }
    // Emitted after the lock is released: a directly connected slot may call ultima() or
    // daCaixa(), which take the same non-recursive mutex.
    Q_EMIT enviada();
}

std::optional<EtiquetaEnviada> EtiquetasEnviadas::ultima() const {
    const std::lock_guard trava(m_mutex);
    if (m_etiquetas.empty())
        return std::nullopt;
    return m_etiquetas.back();
}

std::optional<EtiquetaEnviada> EtiquetasEnviadas::daCaixa(const QString& numeroCaixa) const {
    const std::lock_guard trava(m_mutex);
    for (auto i = m_etiquetas.rbegin(); i != m_etiquetas.rend(); ++i)
        if (i->numeroCaixa == numeroCaixa)
            return *i;
    return std::nullopt;
}

} // namespace zenta::labels
