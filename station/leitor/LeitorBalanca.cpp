#include "LeitorBalanca.h"

#include "peripherals/Balanca.h"
#include "peripherals/Codepage1252.h"
#include "peripherals/DataPacket.h"
#include "peripherals/Rotinas.h"
#include "plugin/ErrorHandler.h"
#include "station/EstacaoProducao.h"

#include <QSerialPort>
#include <QTcpSocket>
#include <QThread>
#include <utility>

namespace zenta {

QString aparaTexto(const QString& texto) {
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto[inicio].unicode() <= 32)
        ++inicio;
    while (fim > inicio && texto[fim - 1].unicode() <= 32)
        --fim;
    return texto.mid(inicio, fim - inicio);
}

QString avisoSemEstabilidade(const peripherals::TBalanca& balanca) {
    if (balanca.InformaEstabilidade())
        return {};
    return DispositivosLeitorBalanca::tr(
        "Balança sem estabilização parametrizada (caracter de estabilidade ou quantidade de "
        "leituras iguais): cada caixa leva o último peso lido na pesagem, estável ou não.");
}

DispositivosLeitorBalanca::DispositivosLeitorBalanca(EstacaoProducao* estacao)
    : m_estacao(estacao) {}

DispositivosLeitorBalanca::~DispositivosLeitorBalanca() {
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
    m_estacao->vRetornoComPortLeitor.set(aparaTexto(texto));
}

void DispositivosLeitorBalanca::DataPacketBalancaPacket(const QString& texto) {
    m_estacao->vRetornoComPortBalanca.set(aparaTexto(texto));
}

void DispositivosLeitorBalanca::ssClientBalancaRead() {
    const QString texto = decodifica1252(ssClientBalanca->readAll());
    {
        std::lock_guard lock(m_mutex);
        m_recebido += texto;
        if (m_recebido.size() > kLimiteRecebido)
            m_recebido = m_recebido.right(kLimiteRecebido);
    }
    m_estacao->vRetornossClientBalanca.set(texto);
}

void DispositivosLeitorBalanca::ssClientBalancaError() {
    // A scale socket error is ignored: a dropped link shows as no more weights.
}

QString DispositivosLeitorBalanca::tomaRecebidoBalanca() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_recebido, QString());
}

template <class F>
void DispositivosLeitorBalanca::naThreadDosDispositivos(F&& fn, Qt::ConnectionType tipo) {
    if (QThread::currentThread() == thread())
        fn();
    else // an entry from the event loop: nothing may leave it
        QMetaObject::invokeMethod(
            this, [fn = std::forward<F>(fn)]() mutable { guarded(fn); }, tipo);
}

void DispositivosLeitorBalanca::limpaBuffers() {
    // Waited for: a code read after this point belongs to the next box and must survive.
    naThreadDosDispositivos(
        [this] {
            for (QSerialPort* porta : {ComPortLeitor, ComPortBalanca})
                if (porta && porta->isOpen())
                    porta->clear();
        },
        Qt::BlockingQueuedConnection);
}

void DispositivosLeitorBalanca::fecha() {
    naThreadDosDispositivos([this] { fechaAgora(); }, Qt::QueuedConnection);
}

void DispositivosLeitorBalanca::fechaAgora() {
    peripherals::FecharPeriferico(ComPortLeitor);
    peripherals::FecharPeriferico(ComPortBalanca);
    peripherals::FecharPeriferico(ssClientBalanca);
}

} // namespace zenta
