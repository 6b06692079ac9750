/*
 * Hands barcode texts from one thread to another in first-in, first-out order: the putting side
 * learns at once when there is no room, the taking side sleeps until a code or a wake-up call
 * comes. The wake-up counter lets a sleeper leave its wait with the queue still empty, to ask its
 * stop condition again.
 */
#include "FilaLeitor.h"

namespace zenta {

bool FilaLeitor::poe(const QString& codigo) {
    {
        std::lock_guard lock(m_mutex);
        if (static_cast<qsizetype>(m_codigos.size()) >= m_capacidade)
            return false;
        m_codigos.push_back(codigo);
    }
    m_mudou.notify_all();
    return true;
}

bool FilaLeitor::proximo(QString& codigo, const std::function<bool()>& parar) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (parar())
            return false;
        if (!m_codigos.empty()) {
            codigo = m_codigos.front();
            m_codigos.pop_front();
            return true;
        }
        const quint64 despertar = m_despertar;
        ++m_esperando;
        // The sleeper is counted before the wait releases the mutex, so a thread that sees it in
        // esperando() can put a code and be sure the predicate will find it.
        m_mudou.wait(lock, [&] { return !m_codigos.empty() || m_despertar != despertar; });
        --m_esperando;
    }
}

void FilaLeitor::acorda() {
    {
        std::lock_guard lock(m_mutex);
        ++m_despertar;
    }
    m_mudou.notify_all();
}

qsizetype FilaLeitor::clear() {
    std::lock_guard lock(m_mutex);
    const auto n = static_cast<qsizetype>(m_codigos.size());
    m_codigos.clear();
    return n;
}

qsizetype FilaLeitor::tamanho() const {
    std::lock_guard lock(m_mutex);
    return static_cast<qsizetype>(m_codigos.size());
}

void FilaLeitor::setCapacidade(qsizetype capacidade) {
    std::lock_guard lock(m_mutex);
    m_capacidade = capacidade < 1 ? 1 : capacidade;
}

int FilaLeitor::esperando() const {
    std::lock_guard lock(m_mutex);
    return m_esperando;
}

} // namespace zenta
