/*
 * Passes a serial port's incoming bytes to the framer and emits each packet it completes.
 */
#include "peripherals/DataPacket.h"

namespace zenta::peripherals {

DataPacket::DataPacket(QObject* parent) : QObject(parent) {}

void DataPacket::setComPort(QSerialPort* porta) {
    // Dropping the old connections first keeps a previous port from feeding this framer, and a
    // repeated attach from reading twice.
    disconnect(m_leitura);
    disconnect(m_fechamento);
    m_framer.clear();
    m_porta = porta;
    if (!porta)
        return;
    m_leitura = connect(porta, &QSerialPort::readyRead, this, &DataPacket::ler);
    m_fechamento = connect(porta, &QSerialPort::aboutToClose, this, [this] { m_framer.clear(); });
}

void DataPacket::ler() {
    if (!m_porta)
        return;
    const QByteArray bytes = m_porta->readAll();
    m_framer.feed(bytes, [this](const QString& p) { Q_EMIT packet(p); });
}

} // namespace zenta::peripherals
