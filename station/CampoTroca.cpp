/*
 * Hands the newest text from a writer to sleeping readers by pairing it with a counter that rises
 * on each write and each wake. A reader passes in the count it last saw and sleeps while that
 * still matches, so writes made in between collapse into the latest text.
 */
#include "CampoTroca.h"

namespace zenta {

void CampoTroca::set(const QString& texto) {
    {
        std::lock_guard lock(m_mutex);
        m_texto = texto;
        ++m_geracao;
    }
    m_mudou.notify_all();
}

QString CampoTroca::get() const {
    std::lock_guard lock(m_mutex);
    return m_texto;
}

quint64 CampoTroca::marca() const {
    std::lock_guard lock(m_mutex);
    return m_geracao;
}

int CampoTroca::esperando() const {
    std::lock_guard lock(m_mutex);
    return m_esperando;
}

void CampoTroca::acorda() {
    {
        std::lock_guard lock(m_mutex);
        // The count has to rise here too: the wait's predicate would send a merely notified reader
        // back to sleep.
        ++m_geracao;
    }
    m_mudou.notify_all();
}

bool CampoTroca::proximo(quint64& visto, QString& texto, const std::function<bool()>& parar,
                         std::optional<Clock::time_point> ate) const {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (parar())
            return false;
        if (m_geracao != visto) {
            visto = m_geracao;
            texto = m_texto;
            return true;
        }
        auto mudou = [&] {
            return m_geracao != visto;
        };
        ++m_esperando;
        const bool acordou =
            ate ? m_mudou.wait_until(lock, *ate, mudou) : (m_mudou.wait(lock, mudou), true);
        --m_esperando;
        if (!acordou)
            return false;
    }
}

} // namespace zenta
