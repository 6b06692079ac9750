/*
 * Carries one conveyor's TCP socket from raw bytes to framed messages. Each read passes through
 * the framer, which gives out the messages that are already whole; while a partial one remains, a
 * single-shot timer runs, and its timeout takes what is there as a message. When the peer closes,
 * the unread bytes and the partial message go out first and the end of the connection is signalled
 * last.
 */
#include "ConexaoEsteira.h"

#include <QTcpSocket>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace zenta {

void ligaKeepAlive(QAbstractSocket& socket) {
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0)
        return;
    // Idle 30 s, then a probe every 10 s; three unanswered probes close the connection.
    const int ocioso = 30, intervalo = 10, tentativas = 3;
    // A silent peer is given up after about 30 + 3 × 10 = 60 s.
    setsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_KEEPIDLE, &ocioso, sizeof ocioso);
    setsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_KEEPINTVL, &intervalo, sizeof intervalo);
    setsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_KEEPCNT, &tentativas, sizeof tentativas);
}

ConexaoEsteira::ConexaoEsteira(QTcpSocket* socket, quint64 id, int pausaMs, QObject* parent)
    : QObject(parent), m_socket(socket), m_id(id) {
    m_socket->setParent(this);
    // Kept now because the socket no longer gives its peer once disconnected, and the log lines
    // about a lost connection still need it.
    m_enderecoPar = m_socket->peerAddress();
    m_par = m_enderecoPar.toString() + QLatin1Char(':') + QString::number(m_socket->peerPort());
    m_pausa.setSingleShot(true);
    m_pausa.setInterval(pausaMs);
    connect(&m_pausa, &QTimer::timeout, this, &ConexaoEsteira::pausou);
    connect(m_socket, &QTcpSocket::readyRead, this, &ConexaoEsteira::le);
    connect(m_socket, &QTcpSocket::disconnected, this, &ConexaoEsteira::fim);
    // Errors are not the station's to show: a dropped link shows as the end of the connection.
    connect(m_socket, &QTcpSocket::errorOccurred, this, [](QAbstractSocket::SocketError) {});
    // Bytes that came before readyRead was connected raise no new signal, so they are read by a
    // queued call, after the creator has connected to mensagem.
    ligaKeepAlive(*m_socket);
    if (m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &ConexaoEsteira::le, Qt::QueuedConnection);
}

ConexaoEsteira::~ConexaoEsteira() {
    // The socket is a child, deleted only after this body; its closing must not reach fim() when
    // the members are gone.
    m_socket->disconnect(this);
}

bool ConexaoEsteira::conectada() const {
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

QString ConexaoEsteira::par() const {
    return m_par;
}

void ConexaoEsteira::envia(const QByteArray& bytes) {
    m_socket->write(bytes);
    m_socket->flush();
}

void ConexaoEsteira::setPausa(int pausaMs) {
    m_pausa.setInterval(pausaMs);
}

void ConexaoEsteira::le() {
    const QByteArray bytes = m_socket->readAll();
    for (const QByteArray& m : m_enquadrador.recebe(bytes))
        Q_EMIT mensagem(m_id, m);
    if (const qsizetype n = m_enquadrador.tomaDescartados())
        Q_EMIT descartados(m_id, n);
    if (m_enquadrador.pendente())
        m_pausa.start(); // restarted by every read: the message ends when the sender pauses
    else
        m_pausa.stop();
}

void ConexaoEsteira::pausou() {
    const QByteArray resto = m_enquadrador.pausa();
    if (!resto.isEmpty())
        Q_EMIT mensagem(m_id, resto);
    if (const qsizetype n = m_enquadrador.tomaDescartados())
        Q_EMIT descartados(m_id, n);
}

void ConexaoEsteira::fim() {
    // Order matters: desconectada comes last because its receivers let go of this object.
    if (m_socket->bytesAvailable() > 0)
        le();
    m_pausa.stop();
    pausou();
    Q_EMIT desconectada(m_id);
}

} // namespace zenta
