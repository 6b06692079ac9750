/*
 * Runs the server a conveyor connects to, queues its messages and sends the replies back. Each
 * accepted socket becomes a ConexaoEsteira with its own number; that number travels with the
 * message through the queue and leads responde() back to the right connection. The last answered
 * text is kept with its replies, so that repeteResposta() can serve a message sent again without
 * processing it twice. Connections are cut from this object's slots before being aborted, so that
 * closing them does not change the list from within.
 */
#include "EsteiraTorfresma.h"

#include "ConexaoEsteira.h"
#include "peripherals/Codepage1252.h"
#include "station/caixa/TextosErro.h"

#include <QHostInfo>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>

Q_DECLARE_LOGGING_CATEGORY(lcStation)

namespace zenta {

namespace {

constexpr qsizetype kMaxResposta500 = 200;

// "address:port", an IPv6 address (or the dual-stack any-address) in brackets.
QString enderecoPorta(const QHostAddress& endereco, quint16 porta) {
    // Without brackets the port's colon could not be told from those of an IPv6 address.
    const QString texto = endereco.toString();
    return (texto.contains(QLatin1Char(':')) ? QLatin1Char('[') + texto + QLatin1Char(']')
                                             : texto) +
           QLatin1Char(':') + QString::number(porta);
}

} // namespace

EsteiraTorfresma::EsteiraTorfresma(FilaEsteira& fila, QObject* parent)
    : QObject(parent), m_fila(fila), m_servidor(new QTcpServer(this)) {
    connect(m_servidor, &QTcpServer::newConnection, this, &EsteiraTorfresma::novaConexao);
}

EsteiraTorfresma::~EsteiraTorfresma() {
    fecha();
}

bool EsteiraTorfresma::abre(const QHostAddress& endereco, quint16 porta,
                            const QString& hostPermitido) {
    m_erro.clear();
    // While listening, a new address, port or permitted host is not taken over; call fecha()
    // first.
    if (m_servidor->isListening())
        return true;
    m_hostPermitido = hostPermitido.trimmed();
    m_enderecosPermitidos.clear();
    if (!m_hostPermitido.isEmpty()) {
        const QHostAddress ip(m_hostPermitido);
        // A name is looked up once, here, and the call blocks meanwhile. When the lookup finds
        // nothing the list stays empty and permitido() refuses every peer, since a host was still
        // asked for.
        m_enderecosPermitidos = ip.isNull() ? QHostInfo::fromName(m_hostPermitido).addresses()
                                            : QList<QHostAddress>{ip};
    }
    if (m_servidor->listen(endereco, porta)) {
        qCInfo(lcStation).noquote() << "conveyor server listening on" << this->endereco();
        return true;
    }
    m_erro = enderecoPorta(endereco, porta) + QChar(13) + m_servidor->errorString();
    return false;
}

void EsteiraTorfresma::fecha() {
    for (ConexaoEsteira* c : std::as_const(m_conexoes)) {
        // abort() makes the connection report its end at once, and that handler would remove it
        // from the list this loop is walking.
        c->disconnect(this);
        c->socket()->abort();
        c->deleteLater();
    }
    m_conexoes.clear();
    // The queue is emptied only when the server was listening, so a second fecha() leaves it
    // alone.
    if (m_servidor->isListening()) {
        m_servidor->close();
        if (const qsizetype n = m_fila.clear())
            Q_EMIT registro(tr("%n mensagem(ns) da esteira descartada(s) ao parar.", nullptr,
                               static_cast<int>(n)));
    }
}

bool EsteiraTorfresma::escutando() const {
    return m_servidor->isListening();
}

QString EsteiraTorfresma::endereco() const {
    return enderecoPorta(m_servidor->serverAddress(), m_servidor->serverPort());
}

bool EsteiraTorfresma::conectada() const {
    for (const ConexaoEsteira* c : m_conexoes)
        if (c->conectada())
            return true;
    return false;
}

int EsteiraTorfresma::conexoes() const {
    return static_cast<int>(m_conexoes.size());
}

void EsteiraTorfresma::setPausa(int pausaMs) {
    // Kept for later connections and also given to the present ones.
    m_pausaMs = pausaMs;
    for (ConexaoEsteira* c : std::as_const(m_conexoes))
        c->setPausa(pausaMs);
}

bool EsteiraTorfresma::permitido(const QHostAddress& par) const {
    if (m_hostPermitido.isEmpty())
        return true;
    // isEqual() also matches an IPv4 address with its IPv6-mapped form, which is how IPv4 peers
    // can appear on a dual-stack listener; == would tell them apart.
    for (const QHostAddress& a : m_enderecosPermitidos)
        if (a.isEqual(par))
            return true;
    return false;
}

void EsteiraTorfresma::novaConexao() {
    // Several connections may be waiting when this slot runs, so it takes them until none is left.
    while (QTcpSocket* socket = m_servidor->nextPendingConnection()) {
        const QHostAddress par = socket->peerAddress();
        // Only the line's conveyor may hand boxes to the station when its address is known.
        if (!permitido(par)) {
            Q_EMIT registro(
                tr("Conexão recusada de %1: não é a esteira da linha.").arg(par.toString()));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Made before the older ones are closed so that the log can name both; it joins the list
        // afterwards and cannot match itself.
        auto* nova = new ConexaoEsteira(socket, m_proximaConexao++, m_pausaMs, this);
        // The conveyor reconnected: what it left behind would take its replies.
        for (qsizetype i = m_conexoes.size() - 1; i >= 0; --i) {
            // Walked from the end because removeAt() shifts the later entries: with three,
            // removing index 1 moves index 2 there, and that one was already checked.
            ConexaoEsteira* antiga = m_conexoes[i];
            if (!antiga->enderecoPar().isEqual(par))
                continue;
            Q_EMIT registro(tr("Conexão anterior da esteira %1 fechada: substituída por %2.")
                                .arg(antiga->par(), nova->par()));
            // With its signals cut, a half message of the old connection is not queued and its end
            // is not logged a second time. Replies to its messages still in the queue will find no
            // connection and be logged as not sent.
            antiga->disconnect(this);
            antiga->socket()->abort();
            antiga->deleteLater();
            m_conexoes.removeAt(i);
        }
        m_conexoes.append(nova);
        Q_EMIT registro(tr("Esteira conectada: %1.").arg(nova->par()));
        connect(nova, &ConexaoEsteira::mensagem, this, &EsteiraTorfresma::recebe);
        connect(nova, &ConexaoEsteira::descartados, this, [this, nova](quint64, qsizetype n) {
            Q_EMIT registro(tr("Mensagem da esteira %1 cortada: %2 bytes descartados.")
                                .arg(nova->par())
                                .arg(n));
        });
        // Connected after the constructor, yet nothing is lost: bytes already waiting are read by
        // a queued call.
        connect(nova, &ConexaoEsteira::desconectada, this, [this, nova] {
            Q_EMIT registro(tr("Esteira desconectada: %1.").arg(nova->par()));
            m_conexoes.removeAll(nova);
            nova->deleteLater();
        });
    }
}

// The text is queued just as framed, neither trimmed nor split, and that same text is what
// repeteResposta() compares. A refusal goes straight to the connection, past responde(), so the
// remembered replies stay those of the last answered message.
void EsteiraTorfresma::recebe(quint64 conexao, const QByteArray& bytes) {
    MensagemEsteira m{decodifica1252(bytes), conexao};
    if (m_fila.poe(m)) // copies: the text is needed below only when refused
        return;
    const QString motivo = tr("Fila de mensagens da esteira cheia (%1)").arg(m_fila.capacidade());
    qCWarning(lcStation).noquote() << "conveyor message refused, queue full:" << m.texto;
    Q_EMIT registro(tr("Mensagem recusada: %1: %2").arg(motivo, m.texto));
    // The conveyor learns at once that this box was not taken, and may send it again.
    if (ConexaoEsteira* c = this->conexao(conexao))
        c->envia(codifica1252(resposta500(textoErro(Erro::E9999), motivo)));
}

// Numbers are not reused while this object lives, so a late reply finds null rather than a newer
// connection.
ConexaoEsteira* EsteiraTorfresma::conexao(quint64 id) const {
    for (ConexaoEsteira* c : m_conexoes)
        if (c->id() == id)
            return c;
    return nullptr;
}

// Replies to one text add up in order: A answered "R1" and "R2" keeps both, and a first reply "R3"
// to B clears them and keeps only "R3". They are recorded before the connection is checked, so a
// reply that could not be sent is still there when the conveyor reconnects and repeats the
// message.
void EsteiraTorfresma::responde(const MensagemEsteira& origem, const QString& texto) {
    if (origem.texto != m_ultimaMensagem) {
        m_ultimaMensagem = origem.texto;
        m_ultimasRespostas.clear();
    }
    // A box answered "500" was not taken: sent again, it is processed anew, never given the
    // same "500" back.
    if (texto.startsWith(QLatin1String("500: "))) {
        // The prefix tested above must stay the one resposta500() writes. Forgetting the text also
        // drops replies kept for it earlier.
        m_ultimaMensagem.clear();
        m_ultimasRespostas.clear();
    } else {
        m_ultimasRespostas.append(texto);
    }
    // Connection numbers start at 1; 0 stands for no connection, so the reply is remembered but
    // neither sent nor logged.
    if (origem.conexao == 0)
        return;
    ConexaoEsteira* c = conexao(origem.conexao);
    if (!c || !c->conectada()) {
        Q_EMIT registro(
            tr("Resposta não enviada, a conexão da mensagem já foi fechada: %1").arg(texto));
        return;
    }
    c->envia(codifica1252(texto));
}

// True means the message is dealt with and must not be processed, even when its connection is gone
// and nothing was sent. After a "500" nothing is remembered, so the same text gives false.
bool EsteiraTorfresma::repeteResposta(const MensagemEsteira& repetida) {
    if (repetida.texto != m_ultimaMensagem || m_ultimasRespostas.isEmpty())
        return false;
    ConexaoEsteira* c = conexao(repetida.conexao);
    if (!c || !c->conectada())
        return true; // nobody to answer: nothing else to do with it
    for (const QString& r : std::as_const(m_ultimasRespostas))
        c->envia(codifica1252(r));
    return true;
}

// Takes the first line that is not blank: with erro "E", the message "\n timeout \nSELECT 1" gives
// "500: E-timeout". If all lines are blank the reply ends at the hyphen.
QString EsteiraTorfresma::resposta500(const QString& erro, const QString& mensagem) {
    // The first line of a database fault is the server's message; the lines after it carry
    // the statement, which is not the conveyor's business.
    QString linha;
    for (const QString& l : mensagem.split(QLatin1Char('\n'))) {
        linha = l.trimmed();
        if (!linha.isEmpty())
            break;
    }
    // Trimming cleared only the ends; a tab or carriage return inside the line is replaced here.
    for (QChar& c : linha)
        if (c.unicode() < u' ' || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    // The limit covers the prefix too: with an error text of 40 characters, 200 - 5 - 40 - 1 = 154
    // remain for the fault.
    return (QStringLiteral("500: ") + erro + QLatin1Char('-') + linha).left(kMaxResposta500);
}

} // namespace zenta
