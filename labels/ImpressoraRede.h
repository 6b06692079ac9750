#pragma once

// A network label printer on raw TCP (port 9100). One label:
//   1. ask a ZPL printer its host status (~HS) and refuse the label when it cannot print;
//   2. send the label, half-close and wait for the printer to close (it has read it all);
//   3. ask the status again until the printer has worked the label off.
// Every step shares one deadline (ConfigImpressoras::timeoutMs); a status answer is awaited
// at most statusMs and read up to kMaximoRespostaHost bytes. A label whose status query goes
// unanswered, or whose printer reports a fault only after taking it, is "sent, not
// confirmed"; the next label asks again. A label given up on once sent is reset off the
// wire, and is "not confirmed" unless the printer took none of it.

#include "Impressora.h"
#include "PortasImpressora.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>

namespace zenta::labels {

using Prazo = std::chrono::steady_clock::time_point;

// One TCP connection with deadlines (blocking calls, any thread).
class ConexaoRede {
public:
    enum class Fim { Fechou, Reiniciou, Esgotado };

    ConexaoRede() = default;
    ~ConexaoRede();
    ConexaoRede(const ConexaoRede&) = delete;
    ConexaoRede& operator=(const ConexaoRede&) = delete;

    // The host name is looked up within the deadline too.
    bool conecta(const QString& host, quint16 porta, Prazo prazo);
    void fecha();
    // Closes with a reset: bytes the peer has not taken are dropped, not delivered later.
    void aborta();
    // Bytes sent on this connection that the peer has taken (acknowledged).
    qint64 entregues() const;
    // False when the peer reset or the deadline passed before every byte was taken.
    bool envia(const QByteArray& dados, Prazo prazo);
    // Reads until `basta` says enough, `maximo` bytes have come, the peer closes or the
    // deadline passes.
    QByteArray le(Prazo prazo, bool (*basta)(const QByteArray&), qsizetype maximo);
    // Half-closes and waits for the peer's own close.
    Fim fechaEsperando(Prazo prazo);

private:
    int m_fd = -1;
    qint64 m_enviados = 0;
};

// The longest host status answer read: three frames are about 100 bytes.
inline constexpr qsizetype kMaximoRespostaHost = 4096;

// Sends one label to socket://host[:port] (`alvo`); `zpl` allows the status queries.
// `antesDeEnviar` runs once the label is about to leave (it may throw to stop it). Throws
// ErroImpressora with the operator's reason when the label did not reach the printer.
EstadoEtiqueta ImprimirRede(const QString& alvo, const QByteArray& dados, bool zpl,
                            const ConfigImpressoras& config,
                            const std::function<void()>& antesDeEnviar = {});

} // namespace zenta::labels
