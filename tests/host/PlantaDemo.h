#pragma once

// What the host tests share: the environment a program of the build runs in, and the demo
// plant on a test database.

#include <QProcessEnvironment>
#include <QString>

namespace zenta::test {

// The environment of a run: offscreen unless `semTela`, `senha` as the database password,
// no installation URL, the demo's workstation name, and settings of this test process's own
// (the journal of records kept during an outage lives beside them: a shared one would carry
// records from one test's station into another's database).
QProcessEnvironment ambienteHost(const QString& senha, bool semTela = false);

// Loads the demo plant into the database `url` with zenta-db and has its Torfresma line
// listen on a port the system picks, named on the host's ready line (`portaDaEstacao`).
// False when zenta-db failed. The plant's rows are then changed through this thread's
// "Data_Base".
bool plantaDemo(const QString& url, const QString& senha);

// The port of the station's conveyor server on the host's ready line ("station ready:
// listening on ADDRESS:PORT") in `saida`; 0 when there is none.
quint16 portaDaEstacao(const QString& saida);

} // namespace zenta::test
