#pragma once

// The peripheral routines of the workstation: loading a scale item's configuration, opening,
// probing, detecting and closing the serial ports and sockets of scales and barcode readers.
//
// A "component" is a QSerialPort, a QTcpSocket or a QTcpServer. The routines run on the
// thread that owns the component (the UI thread of the station). They report failure by
// their result plus a warning to the operator through `Advertencia`; nothing here throws
// except the database routines.
//
// Installation settings read here (the settings file of db::InstallationSettings, INI):
//
//   [serial_portas]
//   COM3=/dev/ttyUSB0        where a port name stored by a Windows station is on this
//                            machine; without an entry COMn is /dev/ttyS(n-1)
//   [serial]
//   deteccao=/dev/ttyUSB0, /dev/ttyACM0, ...
//                            the ports probed, in order, when a scale's port is detected;
//                            by default twenty: ttyUSB0-7, ttyACM0-3, ttyS0-7

#include "peripherals/ParametrizacaoPeriferico.h"

#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QSerialPort;
class QTcpSocket;

namespace zenta::peripherals {

class DataPacket;

// Shows a warning to the operator; the station shows it in a ".:: Advertência ::." box.
// Without one the warning goes to the log.
using Advertencia = std::function<void(const QString& mensagem)>;

// The characters '0'..'9' of the text, in order.
QString SomenteNumeros(QStringView texto);

// The program's temporary folder ("TARVESSO" under the system's), created with its parents
// on every call; ends with a separator.
QString DiretorioTemporario();

// One scale item's configuration for a workstation of a company. ItemBalanca = 0 selects the
// station's default item (or the station row alone when it has no items). Without a row the
// record keeps its initial values (Parametrizado false). Database errors propagate.
TParametrizacaoPeriferico
CarregarParametrizacaoPeriferico(int CodigoEmpresa, const QString& NomeEstacao, int ItemBalanca);

// Opens the scale: a serial port with the scale settings (or, without a configuration, the
// settings stored in "PORT.INI"), or a TCP client socket to balancaIP:balancaIpPorta. True
// only for a serial port that opened; a socket's connection is judged afterwards with
// VerificarConexaoSocket.
bool ConectarBalanca(QObject* componente, TParametrizacaoPeriferico parametros,
                     const Advertencia& advertencia = {});

// Opens a barcode reader's serial port with the reader settings and attaches the packet
// framing (start and stop strings of the reader) to it.
bool AbrirPortaLeitor(QObject* componente, DataPacket* pacote, TParametrizacaoPeriferico parametros,
                      const Advertencia& advertencia = {});

// Closes whatever is open. An open serial port first stores its settings in "PORT.INI".
void FecharPeriferico(QObject* componente) noexcept;

// Stores the settings of a serial port as an INI file; a blank folder means the temporary
// folder. Failures are ignored.
void GravarConfiguracaoPorta(QObject* componente, const QString& diretorio,
                             const QString& arquivo) noexcept;
// Reads back what GravarConfiguracaoPorta stored into the port (name included). False when
// the file holds no port.
bool CarregarConfiguracaoPorta(QSerialPort& porta, const QString& diretorio,
                               const QString& arquivo);

// Where a stored port name is on this machine, without opening anything: the [serial_portas]
// entry, a path as given, COMn as /dev/ttyS(n-1), any other name under /dev/.
QString DispositivoSerial(const QString& nome);
// The device a port name opens as, trying in order the [serial_portas] entry, the name as a
// path, /dev/ + name and the COMn rule; each is opened for reading and writing, exclusively,
// and closed at once. Empty when none opens.
QString LocalizarPortaSerial(const QString& nome);
// True when the device can be opened (see LocalizarPortaSerial).
bool PortaSerialDisponivel(const QString& nome);

// True when the socket is connected after a short wait (the event loop runs meanwhile);
// otherwise the port warning with host:port.
bool VerificarConexaoSocket(QTcpSocket* socket, const Advertencia& advertencia = {});

// Probes one port for incoming data: closes the port, names it, opens it and waits up to
// about 124 ms for a first read. The answer is empty when nothing arrived or the port did not
// open.
void LerPortaSerial(QSerialPort& porta, const QString& nome, QString& resposta);

// The ports probed when detecting a scale, in order.
QStringList CandidatosDeteccaoSerial();

// When the item asks for it (detectar_porta_serial = 1), finds the port on which the scale
// sends data: its configured port first, then the detection candidates. A port found that
// differs from the configured one is stored for the item; no answer at all shows a message.
// The port is left on the last port probed.
void DetectarPortaSerialBalanca(const TParametrizacaoPeriferico& parametros, QSerialPort& porta,
                                const Advertencia& advertencia = {});

// Stores a detected port for the scale item (not when the name is blank).
void GravarPortaSerialDetectada(const TParametrizacaoPeriferico& parametros, const QString& porta);

} // namespace zenta::peripherals
