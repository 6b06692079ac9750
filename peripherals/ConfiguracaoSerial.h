#pragma once

#include "peripherals/ParametrizacaoPeriferico.h"

#include <QSerialPort>
#include <optional>

namespace zenta::peripherals {

// The serial settings a port is opened with. An empty optional leaves the port's current value
// (9600 baud and 8 data bits on a new port).
struct ConfiguracaoSerial {
    QString porta;
    std::optional<qint32> baudRate;
    std::optional<QSerialPort::DataBits> dataBits;
    QSerialPort::StopBits stopBits = QSerialPort::TwoStop;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;
};

QSerialPort::Parity ParidadeSerial(TParidadePeriferico p);
QSerialPort::FlowControl ControleFluxoSerial(TControleFluxo c);
// Exactly 1 and exactly 1.5 are themselves; every other value, 0 included, is two stop bits.
QSerialPort::StopBits BitsParadaSerial(double bitsParada);

// The rates a port is opened at: the usual ones from 110 to 256000, for the scale and the
// reader alike (readers at 57600 or 115200 exist). Other rates keep the port's current one;
// the loader refuses them at start.
bool TaxaSerialAceita(int taxa);
QString TaxasSerialAceitas();

ConfiguracaoSerial ConfiguracaoSerialBalanca(const TParametrizacaoPeriferico& p);
ConfiguracaoSerial ConfiguracaoSerialLeitor(const TParametrizacaoPeriferico& p);

// Applies the settings to a port, open or not, and names it. Returns false when the port
// refused one of them (1.5 stop bits are not available on every platform).
bool AplicarConfiguracaoSerial(QSerialPort& porta, const ConfiguracaoSerial& c);

} // namespace zenta::peripherals
