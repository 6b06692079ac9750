#pragma once

#include <QDeadlineTimer>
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
    // Past this age a message is not worth processing: its reply would reach the conveyor
    // after the conveyor gave up on it, and Torfresma replies carry no box to pair them with.
    static constexpr std::chrono::milliseconds kIdadeMaximaPadrao{5000};

    // False, leaving the queue alone, when it is full.
    bool poe(MensagemEsteira mensagem);
    // A message with no connection to answer on (tests, benchmarks).
    bool set(const QString& texto) { return poe({texto, 0}); }

    // Takes the oldest message, waiting for one until `prazo`; false when `parar()` holds
    // (checked first, and again whenever the waiter is woken) or `prazo` passed.
    bool proxima(MensagemEsteira& mensagem, const std::function<bool()>& parar,
                 QDeadlineTimer prazo = QDeadlineTimer(QDeadlineTimer::Forever));
    // When the message `proxima` took last arrived (the box's timing starts there).
    std::chrono::steady_clock::time_point chegadaDaUltima() const;
    // How long the message `proxima` took last had waited, and whether that is too long.
    std::chrono::milliseconds idadeDaUltima() const;
    bool ultimaVencida() const { return idadeDaUltima() > idadeMaxima(); }
    // How long the oldest message still queued has waited (0 when empty).
    std::chrono::milliseconds idadeDaMaisAntiga() const;
    // Wakes the waiter so that it checks its stop condition.
    void acorda();

    // Empties the queue; returns how many messages it held.
    qsizetype clear();
    qsizetype tamanho() const;
    void setCapacidade(qsizetype capacidade);
    qsizetype capacidade() const;
    void setIdadeMaxima(std::chrono::milliseconds idade);
    std::chrono::milliseconds idadeMaxima() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_mudou;
    std::deque<MensagemEsteira> m_mensagens;
    std::deque<std::chrono::steady_clock::time_point> m_chegadas; // beside m_mensagens
    std::chrono::steady_clock::time_point m_chegadaTomada;
    qsizetype m_capacidade = kCapacidadePadrao;
    std::chrono::milliseconds m_idadeMaxima = kIdadeMaximaPadrao;
    quint64 m_despertar = 0;
};

} // namespace zenta
