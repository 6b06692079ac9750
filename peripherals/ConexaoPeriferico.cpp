// Opening the scale and the barcode reader, and checking a scale socket.

#include "peripherals/ConfiguracaoSerial.h"
#include "peripherals/DataPacket.h"
#include "peripherals/Rotinas.h"
#include "peripherals/RotinasInternas.h"

#include <QEventLoop>
#include <QSerialPort>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace zenta::peripherals {

namespace {

const QString kPortIni = QStringLiteral("PORT.INI");
// The endpoint a socket was asked to reach, for the warnings: Qt forgets it after a failure.
const char* const kHost = "zentaHost";
const char* const kPorta = "zentaPorta";

// Without flow control RTS is cleared on open instead of staying as the driver left it. A port
// without modem lines (a pseudo-terminal) has none to clear, and that is no failure.
void limpaRtsSemControleFluxo(QSerialPort& porta) {
    if (porta.flowControl() == QSerialPort::NoFlowControl && !porta.setRequestToSend(false))
        porta.clearError();
}

QString avisoDispositivo() {
    return QCoreApplication::translate("Rotinas", "Dispositivo desconhecido.") + QChar(13) +
           QCoreApplication::translate("Rotinas", "Entre em contato com o suporte técnico!");
}

bool abreBalancaSerial(QSerialPort& porta, const TParametrizacaoPeriferico& p,
                       const Advertencia& advertencia) {
    QString nome;
    if (p.Parametrizado) {
        AplicarConfiguracaoSerial(porta, ConfiguracaoSerialBalanca(p));
        nome = p.PortaComunicacao;
    } else if (CarregarConfiguracaoPorta(porta, QString(), kPortIni)) {
        nome = porta.portName();
    }
    if (nome.trimmed().isEmpty())
        return false;
    const QString dispositivo = LocalizarPortaSerial(nome);
    if (dispositivo.isEmpty()) {
        porta.setPortName(DispositivoSerial(nome));
        avisa(advertencia, avisoPorta(p.PortaComunicacao));
        return false;
    }
    porta.setPortName(dispositivo);
    if (!porta.open(QIODevice::ReadWrite))
        return false;
    limpaRtsSemControleFluxo(porta);
    porta.clear();
    return true;
}

void abreBalancaSocket(QTcpSocket& socket, const TParametrizacaoPeriferico& p,
                       const Advertencia& advertencia) {
    socket.abort();
    QThread::msleep(250);
    socket.setProperty(kHost, p.balancaIP);
    socket.setProperty(kPorta, p.balancaIpPorta);
    socket.connectToHost(p.balancaIP, p.balancaIpPorta);
    // Qt reports most failures later, through the connection check; what fails at once (no
    // host, say) is the opening failure of the original.
    if (socket.state() == QAbstractSocket::UnconnectedState)
        avisa(advertencia, QCoreApplication::translate(
                               "Rotinas", "Não foi possível abrir a porta de comunicação \"") +
                               p.balancaIP + QLatin1Char(':') + QString::number(p.balancaIpPorta) +
                               QChar(13) + socket.errorString());
}

} // namespace

bool ConectarBalanca(QObject* componente, TParametrizacaoPeriferico parametros,
                     const Advertencia& advertencia) {
    DiretorioTemporario();
    FecharPeriferico(componente);
    if (auto* porta = qobject_cast<QSerialPort*>(componente))
        return abreBalancaSerial(*porta, parametros, advertencia);
    if (auto* socket = qobject_cast<QTcpSocket*>(componente)) {
        abreBalancaSocket(*socket, parametros, advertencia);
        return false;
    }
    avisa(advertencia, avisoDispositivo());
    return false;
}

bool AbrirPortaLeitor(QObject* componente, DataPacket* pacote, TParametrizacaoPeriferico parametros,
                      const Advertencia& advertencia) {
    DiretorioTemporario();
    FecharPeriferico(componente);
    auto* porta = qobject_cast<QSerialPort*>(componente);
    if (!porta) {
        avisa(advertencia, avisoDispositivo());
        return false;
    }
    if (!parametros.Parametrizado && CarregarConfiguracaoPorta(*porta, QString(), kPortIni))
        parametros.PortaComunicacaoLeitor = porta->portName();
    const QString dispositivo = LocalizarPortaSerial(parametros.PortaComunicacaoLeitor);
    if (dispositivo.isEmpty()) {
        avisa(advertencia, avisoPorta(parametros.PortaComunicacaoLeitor));
        return false;
    }
    if (parametros.Parametrizado)
        AplicarConfiguracaoSerial(*porta, ConfiguracaoSerialLeitor(parametros));
    porta->setPortName(dispositivo);
    if (pacote) {
        pacote->setComPort(porta);
        pacote->setStartString(parametros.StringInicioLeitor);
        pacote->setStopString(parametros.StringFimLeitor);
    }
    if (!porta->open(QIODevice::ReadWrite))
        return false;
    limpaRtsSemControleFluxo(*porta);
    porta->clear();
    return true;
}

bool VerificarConexaoSocket(QTcpSocket* socket, const Advertencia& advertencia) {
    if (!socket)
        return false;
    if (socket->state() != QAbstractSocket::ConnectedState &&
        socket->state() != QAbstractSocket::UnconnectedState) {
        // The original's two pauses of 300 ms with the message queue running, ended early
        // once the connection is settled either way.
        QEventLoop espera;
        QTimer::singleShot(600, &espera, &QEventLoop::quit);
        QObject::connect(socket, &QTcpSocket::connected, &espera, &QEventLoop::quit);
        QObject::connect(socket, &QTcpSocket::errorOccurred, &espera, &QEventLoop::quit);
        espera.exec();
    }
    if (socket->state() == QAbstractSocket::ConnectedState)
        return true;
    const QVariant host = socket->property(kHost);
    const QVariant porta = socket->property(kPorta);
    avisa(advertencia,
          avisoPorta((host.isValid() ? host.toString() : socket->peerName()) + QLatin1Char(':') +
                     QString::number(porta.isValid() ? porta.toUInt() : socket->peerPort())));
    return false;
}

} // namespace zenta::peripherals
