/*
 * Turns the signals of a barcode reader and a scale, on serial ports or a socket, into entries in
 * the station's exchange fields, which the reading thread consumes. Socket text is also gathered
 * in a mutex-guarded buffer that this thread takes whole. Once vigia() has run, a dropped port or
 * link is noted and a timer retries it until nothing is down. The create calls must come before
 * vigia(), which hooks only devices that exist. Clearing and closing requested from another thread
 * are carried over to the thread of this object.
 */
#include "LeitorBalanca.h"

#include "peripherals/Balanca.h"
#include "peripherals/Codepage1252.h"
#include "peripherals/DataPacket.h"
#include "peripherals/Rotinas.h"
#include "plugin/ErrorHandler.h"
#include "station/EstacaoProducao.h"

#include <QLoggingCategory>
#include <QSerialPort>
#include <QTcpSocket>
#include <QThread>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcStation)

namespace zenta {

// Cuts characters of code 32 or less from both ends, so control characters such as STX go too,
// which QString::trimmed() would keep; the inside is left alone. STX, "12 3", CR, LF gives "12 3".
// In a text of blanks only, the first loop brings `inicio` up to `fim` and the result is empty.
QString aparaTexto(const QString& texto) {
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto[inicio].unicode() <= 32)
        ++inicio;
    while (fim > inicio && texto[fim - 1].unicode() <= 32)
        --fim;
    return texto.mid(inicio, fim - inicio);
}

// Empty when there is nothing to warn about. JanelaPesagem asks the decoder the same question and,
// on a no, weighs the box with the last frame read.
QString avisoSemEstabilidade(const peripherals::TBalanca& balanca) {
    if (balanca.InformaEstabilidade())
        return {};
    return DispositivosLeitorBalanca::tr(
        "Balança sem estabilização parametrizada (caracter de estabilidade ou quantidade de "
        "leituras iguais): cada caixa leva o último peso lido na pesagem, estável ou não.");
}

DispositivosLeitorBalanca::DispositivosLeitorBalanca(EstacaoProducao* estacao)
    : m_estacao(estacao) {
    m_reconexao.setInterval(kReconexaoMs);
    // The timer is only prepared here; a drop starts it. The handler is guarded because an
    // exception must not escape into the Qt event loop.
    connect(&m_reconexao, &QTimer::timeout, this, [this] { guarded([this] { tentaReabrir(); }); });
}

DispositivosLeitorBalanca::~DispositivosLeitorBalanca() {
    // Closes directly instead of through fecha(), whose queued call would be discarded along with
    // the object. The destructor therefore belongs on the thread of the devices.
    fechaAgora();
}

void DispositivosLeitorBalanca::criaLeitor() {
    ComPortLeitor = new QSerialPort(this);
    DataPacketLeitor = new peripherals::DataPacket(this);
    connect(DataPacketLeitor, &peripherals::DataPacket::packet, this,
            &DispositivosLeitorBalanca::DataPacketLeitorPacket);
}

void DispositivosLeitorBalanca::criaBalanca() {
    ComPortBalanca = new QSerialPort(this);
    DataPacketBalanca = new peripherals::DataPacket(this);
    connect(DataPacketBalanca, &peripherals::DataPacket::packet, this,
            &DispositivosLeitorBalanca::DataPacketBalancaPacket);
    ssClientBalanca = new QTcpSocket(this);
    connect(ssClientBalanca, &QTcpSocket::readyRead, this,
            &DispositivosLeitorBalanca::ssClientBalancaRead);
    connect(ssClientBalanca, &QTcpSocket::errorOccurred, this,
            &DispositivosLeitorBalanca::ssClientBalancaError);
}

void DispositivosLeitorBalanca::adicionaPortaLista() {
    FListaDeBalanca.append(new QSerialPort(this));
}

void DispositivosLeitorBalanca::adicionaSocketLista() {
    FListaDeBalanca.append(new QTcpSocket(this));
}

