#pragma once

#include <QString>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace zenta {

// One message of a conveyor, with the connection it came from (0: none to answer on).
struct MensagemEsteira {
    QString texto;
    quint64 conexao = 0;
};

// The messages of a conveyor waiting for the reader thread, in arrival order. Bounded: when
// full a message is refused (the caller records why), never dropped silently nor overwritten.
// Filled on the UI thread, emptied by the reader thread, which sleeps while it is empty.
class FilaEsteira {
public:
    static constexpr qsizetype kCapacidadePadrao = 1000;

    // False, leaving the queue alone, when it is full.
    bool poe(MensagemEsteira mensagem);
    // A message with no connection to answer on (tests, benchmarks).
    bool set(const QString& texto) { return poe({texto, 0}); }

    // Takes the oldest message, waiting for one; false when `parar()` holds (checked first, and
    // again whenever the waiter is woken).
    bool proxima(MensagemEsteira& mensagem, const std::function<bool()>& parar);
    // When the message `proxima` took last arrived (the box's timing starts there).
    std::chrono::steady_clock::time_point chegadaDaUltima() const;
    // Wakes the waiter so that it checks its stop condition.
    void acorda();

    // Empties the queue; returns how many messages it held.
    qsizetype clear();
    qsizetype tamanho() const;
    void setCapacidade(qsizetype capacidade);
    qsizetype capacidade() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_mudou;
    std::deque<MensagemEsteira> m_mensagens;
    std::deque<std::chrono::steady_clock::time_point> m_chegadas; // beside m_mensagens
    std::chrono::steady_clock::time_point m_chegadaTomada;
    qsizetype m_capacidade = kCapacidadePadrao;
    quint64 m_despertar = 0;
};

} // namespace zenta
