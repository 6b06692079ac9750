#pragma once

#include <QApplication>

namespace zenta::host {

// The host's application object. A fault that escapes an event handler (the plug-in guards
// its own; this is the host's last line) is reported and the event loop goes on: the host
// never ends because a database or a device failed.
class AplicacaoHost : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace zenta::host
