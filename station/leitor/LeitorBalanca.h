#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <mutex>

class QSerialPort;
class QTcpSocket;

namespace zenta {

namespace peripherals {
class DataPacket;
class TBalanca;
} // namespace peripherals

class EstacaoProducao;

// The text of a device without the blanks and control characters around it.
QString aparaTexto(const QString& texto);

// The start-up note for a scale whose settings tell no stability (its boxes take the last
// frame of the weighing, settled or not); empty when they do.
QString avisoSemEstabilidade(const peripherals::TBalanca& balanca);

// The barcode reader and scale devices of one reader thread: the reader's serial port, the
// scale's serial port or socket, the list of scale ports and their packet framing. They are
// created by the thread's constructor on the UI thread and live there; their handlers only
// hand what arrives to the station's fields. The reader thread reaches them through the
// calls marked "any thread", which are carried to the UI thread.
class DispositivosLeitorBalanca : public QObject {
    Q_OBJECT
public:
    explicit DispositivosLeitorBalanca(EstacaoProducao* estacao);
    ~DispositivosLeitorBalanca() override; // closes them

    void criaLeitor();  // ComPortLeitor, DataPacketLeitor
    void criaBalanca(); // ComPortBalanca, DataPacketBalanca, ssClientBalanca
    // A new entry of the list of scale ports, not opened.
    void adicionaPortaLista();
    void adicionaSocketLista();

    QSerialPort* ComPortLeitor = nullptr;
    peripherals::DataPacket* DataPacketLeitor = nullptr;
    QSerialPort* ComPortBalanca = nullptr;
    peripherals::DataPacket* DataPacketBalanca = nullptr;
    QTcpSocket* ssClientBalanca = nullptr;
    QList<QObject*> FListaDeBalanca;

    // Handlers of the devices (UI thread).
    void DataPacketLeitorPacket(const QString& texto);
    void DataPacketBalancaPacket(const QString& texto);
    void ssClientBalancaRead();
    void ssClientBalancaError();

    // Everything the scale socket received since the last call, in order (any thread). The
    // station's field holds only the latest chunk; a stream cut into chunks must not lose
    // one, or two frames would be glued into a wrong weight.
    QString tomaRecebidoBalanca();

    // Clears the input and output buffers of the scale's serial port (any thread; another
    // thread waits until they are cleared).
    void limpaBuffers();
    // Closes the reader port, the scale port and the scale socket (any thread).
    void fecha();

    // From now on a device that fails is closed, shown and reopened by its path every
    // kReconexaoMs without blocking the UI thread; a scale socket that drops (or is not up
    // yet) is connected again to `host`:`porta` the same way (UI thread).
    void vigia(const QString& hostBalanca = {}, quint16 portaBalanca = 0);
    // The scale socket is down: shown, and retried (UI thread).
    void balancaSocketCaiu();
    bool reconectando() const { return m_reconexao.isActive(); }
    static constexpr int kReconexaoMs = 2000;
    void setIntervaloReconexao(int ms) { m_reconexao.setInterval(ms); }

    // What the socket may hold back for the reader thread; older text is dropped.
    static constexpr qsizetype kLimiteRecebido = 4096;

private:
    void fechaAgora();
    void portaFalhou(QSerialPort* porta);
    void tentaReabrir();
    void mostra(const QString& texto);
    template <class F> void naThreadDosDispositivos(F&& fn, Qt::ConnectionType tipo);

    EstacaoProducao* m_estacao;
    std::mutex m_mutex;
    QString m_recebido; // guarded by m_mutex
    QTimer m_reconexao;
    QList<QPointer<QSerialPort>> m_caidas; // closed after an error, to reopen
    bool m_balancaSocketCaiu = false;
    QString m_hostBalanca;
    quint16 m_portaBalanca = 0;
    bool m_vigiando = false;
};

} // namespace zenta
