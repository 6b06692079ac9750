#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace zenta::test {

// Runs `inspect` on the modal window once it shows, then closes it; gives up after a while
// (the test then finds that nothing was shown).
inline void aoMostrar(std::function<void(QWidget*)> inspect, int tentativas = 50) {
    QTimer::singleShot(10, [inspect, tentativas] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            inspect(w);
            w->close();
        } else if (tentativas > 0) {
            aoMostrar(inspect, tentativas - 1);
        }
    });
}

} // namespace zenta::test
