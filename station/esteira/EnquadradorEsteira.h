#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zenta {

// The conveyors' messages carry no terminator: a message is what one connection sends until
// it pauses, or until a line end (CR or LF). This piece cuts one connection's byte stream into
// messages; the caller says when the sender paused. Empty messages (a bare line end) are none.
// A message longer than `maximo` bytes is cut there and the rest of it, up to its end, is
// dropped: no box string comes near that size, and what is kept identifies the fault.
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

private:
    QByteArray m_parcial;
    qsizetype m_maximo;
    bool m_cortando = false; // the current message passed the maximum: skip to its end
    qsizetype m_descartados = 0;
};

// Trim as the conveyors' messages need it: blanks and control characters (STX, ETX, CR, ...)
// removed at both ends.
QString aparaMensagem(const QString& texto);

} // namespace zenta