void DispositivosLeitorBalanca::DataPacketLeitorPacket(const QString& texto) {
    const QString codigo = aparaTexto(texto);
    if (codigo.isEmpty())
        return;
    if (!m_estacao->vRetornoComPortLeitor.poe(codigo)) {
        const QString linha = tr("Código do leitor recusado: fila de códigos cheia (%1): %2")
                                  .arg(m_estacao->vRetornoComPortLeitor.capacidade())
                                  .arg(codigo);
        qCWarning(lcStation).noquote() << linha;
        m_estacao->Monitoragem(linha);
    }
}

void DispositivosLeitorBalanca::DataPacketBalancaPacket(const QString& texto) {
    m_estacao->vRetornoComPortBalanca.set(aparaTexto(texto));
}

void DispositivosLeitorBalanca::ssClientBalancaRead() {
    const QString texto = decodifica1252(ssClientBalanca->readAll());
    {
        std::lock_guard lock(m_mutex);
        // Stored before the set() below announces it, so that a reading thread woken by that finds
        // the text already here.
        m_recebido += texto;
        // Keeps the newest characters when nobody takes the text, as between weighings. The cut
        // can fall inside a frame, so the buffer may begin with a partial one.
        if (m_recebido.size() > kLimiteRecebido)
            m_recebido = m_recebido.right(kLimiteRecebido);
    }
    m_estacao->vRetornossClientBalanca.set(texto);
}

// A failed retry from tentaReabrir() ends here too; balancaSocketCaiu() then finds its flag set
// and returns, so failed attempts do not repeat the notice.
void DispositivosLeitorBalanca::ssClientBalancaError() {
    // No box for the error: the link is retried (vigia) and a dropped link weighs nothing.
    if (m_vigiando && ssClientBalanca->state() == QAbstractSocket::UnconnectedState)
        balancaSocketCaiu();
}

void DispositivosLeitorBalanca::vigia(const QString& hostBalanca, quint16 portaBalanca) {
    // Set before the checks below, because balancaSocketCaiu() does nothing while it is false.
    m_vigiando = true;
    m_hostBalanca = hostBalanca;
    m_portaBalanca = portaBalanca;
    for (QSerialPort* porta : {ComPortLeitor, ComPortBalanca}) {
        if (!porta)
            continue;
        connect(porta, &QSerialPort::errorOccurred, this,
                [this, porta](QSerialPort::SerialPortError e) {
                    // A device unplugged or gone reads as an error on every wake-up: closed
                    // at once, or the UI thread spins on it.
                    // Closed from the event loop, not inside the port's own notification.
                    if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError ||
                        e == QSerialPort::WriteError || e == QSerialPort::UnknownError)
                        QMetaObject::invokeMethod(
                            this, [this, porta] { guarded([&] { portaFalhou(porta); }); },
                            Qt::QueuedConnection);
                });
    }
    if (ssClientBalanca && !m_hostBalanca.isEmpty()) {
        connect(ssClientBalanca, &QTcpSocket::disconnected, this,
                [this] { guarded([this] { balancaSocketCaiu(); }); });
        // A link not yet up counts as dropped, so the retry timer also looks after the first
        // connection.
        if (ssClientBalanca->state() != QAbstractSocket::ConnectedState)
            balancaSocketCaiu();
    }
}

void DispositivosLeitorBalanca::mostra(const QString& texto) {
    qCWarning(lcStation).noquote() << texto;
    m_estacao->Monitoragem(texto);
    m_estacao->mostraProgresso(texto);
}

void DispositivosLeitorBalanca::portaFalhou(QSerialPort* porta) {
    // One failure can queue several of these calls: the first closes the port and the rest find it
    // closed. A call that arrives after fechaAgora() stops at the cleared flag and does not start
    // the retries again.
    if (!m_vigiando || !porta->isOpen() || m_caidas.contains(porta))
        return;
    porta->close(); // releases the device, so that it comes back under its own name
    m_caidas.append(porta);
    mostra(porta == ComPortLeitor ? tr("Leitor desconectado - nova tentativa...")
                                  : tr("Balança desconectada - nova tentativa..."));
    m_reconexao.start();
}

