#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>

namespace zenta::peripherals {

// Cuts a serial byte stream into packets, as the serial data-packet component of the original
// did. Bytes become characters one to one (Latin-1).
//
// With a stop string: a packet is the text after the start string (or, without one, after the
// previous packet) up to the stop string, both delimiters excluded; text before the start
// string is dropped. When 1024 characters of a packet have accumulated without its stop
// string they are dropped and the framer waits for a new start. The packets do not depend on
// how the bytes were split into chunks.
//
// Without a stop string every non-empty chunk is one packet, whole, and the start string is
// not applied.
class PacketFramer {
public:
    static constexpr qsizetype kLimitePacote = 1024;

    using Entrega = std::function<void(const QString& pacote)>;

    void setStartString(const QString& s);
    void setStopString(const QString& s);
    const QString& startString() const { return m_start; }
    const QString& stopString() const { return m_stop; }

    void feed(QByteArrayView bytes, const Entrega& entregar);
    QStringList feed(QByteArrayView bytes);

    // Drops any partial packet (a port that is reopened starts afresh).
    void clear();
    // Characters held for the packet being assembled.
    qsizetype pending() const { return m_buffer.size(); }

private:
    void recomeca();

    QString m_start;
    QString m_stop;
    QString m_buffer;
    bool m_dentro = true; // past the start string (always, without one)
};

} // namespace zenta::peripherals
