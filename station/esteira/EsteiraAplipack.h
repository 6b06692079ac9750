#pragma once

#include "FilaEsteira.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QTcpSocket;

namespace zenta {

class ConexaoEsteira;

// The link of an Aplipack conveyor: the station connects to the conveyor, which sends one
// message per box and gets no reply. Messages are trimmed and queued for the reader thread.
// A connection that drops while the link is open is retried every few seconds (and said so
// in the log) until it comes back or the link is closed. Lives on the UI thread.
class EsteiraAplipack : public QObject {
    Q_OBJECT
public:
    explicit EsteiraAplipack(FilaEsteira& fila, QObject* parent = nullptr);
    ~EsteiraAplipack() override;

    // Connects to host:porta, waiting a little for the connection. False, with erro() naming
    // host, port and cause, when it is not connected by then; the link then keeps trying
    // until it connects or is closed.
    bool abre(const QString& host, quint16 porta);
    // Closes the connection and stops retrying; messages still queued are discarded (logged).
    void fecha();
    bool conectada() const;
    QString endereco() const; // "host:port"
    QString erro() const { return m_erro; }
    void setPausa(int pausaMs) { m_pausaMs = pausaMs; }
    void setIntervaloReconexao(int ms) { m_reconexao.setInterval(ms); }

Q_SIGNALS:
    void registro(const QString& linha);

private:
    void conecta();
    void conectou();
    void falhou();
    void recebe(quint64 conexao, const QByteArray& bytes);
    void enfileira(const MensagemEsteira& m);

    FilaEsteira& m_fila;
    QString m_host;
    quint16 m_porta = 0;
    bool m_aberta = false;
    bool m_avisouQueda = false;
    int m_pausaMs = 30;
    quint64 m_proximaConexao = 1;
    QPointer<QTcpSocket> m_tentativa; // a connection being made
    QPointer<ConexaoEsteira> m_conexao;
    QTimer m_reconexao;
    QString m_erro;
};

} // namespace zenta