void DispositivosLeitorBalanca::balancaSocketCaiu() {
    if (!m_vigiando || m_balancaSocketCaiu)
        return;
    // One drop can raise both an error and a disconnect; the flag makes them a single notice.
    m_balancaSocketCaiu = true;
    mostra(tr("Balança desconectada - nova tentativa..."));
    m_reconexao.start();
}

void DispositivosLeitorBalanca::tentaReabrir() {
    // The index moves on only past entries that stay. With two ports down and the first reopened,
    // removal shifts the second to index 0, which is tried next.
    for (qsizetype i = 0; i < m_caidas.size();) {
        QSerialPort* porta = m_caidas.at(i);
        // A null entry is removed, or the list would never empty and the timer would never stop.
        if (!porta) {
            m_caidas.removeAt(i);
            continue;
        }
        // The port keeps its name and settings: the device is opened again by its path.
        if (porta->open(QIODevice::ReadWrite)) {
            // Discards what the port had buffered, so reading does not resume with leftovers.
            porta->clear();
            m_caidas.removeAt(i);
            mostra(porta == ComPortLeitor ? tr("Leitor reconectado.") : tr("Balança reconectada."));
            continue;
        }
        ++i;
    }
    if (m_balancaSocketCaiu) {
        // connectToHost() only begins an attempt, so its success is seen on a later tick. While
        // the socket is still looking up or connecting, neither branch runs and the attempt is not
        // disturbed.
        if (ssClientBalanca->state() == QAbstractSocket::ConnectedState) {
            m_balancaSocketCaiu = false;
            mostra(tr("Balança reconectada."));
        } else if (ssClientBalanca->state() == QAbstractSocket::UnconnectedState) {
            ssClientBalanca->connectToHost(m_hostBalanca, m_portaBalanca);
        }
    }
    if (m_caidas.isEmpty() && !m_balancaSocketCaiu)
        m_reconexao.stop();
}

QString DispositivosLeitorBalanca::tomaRecebidoBalanca() {
    std::lock_guard lock(m_mutex);
    // Taking and emptying under one lock hands each character over once; a chunk that comes just
    // after goes into the fresh buffer.
    return std::exchange(m_recebido, QString());
}

template <class F>
void DispositivosLeitorBalanca::naThreadDosDispositivos(F&& fn, Qt::ConnectionType tipo) {
    // The direct call is required for the blocking type: a thread that queued a call to itself and
    // waited for it would deadlock. With the queued type `fn` runs after the caller has gone on,
    // so it must not refer to the caller's locals.
    if (QThread::currentThread() == thread())
        fn();
    else // an entry from the event loop: nothing may leave it
        QMetaObject::invokeMethod(
            this, [fn = std::forward<F>(fn)]() mutable { guarded(fn); }, tipo);
}

// From another thread this returns only after the event loop of the devices has run the call, so
// that loop must be running and must not itself be waiting for the caller.
void DispositivosLeitorBalanca::limpaBuffers() {
    // The reader's port is left alone: a code on its way belongs to the next box. Waited for,
    // so that the scale's next frame is of the next weighing.
    naThreadDosDispositivos(
        [this] {
            if (ComPortBalanca && ComPortBalanca->isOpen())
                ComPortBalanca->clear();
        },
        Qt::BlockingQueuedConnection);
}

// From another thread this returns before anything is closed.
void DispositivosLeitorBalanca::fecha() {
    naThreadDosDispositivos([this] { fechaAgora(); }, Qt::QueuedConnection);
}

void DispositivosLeitorBalanca::fechaAgora() {
    // Cleared before the devices are closed, so that a disconnect raised by the closing is not
    // taken for a drop and does not restart the timer.
    m_vigiando = false;
    m_reconexao.stop();
    m_caidas.clear();
    m_balancaSocketCaiu = false;
    peripherals::FecharPeriferico(ComPortLeitor);
    peripherals::FecharPeriferico(ComPortBalanca);
    peripherals::FecharPeriferico(ssClientBalanca);
}

} // namespace zenta
