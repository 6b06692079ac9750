#pragma once

#include <QApplication>
#include <QLabel>
#include <QStringList>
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

// Closes every modal window that shows (warnings, label messages), keeping its texts.
struct Modais {
    QStringList textos;
    QTimer vigia;

    Modais() {
        vigia.setInterval(10);
        QObject::connect(&vigia, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            QStringList t;
            for (const QLabel* l : w->findChildren<QLabel*>())
                if (!l->text().isEmpty())
                    t << l->text();
            textos << t.join(QLatin1Char(' '));
            w->close();
        });
        vigia.start();
    }
};

} // namespace zenta::test
