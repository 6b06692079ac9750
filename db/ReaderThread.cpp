/*
 * Runs named threads that clean up their database connection themselves.
 */
#include "ReaderThread.h"

#include "Database.h"

#include <QThread>

namespace zenta::db {

QThread* startReaderThread(const QString& name) {
    auto* thread = new QThread;
    thread->setObjectName(name);
    // Direct, so the lambda runs in the finishing thread, not the creator's.
    QObject::connect(
        thread, &QThread::finished, thread, [] { ConnectionRegistry::closeThreadConnection(); },
        Qt::DirectConnection);
    thread->start();
    return thread;
}

} // namespace zenta::db
