#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace zenta {

// Where faults that escape a window's event handler end up. The plug-in installs the error
// dialog here; without a handler the message goes to the log. Qt does not let exceptions
// cross its event loop, so handlers of our windows run their work through `guarded`.
using UnhandledErrorHandler = std::function<void(const QString& message)>;

void setUnhandledErrorHandler(UnhandledErrorHandler handler);
void reportUnhandledError(std::exception_ptr error);

template <class F> void guarded(F&& work) {
    try {
        work();
    } catch (...) {
        reportUnhandledError(std::current_exception());
    }
}

// The message of any exception, as the operator should read it.
QString exceptionMessage(std::exception_ptr error);

} // namespace zenta
