#pragma once

#include "peripherals/PacketFramer.h"

#include <QObject>
#include <QPointer>
#include <QSerialPort>

namespace zenta::peripherals {

// Cuts what a serial port receives into packets delimited by a start and a stop string and
// delivers each as `packet` (see PacketFramer for the rules). Lives on the port's thread.
class DataPacket : public QObject {
    Q_OBJECT
public:
    explicit DataPacket(QObject* parent = nullptr);

    // Attaches to a port (nullptr detaches). A partial packet is dropped, as it is whenever
    // the port closes.
    void setComPort(QSerialPort* porta);
    QSerialPort* comPort() const { return m_porta; }

    void setStartString(const QString& s) { m_framer.setStartString(s); }
    void setStopString(const QString& s) { m_framer.setStopString(s); }
    const QString& startString() const { return m_framer.startString(); }
    const QString& stopString() const { return m_framer.stopString(); }

Q_SIGNALS:
    void packet(const QString& texto);

private:
    void ler();

    QPointer<QSerialPort> m_porta;
    QMetaObject::Connection m_leitura;
    QMetaObject::Connection m_fechamento;
    PacketFramer m_framer;
};

} // namespace zenta::peripherals
