#pragma once

#include "EnquadradorEsteira.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>

class QTcpSocket;
class QAbstractSocket;

namespace zenta {

// Turns TCP keep-alive on, with probes after a short idle time, so that a conveyor that went
// away without closing is found within a couple of minutes instead of hours.
void ligaKeepAlive(QAbstractSocket& socket);

// One conveyor connection as a stream of messages: it frames what the socket receives (line
// ends, or the sender pausing for `pausaMs`) and hands each message over with its
// connection's number. What is pending when the peer closes is one last message. Owns the
// socket; lives on the UI thread.
class ConexaoEsteira : public QObject {
    Q_OBJECT
public:
    ConexaoEsteira(QTcpSocket* socket, quint64 id, int pausaMs, QObject* parent = nullptr);
    ~ConexaoEsteira() override;

    quint64 id() const { return m_id; }
    QTcpSocket* socket() const { return m_socket; }
    bool conectada() const;
    // "address:port" of the peer.
    QString par() const;
    QHostAddress enderecoPar() const { return m_enderecoPar; }
    void envia(const QByteArray& bytes);
    void setPausa(int pausaMs);

Q_SIGNALS:
    void mensagem(quint64 conexao, const QByteArray& bytes);
    // Bytes dropped from messages over the size limit.
    void descartados(quint64 conexao, qsizetype bytes);
    void desconectada(quint64 conexao);

private:
    void le();
    void pausou();
    void fim();

    QTcpSocket* m_socket;
    quint64 m_id;
    EnquadradorEsteira m_enquadrador;
    QTimer m_pausa;
    QString m_par;
    QHostAddress m_enderecoPar;
};

} // namespace zenta
