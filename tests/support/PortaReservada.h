#pragma once

// A loopback port kept for one test: a TCP socket bound to 127.0.0.1 with SO_REUSEADDR and
// SO_REUSEPORT that never listens. Until a program listens there, connections are refused. A
// simulator or a station that binds the port the ordinary way (SO_REUSEADDR) can listen on it
// meanwhile; when that program ends, the port is still the test's, so one started next on the
// same port finds it free. A port found by binding and releasing can be taken by another
// process of ctest -j in between; this one cannot: a bind to port 0 never picks a shared port.

#include "PortaFechada.h"

namespace zenta::test {

class PortaReservada : public PortaFechada {
public:
    PortaReservada() : PortaFechada(true) {}
};

} // namespace zenta::test
