/*
 * Passes conveyor messages from the thread that receives them to the thread that works through
 * them, as a mutex-guarded queue with a blocking take. A second deque holds the arrival times; it
 * is pushed, popped and cleared with the first under the same lock, so equal positions belong to
 * the same message. A successful take also stores that message's arrival time, and the queries
 * about the last message read it afterwards.
 */
#include "FilaEsteira.h"

namespace zenta {

bool FilaEsteira::poe(MensagemEsteira mensagem) {
    {
        std::lock_guard lock(m_mutex);
        if (static_cast<qsizetype>(m_mensagens.size()) >= m_capacidade)
            return false;
        m_mensagens.push_back(std::move(mensagem));
        m_chegadas.push_back(std::chrono::steady_clock::now());
    }
    // Notified after the lock is released, so that the woken thread does not block at once on a
    // mutex still held here.
    m_mudou.notify_all();
    return true;
}

bool FilaEsteira::proxima(MensagemEsteira& mensagem, const std::function<bool()>& parar,
                          QDeadlineTimer prazo) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Runs with the mutex held, so `parar` must not call back into this queue. Asked before
        // the deque is looked at: a stop wins over messages still queued, which stay there.
        if (parar())
            return false;
        if (!m_mensagens.empty()) {
            mensagem = std::move(m_mensagens.front());
            m_mensagens.pop_front();
            m_chegadaTomada = m_chegadas.front();
            m_chegadas.pop_front();
            return true;
        }
        // Sampled under the lock that the wait releases, so no later acorda() is missed. Without
        // the counter the predicate would send the waiter back to sleep on an empty queue, and
        // `parar` would not be asked again.
        const quint64 despertar = m_despertar;
        const auto acordou = [&] {
            return !m_mensagens.empty() || m_despertar != despertar;
        };
        if (prazo.isForever()) {
            m_mudou.wait(lock, acordou);
        } else if (!m_mudou.wait_until(lock, prazo.deadline<std::chrono::steady_clock>(),
                                       acordou)) {
            return false;
        }
    }
}

void FilaEsteira::acorda() {
    {
        std::lock_guard lock(m_mutex);
        // Whatever `parar` reads must be changed before this call, or the waiter finds it still
        // false and sleeps again.
        ++m_despertar;
    }
    m_mudou.notify_all();
}

qsizetype FilaEsteira::clear() {
    std::lock_guard lock(m_mutex);
    const auto n = static_cast<qsizetype>(m_mensagens.size());
    m_mensagens.clear();
    m_chegadas.clear();
    return n;
}

std::chrono::steady_clock::time_point FilaEsteira::chegadaDaUltima() const {
    std::lock_guard lock(m_mutex);
    return m_chegadaTomada;
}

std::chrono::milliseconds FilaEsteira::idadeDaUltima() const {
    std::lock_guard lock(m_mutex);
    // The cast drops fractions: 5000.9 ms gives 5000, which ultimaVencida() does not yet count as
    // over a limit of 5000.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 m_chegadaTomada);
}

std::chrono::milliseconds FilaEsteira::idadeDaMaisAntiga() const {
    std::lock_guard lock(m_mutex);
    if (m_chegadas.empty())
        return std::chrono::milliseconds(0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 m_chegadas.front());
}

qsizetype FilaEsteira::tamanho() const {
    std::lock_guard lock(m_mutex);
    return static_cast<qsizetype>(m_mensagens.size());
}

void FilaEsteira::setCapacidade(qsizetype capacidade) {
    std::lock_guard lock(m_mutex);
    // At least 1, since with 0 poe() would refuse every message. Lowering it discards nothing:
    // with 10 queued and a capacity of 4, poe() refuses until 3 are left.
    m_capacidade = std::max<qsizetype>(1, capacidade);
}

qsizetype FilaEsteira::capacidade() const {
    std::lock_guard lock(m_mutex);
    return m_capacidade;
}

void FilaEsteira::setIdadeMaxima(std::chrono::milliseconds idade) {
    std::lock_guard lock(m_mutex);
    m_idadeMaxima = idade;
}

std::chrono::milliseconds FilaEsteira::idadeMaxima() const {
    std::lock_guard lock(m_mutex);
    return m_idadeMaxima;
}

} // namespace zenta
