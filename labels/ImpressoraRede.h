#pragma once

// A network label printer on raw TCP (port 9100). One label:
//   1. ask a ZPL printer its host status (~HS) and refuse the label when it cannot print;
//   2. send the label, half-close and wait for the printer to close (it has read it all);
//   3. ask the status again until the printer has worked the label off.
// Every step shares one deadline (ConfigImpressoras::timeoutMs); a status answer is awaited
// at most statusMs. A printer that never answers the status query is remembered for a while
// and its labels are "sent, not confirmed".

#include "Impressora.h"
#include "PortasImpressora.h"

#include <QByteArray>
#include <QString>
#include <chrono>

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

    bool conecta(const QString& host, quint16 porta, Prazo prazo);
    void fecha();
    // False when the peer reset or the deadline passed before every byte was taken.
    bool envia(const QByteArray& dados, Prazo prazo);
    // Reads until `basta` says enough, the peer closes or the deadline passes.
    QByteArray le(Prazo prazo, bool (*basta)(const QByteArray&));
    // Half-closes and waits for the peer's own close.
    Fim fechaEsperando(Prazo prazo);

private:
    int m_fd = -1;
};

// Sends one label to socket://host[:port] (`alvo`); `zpl` allows the status queries. Throws
// ErroImpressora with the operator's reason when the label did not print.
EstadoEtiqueta ImprimirRede(const QString& alvo, const QByteArray& dados, bool zpl,
                            const ConfigImpressoras& config);

// Forgets which printers did not answer the status query (tests).
void EsqueceImpressorasSemStatus();

} // namespace zenta::labels
