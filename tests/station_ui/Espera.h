#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <functional>

namespace zenta::test {

// Runs the event loop until `condicao` holds or `ms` pass; returns the condition.
inline bool esperaAte(const std::function<bool()>& condicao, int ms = 10000) {
    QDeadlineTimer prazo(ms);
    while (!condicao() && !prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condicao();
}

// Lets the calls queued to the UI thread run.
inline void processaFila() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace zenta::test
