#include "ErrorHandler.h"

#include "db/DbError.h"

#include <QLoggingCategory>
#include <QMutex>

namespace zenta {

namespace {

// Built on first use: the plug-in may install a handler before this file's globals would be
// constructed, and a global built after that would clear it.
QMutex& mutexDoTratador() {
    static QMutex mutex;
    return mutex;
}

UnhandledErrorHandler& tratador() {
    static UnhandledErrorHandler handler;
    return handler;
}

} // namespace

void setUnhandledErrorHandler(UnhandledErrorHandler handler) {
    QMutexLocker lock(&mutexDoTratador());
    tratador() = std::move(handler);
}

QString exceptionMessage(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const db::DbError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}

void reportUnhandledError(std::exception_ptr error) {
    const QString message = exceptionMessage(error);
    UnhandledErrorHandler handler;
    {
        QMutexLocker lock(&mutexDoTratador());
        handler = tratador();
    }
    if (!handler) {
        qWarning().noquote() << message;
        return;
    }
    try {
        handler(message);
    } catch (...) {
        // The handler itself failed (say the database is gone): the log still gets both.
        qWarning().noquote() << message << "/" << exceptionMessage(std::current_exception());
    }
}

} // namespace zenta
