#pragma once

#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace zenta {

// A hand-over field: one text written by a device handler on the UI thread and read by the
// reader thread. Reads and writes replace the whole text under a lock; a waiting reader
// sleeps until the text changes or it is woken to stop, so an idle station uses no CPU.
class CampoTroca {
public:
    using Clock = std::chrono::steady_clock;

    void set(const QString& texto);
    QString get() const;
    void clear() { set(QString()); }

    // The polling loop of the original, without the spinning: returns at once with the current
    // text when it changed since `visto` (start with kNuncaVisto), otherwise sleeps until it
    // changes, the waiter is woken (`acorda`) or `ate` passes (monotonic clock). Returns false,
    // leaving `texto` alone, when `parar()` holds or the time is up.
    static constexpr quint64 kNuncaVisto = ~quint64{0};
    bool proximo(quint64& visto, QString& texto, const std::function<bool()>& parar,
                 std::optional<Clock::time_point> ate = std::nullopt) const;

    // The mark of the text now held: `proximo` from it returns only a text written later.
    quint64 marca() const;

    // Wakes every waiter so that it checks its stop condition.
    void acorda();

    // Readers asleep in `proximo` for a text newer than the one they took: a text written
    // from now on reaches them.
    int esperando() const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_mudou;
    QString m_texto;
    quint64 m_geracao = 0;
    mutable int m_esperando = 0;
};

} // namespace zenta
