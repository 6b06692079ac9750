#pragma once

#include <QObject>

class QSocketNotifier;

namespace zenta::host {

// SIGTERM and SIGINT as a Qt signal on the UI thread (the handler only writes one byte to a
// pipe). After the first request the signals take their default action again, so a second
// Ctrl-C ends a stop that hangs.
class SinaisParada : public QObject {
    Q_OBJECT
public:
    explicit SinaisParada(QObject* parent = nullptr);
    ~SinaisParada() override;

Q_SIGNALS:
    void pedido(int sinal);

private:
    void le();

    QSocketNotifier* m_notificador = nullptr;
};

} // namespace zenta::host
