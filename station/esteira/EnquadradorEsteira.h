#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zenta {

// The conveyors' messages carry no terminator: a message is what one connection sends until
// it pauses, until a line end (CR or LF), or until a box text is whole (its weight's "g"), so
// that a box is taken without waiting for the pause. This piece cuts one connection's byte
// stream into messages; the caller says when the sender paused. Messages of nothing but blanks
// and control characters (a bare line end, an ETX after a box text) are none.
// A message longer than `maximo` bytes is cut there and the rest of it, up to its end, is
// dropped: no box string comes near that size, and what is kept identifies the fault. A whole
// box text at the end of what is dropped is the next message, not part of the fault: a box
// sent right behind a garbled burst is framed and answered.
class EnquadradorEsteira {
public:
    static constexpr qsizetype kMaximoPadrao = 1024;
    explicit EnquadradorEsteira(qsizetype maximo = kMaximoPadrao) : m_maximo(maximo) {}

    // The messages the bytes complete with a line end, in order.
    QList<QByteArray> recebe(QByteArrayView bytes);
    // The sender paused: the bytes since the last message are one (empty when there are none).
    QByteArray pausa();
    bool pendente() const { return !m_parcial.isEmpty(); }
    // Bytes dropped from oversized messages since the last call.
    qsizetype tomaDescartados();
    // The bytes are a whole box text: after leading blanks and control characters, "%" at
    // position 25 and from 26 a weight (digits, a decimal point or comma) ending in "g".
    static bool caixaCompleta(QByteArrayView mensagem);

private:
    QByteArray m_parcial;
    qsizetype m_maximo;
    bool m_cortando = false; // the current message passed the maximum: skip to its end
    QByteArray m_cauda;      // the last bytes skipped, where a box text may end
    qsizetype m_descartados = 0;
};

// The Aplipack messages glued in one framed text: STX...ETX frames part first, then each
// "NO LEIDO" is one, and a text made of whole messages of the fixed length
// (kTamanhoMensagemAplipack) is cut at that length. Any other text is one message. Trimmed;
// blank parts are none.
QStringList separaMensagensAplipack(const QString& texto);
// An Aplipack message reaches position 25 (its weight).
inline constexpr qsizetype kTamanhoMensagemAplipack = 25;

// Trim as the conveyors' messages need it: blanks and control characters (STX, ETX, CR, ...)
// removed at both ends.
QString aparaMensagem(const QString& texto);

} // namespace zenta
