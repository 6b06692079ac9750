#pragma once

// A loopback port where nobody answers, held for the life of the object: a TCP socket bound to
// 127.0.0.1:0 that never listens. Connections to it are refused, and no other process can take
// the port meanwhile (a port found by binding and releasing can be, under ctest -j).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QtGlobal>

namespace zenta::test {

class PortaFechada {
public:
    PortaFechada() : PortaFechada(false) {}

protected:
    // `partilhada`: SO_REUSEADDR and SO_REUSEPORT, so that a program may listen on the port
    // while this socket keeps it (PortaReservada).
    explicit PortaFechada(bool partilhada) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0)
            return;
        if (partilhada) {
            const int sim = 1;
            ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof(sim));
            ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEPORT, &sim, sizeof(sim));
        }
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        endereco.sin_port = 0;
        socklen_t tamanho = sizeof(endereco);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&endereco), sizeof(endereco)) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        m_porta = ntohs(endereco.sin_port);
    }

public:
    ~PortaFechada() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PortaFechada(const PortaFechada&) = delete;
    PortaFechada& operator=(const PortaFechada&) = delete;

    // 0 when the socket could not be bound.
    quint16 porta() const { return m_porta; }

private:
    int m_fd = -1;
    quint16 m_porta = 0;
};

} // namespace zenta::test
