#pragma once

#include "FilaEsteira.h"

#include <QHostAddress>
#include <QObject>
#include <QStringList>

class QTcpServer;

namespace zenta {

class ConexaoEsteira;

// The link of a Torfresma conveyor: the station listens, the conveyor connects and sends one
// box string per box, and gets one reply per message on the connection the message came
// from. A new connection from the conveyor's host replaces the older ones (a conveyor that
// reconnects leaves a stale connection behind otherwise). Received messages go into the
// queue the reader thread takes them from. Lives on the UI thread.
class EsteiraTorfresma : public QObject {
    Q_OBJECT
public:
    explicit EsteiraTorfresma(FilaEsteira& fila, QObject* parent = nullptr);
    ~EsteiraTorfresma() override;

    // Listens on endereco:porta. Only connections from `hostPermitido` (an address or a name)
    // are accepted when it is set. False, with erro() naming address, port and cause, when the
    // port cannot be opened.
    bool abre(const QHostAddress& endereco, quint16 porta, const QString& hostPermitido);
    // Closes every connection and stops listening; messages still queued are discarded (and
    // logged: they came on connections that no longer exist).
    void fecha();
    bool escutando() const;
    // "address:port" it listens on (the actual port when 0 was asked).
    QString endereco() const;
    QString erro() const { return m_erro; }
    bool conectada() const; // a conveyor is connected
    int conexoes() const;
    void setPausa(int pausaMs);

    // Sends `texto` on the connection `origem` came from; logged and dropped when that
    // connection is gone. The replies are kept as those of `origem`'s text.
    void responde(const MensagemEsteira& origem, const QString& texto);
    // A message equal to the last one answered (the conveyor lost the reply and sends again)
    // gets the same replies on its own connection. False when it is not that message.
    bool repeteResposta(const MensagemEsteira& repetida);

    // The "500" reply: the fault's first line, blanks for control characters, at most 200
    // characters; the record keeps the whole text.
    static QString resposta500(const QString& erro, const QString& mensagem);

Q_SIGNALS:
    // A line for the station log.
    void registro(const QString& linha);

private:
    void novaConexao();
    void recebe(quint64 conexao, const QByteArray& bytes);
    ConexaoEsteira* conexao(quint64 id) const;
    bool permitido(const QHostAddress& par) const;

    FilaEsteira& m_fila;
    QTcpServer* m_servidor;
    QList<ConexaoEsteira*> m_conexoes;
    quint64 m_proximaConexao = 1;
    int m_pausaMs = 30;
    QString m_hostPermitido;
    QList<QHostAddress> m_enderecosPermitidos;
    QString m_erro;
    QString m_ultimaMensagem;
    QStringList m_ultimasRespostas;
};

} // namespace zenta
