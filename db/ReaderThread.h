#pragma once

#include <QString>

class QThread;

namespace zenta::db {

// Starts a thread for reads kept off the UI thread (the grid, the shift panel); its own
// connection closes as it finishes. The caller quits, waits for and deletes it.
QThread* startReaderThread(const QString& name);

} // namespace zenta::db
