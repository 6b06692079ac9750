#pragma once

// A loopback port kept for one test: a TCP socket bound to 127.0.0.1 with SO_REUSEADDR and
// SO_REUSEPORT that never listens. Until a program listens there, connections are refused. A
// simulator or a station that binds the port the ordinary way (SO_REUSEADDR) can listen on it
// meanwhile; when that program ends, the port is still the test's, so one started next on the
// same port finds it free. A port found by binding and releasing can be taken by another
// process of ctest -j in between; this one cannot: a bind to port 0 never picks a shared port.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QtGlobal>

namespace zenta::test {

class PortaReservada {
public:
    PortaReservada() {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0)
            return;
        const int sim = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof(sim));
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEPORT, &sim, sizeof(sim));
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t tamanho = sizeof(endereco);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&endereco), sizeof(endereco)) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        m_porta = ntohs(endereco.sin_port);
    }
    ~PortaReservada() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PortaReservada(const PortaReservada&) = delete;
    PortaReservada& operator=(const PortaReservada&) = delete;

    // 0 when the socket could not be bound.
    quint16 porta() const { return m_porta; }

private:
    int m_fd = -1;
    quint16 m_porta = 0;
};

} // namespace zenta::test
