#pragma once

// What the host tests share: the environment a program of the build runs in, and the demo
// plant on a test database.

#include <QProcessEnvironment>
#include <QString>

namespace zenta::test {

// The environment of a run: offscreen unless `semTela`, `senha` as the database password,
// no installation URL, and the demo's workstation name.
QProcessEnvironment ambienteHost(const QString& senha, bool semTela = false);

// A loopback TCP port nobody listens on right now.
quint16 portaLivre();

// Loads the demo plant into the database `url` with zenta-db and has its Torfresma line
// listen on a free port, which it returns (0 when zenta-db failed). The plant's rows are
// then changed through this thread's "Data_Base".
quint16 plantaDemo(const QString& url, const QString& senha);

} // namespace zenta::test
