/*
 * Wraps Qt's event delivery in a try block: an exception is written to standard error and the
 * event is returned as not handled.
 */
#include "AplicacaoHost.h"

#include <QTextStream>
#include <exception>

namespace zenta::host {

bool AplicacaoHost::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        QTextStream(stderr) << "zenta-host: fault in an event handler: " << e.what() << Qt::endl;
    } catch (...) {
        QTextStream(stderr) << "zenta-host: unknown fault in an event handler" << Qt::endl;
    }
    return false;
}

} // namespace zenta::host
