#pragma once

// The host status a ZPL printer answers to "~HS": three frames, each STX, comma-separated
// fields, ETX, CR LF.
//   frame 1: communication, paper out, pause, label length, formats in the receive buffer,
//            buffer full, diagnostic mode, partial format, unused, corrupt RAM, under/over
//            temperature
//   frame 2: function settings, unused, head up (open), ribbon out, thermal transfer, print
//            mode, width mode, label waiting, labels remaining in the batch, ...
//   frame 3: password, static RAM
// Parsing is pure and never throws; a printer that sends anything else has no status.

#include <QByteArray>
#include <QString>
#include <optional>

namespace zenta::labels {

struct EstadoHost {
    bool semPapel = false;
    bool pausada = false;
    bool bufferCheio = false;
    bool cabecaAberta = false;
    bool semFita = false;
    int formatosNoBuffer = 0;
    int etiquetasRestantes = 0;

    // The printer is still working on what it was sent.
    bool ocupada() const { return formatosNoBuffer > 0 || etiquetasRestantes > 0; }
    // Why this printer cannot print now (the operator's text, translated); empty when it can.
    QString motivoFalha() const;
};

// The status in `resposta` once its three frames have arrived; none while incomplete or when
// the frames are not a host status.
std::optional<EstadoHost> LerEstadoHost(const QByteArray& resposta);
// Three frames have arrived (well-formed or not): no point waiting for more.
bool RespostaHostCompleta(const QByteArray& resposta);

// The status query as sent to the printer.
inline constexpr char kConsultaHost[] = "~HS";

} // namespace zenta::labels
