#include "ErrorHandler.h"

#include "db/DbError.h"

#include <QLoggingCategory>
#include <QMutex>

namespace zenta {

namespace {
QMutex g_mutex;
UnhandledErrorHandler g_handler;
} // namespace

void setUnhandledErrorHandler(UnhandledErrorHandler handler) {
    QMutexLocker lock(&g_mutex);
    g_handler = std::move(handler);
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
        QMutexLocker lock(&g_mutex);
        handler = g_handler;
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
