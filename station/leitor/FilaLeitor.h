#pragma once

#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace zenta {

// The codes of the barcode reader waiting for the reader thread, in the order read. A code
// read while a box is weighed or labelled is the next box's, so none overwrites another.
// Bounded: when full a code is refused (the caller records it), never dropped silently.
// Filled on the UI thread, emptied by the reader thread, which sleeps while it is empty.
class FilaLeitor {
public:
    // More codes than boxes fit between the reader and the scale mean a fault (a reader that
    // repeats), not boxes to weigh.
    static constexpr qsizetype kCapacidadePadrao = 8;

    // False, leaving the queue alone, when it is full.
    bool poe(const QString& codigo);
    // Takes the oldest code, waiting for one; false when `parar()` holds (checked first, and
    // again whenever the waiter is woken).
    bool proximo(QString& codigo, const std::function<bool()>& parar);
    // Wakes the waiter so that it checks its stop condition.
    void acorda();
    // Empties the queue; returns how many codes it held.
    qsizetype clear();
    qsizetype tamanho() const;
    qsizetype capacidade() const { return m_capacidade; }
    void setCapacidade(qsizetype capacidade);
    // Readers asleep in `proximo`: a code put from now on reaches them.
    int esperando() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_mudou;
    std::deque<QString> m_codigos;
    qsizetype m_capacidade = kCapacidadePadrao;
    quint64 m_despertar = 0;
    int m_esperando = 0;
};

} // namespace zenta
