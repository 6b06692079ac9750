/*
 * Keeps one outgoing connection to a conveyor alive and puts what it sends into the queue. An
 * attempt lives in m_tentativa until it connects, when the socket passes to a ConexaoEsteira in
 * m_conexao, or fails, when the single-shot timer m_reconexao starts the next one. A lost
 * connection starts the same timer, and m_aberta tells whether retrying is still wanted. Framed
 * bytes are decoded, split into messages and queued with their connection's number.
 */
#include "EsteiraAplipack.h"

#include "ConexaoEsteira.h"
#include "EnquadradorEsteira.h"
#include "peripherals/Codepage1252.h"

#include <QEventLoop>
#include <QLoggingCategory>
#include <QTcpSocket>

Q_DECLARE_LOGGING_CATEGORY(lcStation)

namespace zenta {

namespace {

// How long the opening waits for the conveyor (the connection check of the device links).
constexpr int kEsperaConexaoMs = 600;
constexpr int kReconexaoMs = 2000;

} // namespace

EsteiraAplipack::EsteiraAplipack(FilaEsteira& fila, QObject* parent)
    : QObject(parent), m_fila(fila) {
    m_reconexao.setSingleShot(true);
    m_reconexao.setInterval(kReconexaoMs);
    connect(&m_reconexao, &QTimer::timeout, this, &EsteiraAplipack::conecta);
}

EsteiraAplipack::~EsteiraAplipack() {
    // fecha() empties the queue, which is held by reference, so the queue must outlive this
    // object.
    fecha();
}

bool EsteiraAplipack::abre(const QString& host, quint16 porta) {
    m_erro.clear();
    // A connected link is kept as it is, whatever host and port are passed; call fecha() first to
    // change them.
    if (m_aberta && conectada())
        return true;
    fecha();
    m_host = host;
    m_porta = porta;
    m_aberta = true;
    // Cleared so that a first connection made in time is not logged as a reconnection.
    m_avisouQueda = false;
    conecta();
    if (m_tentativa) {
        // The local loop keeps handling events, so other slots may run during the wait. conectou()
        // and falhou() were connected first and have done their work when the loop quits.
        QEventLoop espera;
        QTimer::singleShot(kEsperaConexaoMs, &espera, &QEventLoop::quit);
        connect(m_tentativa, &QTcpSocket::connected, &espera, &QEventLoop::quit);
        connect(m_tentativa, &QTcpSocket::errorOccurred, &espera, &QEventLoop::quit);
        espera.exec();
    }
    if (conectada())
        return true;
    // A cause recorded by falhou() wins; the timeout text is for an attempt that has given no
    // result yet.
    m_erro = m_erro.isEmpty() ? endereco() + QChar(13) + tr("Tempo de conexão esgotado.") : m_erro;
    // The link stays open and keeps trying: after a power cut the PC boots before the
    // conveyor, and the line must not wait for an operator.
    m_avisouQueda = true;
    // An attempt still under way needs no timer: conectou() or falhou() will carry on from its
    // result.
    if (!m_tentativa)
        m_reconexao.start();
    Q_EMIT registro(tr("Esteira %1 desconectada - nova tentativa a cada %2 s.")
                        .arg(endereco())
                        .arg(m_reconexao.interval() / 1000.0));
    return false;
}

void EsteiraAplipack::fecha() {
    m_aberta = false;
    m_reconexao.stop();
    if (m_tentativa) {
        m_tentativa->disconnect(this);
        m_tentativa->abort();
        m_tentativa->deleteLater();
    }
    if (m_conexao) {
        // Cut before abort(), which makes the connection report its end at once: otherwise a half
        // message would be queued and the retry timer started again.
        m_conexao->disconnect(this);
        m_conexao->socket()->abort();
        m_conexao->deleteLater();
        m_conexao = nullptr;
    }
    if (const qsizetype n = m_fila.clear())
        Q_EMIT registro(
            tr("%n mensagem(ns) da esteira descartada(s) ao parar.", nullptr, static_cast<int>(n)));
}

bool EsteiraAplipack::conectada() const {
    return m_conexao && m_conexao->conectada();
}

QString EsteiraAplipack::endereco() const {
    return m_host + QLatin1Char(':') + QString::number(m_porta);
}

void EsteiraAplipack::conecta() {
    if (!m_aberta || m_tentativa)
        return;
    auto* socket = new QTcpSocket(this);
    // Set before connectToHost() because both handlers take the socket from here, however soon
    // they run.
    m_tentativa = socket;
    connect(socket, &QTcpSocket::connected, this, &EsteiraAplipack::conectou);
    connect(socket, &QTcpSocket::errorOccurred, this, &EsteiraAplipack::falhou);
    socket->connectToHost(m_host, m_porta);
}

void EsteiraAplipack::conectou() {
    QTcpSocket* socket = m_tentativa;
    m_tentativa = nullptr;
    // From here on errors and the end of the link are ConexaoEsteira's to handle; falhou() serves
    // attempts only.
    socket->disconnect(this);
    // The pause is read here, so a change by setPausa() counts from the next connection.
    m_conexao = new ConexaoEsteira(socket, m_proximaConexao++, m_pausaMs, this);
    connect(m_conexao, &ConexaoEsteira::mensagem, this, &EsteiraAplipack::recebe);
    connect(m_conexao, &ConexaoEsteira::descartados, this, [this](quint64, qsizetype n) {
        Q_EMIT registro(
            tr("Mensagem da esteira %1 cortada: %2 bytes descartados.").arg(endereco()).arg(n));
    });
    connect(m_conexao, &ConexaoEsteira::desconectada, this, [this] {
        // Deleted later because this runs inside the connection's own signal.
        m_conexao->deleteLater();
        m_conexao = nullptr;
        Q_EMIT registro(tr("Conexão com a esteira %1 perdida; nova tentativa a cada %2 s.")
                            .arg(endereco())
                            .arg(m_reconexao.interval() / 1000.0));
        // Makes conectou() log the return. Failed retries in between log nothing, so an outage
        // gives one line at its start and one at its end.
        m_avisouQueda = true;
        m_reconexao.start();
    });
    if (m_avisouQueda) {
        m_avisouQueda = false;
        Q_EMIT registro(tr("Esteira %1 reconectada.").arg(endereco()));
    }
    qCInfo(lcStation).noquote() << "conveyor connected:" << endereco();
}

void EsteiraAplipack::falhou() {
    QTcpSocket* socket = m_tentativa;
    if (!socket || socket->state() == QAbstractSocket::ConnectedState)
        return;
    m_tentativa = nullptr;
    m_erro = endereco() + QChar(13) + socket->errorString();
    socket->disconnect(this);
    socket->deleteLater();
    // While opening, abre() reports the failure; afterwards the link keeps trying.
    if (m_aberta)
        m_reconexao.start();
}

void EsteiraAplipack::recebe(quint64 conexao, const QByteArray& bytes) {
    // One framed text may hold several messages: 50 characters with no separator give two of 25,
    // both under the same connection number.
    const QStringList mensagens = separaMensagensAplipack(decodifica1252(bytes));
    if (mensagens.isEmpty())
        Q_EMIT registro(tr("Mensagem da esteira só com brancos ignorada."));
    for (const QString& texto : mensagens)
        enfileira({texto, conexao});
}

void EsteiraAplipack::enfileira(const MensagemEsteira& m) {
    // A full queue loses the message; this conveyor gets no reply, so the log is the only trace.
    if (!m_fila.poe(m)) {
        qCWarning(lcStation).noquote() << "conveyor message refused, queue full:" << m.texto;
        Q_EMIT registro(tr("Mensagem recusada: Fila de mensagens da esteira cheia (%1): %2")
                            .arg(m_fila.capacidade())
                            .arg(m.texto));
    }
}

} // namespace zenta
