#include "Relogio.h"

#include <atomic>

namespace zenta::relogio {

namespace {

// Milliseconds between the wall clock and the station's clock: read on every thread, so one
// atomic word and no lock.
std::atomic<qint64> g_desvioMs{0};

} // namespace

QDateTime agora() {
    return QDateTime::fromMSecsSinceEpoch(QDateTime::currentMSecsSinceEpoch() +
                                          g_desvioMs.load(std::memory_order_relaxed));
}

QDate hoje() {
    return agora().date();
}

QDate diaProducao(const QDateTime& instante, const QTime& inicioDia) {
    const QDate dia = instante.date();
    return inicioDia.isValid() && instante.time() < inicioDia ? dia.addDays(-1) : dia;
}

void fixa(const QDateTime& instante) {
    g_desvioMs.store(
        instante.isValid() ? instante.toMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch() : 0,
        std::memory_order_relaxed);
}

void avanca(qint64 segundos) {
    g_desvioMs.fetch_add(segundos * 1000, std::memory_order_relaxed);
}

} // namespace zenta::relogio
