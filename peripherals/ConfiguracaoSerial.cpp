/*
 * Turns the numbers and enums of a peripheral's parameters into Qt serial settings and applies
 * them to a port. The scale and the reader each have a builder that picks its own fields, and both
 * go through the same converters. A baud rate or data-bit count that is not recognised becomes an
 * empty optional, which the applying step skips.
 */
#include "peripherals/ConfiguracaoSerial.h"

#include <algorithm>
#include <array>

namespace zenta::peripherals {

namespace {

// Despite the name, the reader's rate is checked against this list too, and TaxasSerialAceitas
// prints it in this order.
constexpr std::array<qint32, 15> kTaxasBalanca{110,   300,   600,    1200,   2400,
                                               4800,  9600,  14400,  19200,  38400,
                                               56000, 57600, 115200, 128000, 256000};
// 9600 passes through; 12345 is not in the list and gives an empty optional.
std::optional<qint32> taxa(int valor) {
    if (TaxaSerialAceita(valor))
        return valor;
    return std::nullopt;
}

std::optional<QSerialPort::DataBits> bitsDados(int valor) {
    switch (valor) {
    case 5:
        return QSerialPort::Data5;
    case 6:
        return QSerialPort::Data6;
    case 7:
        return QSerialPort::Data7;
    case 8:
        return QSerialPort::Data8;
    default:
        return std::nullopt;
    }
}

} // namespace

bool TaxaSerialAceita(int valor) {
    return std::find(kTaxasBalanca.begin(), kTaxasBalanca.end(), valor) != kTaxasBalanca.end();
}

QString TaxasSerialAceitas() {
    QStringList t;
    for (const qint32 v : kTaxasBalanca)
        t << QString::number(v);
    return t.join(QStringLiteral(", "));
}

QSerialPort::Parity ParidadeSerial(TParidadePeriferico p) {
    switch (p) {
    case ppNenhum:
        return QSerialPort::NoParity;
    case ppPar:
        return QSerialPort::EvenParity;
    case ppImpar:
        return QSerialPort::OddParity;
    case ppMarca:
        return QSerialPort::MarkParity;
    // Space parity is also the result for a value outside the enum, because the return stands
    // after the switch.
    case ppEspaco:
        break;
    }
    return QSerialPort::SpaceParity;
}

QSerialPort::FlowControl ControleFluxoSerial(TControleFluxo c) {
    switch (c) {
    case cfHardware:
        return QSerialPort::HardwareControl;
    case cfSoftware:
        return QSerialPort::SoftwareControl;
    // Likewise, an unknown value ends as no flow control.
    case cfNenhum:
        break;
    }
    return QSerialPort::NoFlowControl;
}

QSerialPort::StopBits BitsParadaSerial(double bitsParada) {
    // 1.0 and 1.5 have exact binary representations, so comparing with == is reliable here.
    if (bitsParada == 1.0)
        return QSerialPort::OneStop;
    if (bitsParada == 1.5)
        return QSerialPort::OneAndHalfStop;
    return QSerialPort::TwoStop;
}

ConfiguracaoSerial ConfiguracaoSerialBalanca(const TParametrizacaoPeriferico& p) {
    ConfiguracaoSerial c;
    c.porta = p.PortaComunicacao;
    c.baudRate = taxa(p.BitsSegundos);
    c.dataBits = bitsDados(p.BitsDados);
    c.stopBits = BitsParadaSerial(p.BitsParada);
    c.parity = ParidadeSerial(p.Paridade);
    c.flowControl = ControleFluxoSerial(p.ControleFluxo);
    return c;
}

ConfiguracaoSerial ConfiguracaoSerialLeitor(const TParametrizacaoPeriferico& p) {
    ConfiguracaoSerial c;
    c.porta = p.PortaComunicacaoLeitor;
    c.baudRate = taxa(p.BitsSegundosLeitor);
    c.dataBits = bitsDados(p.BitsDadosLeitor);
    c.stopBits = BitsParadaSerial(p.BitsParadaLeitor);
    c.parity = ParidadeSerial(p.ParidadeLeitor);
    c.flowControl = ControleFluxoSerial(p.ControleFluxoLeitor);
    return c;
}

bool AplicarConfiguracaoSerial(QSerialPort& porta, const ConfiguracaoSerial& c) {
    porta.setPortName(c.porta);
    // Each setter stands to the left of "&& ok", so it runs even after an earlier one failed: a
    // refused 1.5 stop bits still lets parity and flow control be set.
    bool ok = true;
    // A skipped optional does not count as a refusal, so the result can be true with the old rate
    // still in place.
    if (c.baudRate)
        ok = porta.setBaudRate(*c.baudRate) && ok;
    if (c.dataBits)
        ok = porta.setDataBits(*c.dataBits) && ok;
    ok = porta.setStopBits(c.stopBits) && ok;
    ok = porta.setParity(c.parity) && ok;
    ok = porta.setFlowControl(c.flowControl) && ok;
    return ok;
}

} // namespace zenta::peripherals
