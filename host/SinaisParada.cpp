/*
 * Carries a signal from its handler into the Qt event loop through a socket pair: the handler
 * writes the signal number as one byte, the notifier wakes le(), and le() emits it. The
 * descriptors are global because a handler receives nothing but the number, so one instance at a
 * time can exist.
 */
#include "SinaisParada.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace zenta::host {

namespace {

int g_par[2] = {-1, -1};

void aoSinal(int sinal) {
    const char byte = static_cast<char>(sinal);
    [[maybe_unused]] const ssize_t n = ::write(g_par[0], &byte, 1);
}

void instala(void (*tratador)(int)) {
    struct sigaction acao {};
    acao.sa_handler = tratador;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &acao, nullptr);
    sigaction(SIGINT, &acao, nullptr);
}

} // namespace

SinaisParada::SinaisParada(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_par) != 0)
        return; // no pipe: the signals keep their default action
    m_notificador = new QSocketNotifier(g_par[1], QSocketNotifier::Read, this);
    connect(m_notificador, &QSocketNotifier::activated, this, &SinaisParada::le);
    instala(aoSinal);
}

SinaisParada::~SinaisParada() {
    if (!m_notificador)
        return;
    // The handler must be gone before its descriptors close, or a late signal would write to a
    // closed one.
    instala(SIG_DFL);
    ::close(g_par[0]);
    ::close(g_par[1]);
    g_par[0] = g_par[1] = -1;
}

void SinaisParada::le() {
    char byte = 0;
    if (::read(g_par[1], &byte, 1) != 1)
        return;
    instala(SIG_DFL);
    Q_EMIT pedido(byte);
}

} // namespace zenta::host
