#include "peripherals/PacketFramer.h"

#include <algorithm>

namespace zenta::peripherals {

namespace {

QString junta(const QString& a, QStringView b) {
    QString r;
    r.reserve(a.size() + b.size());
    r += a;
    r += b;
    return r;
}

// End (exclusive, in texto) of the first occurrence of p in the held text followed by
// texto[i..], or -1. The held text never contains p whole, so only its last |p|-1 characters
// can begin a match.
qsizetype fimDaPrimeira(const QString& retido, const QString& texto, qsizetype i,
                        const QString& p) {
    const qsizetype c = std::min(retido.size(), p.size() - 1);
    if (c > 0) {
        const qsizetype extra = std::min(p.size() - 1, texto.size() - i);
        const QString ponte = junta(retido.right(c), QStringView(texto).sliced(i, extra));
        const qsizetype k = ponte.indexOf(p);
        if (k >= 0 && k < c)
            return i + k + p.size() - c;
    }
    const qsizetype k = texto.indexOf(p, i);
    return k < 0 ? -1 : k + p.size();
}

} // namespace

void PacketFramer::setStartString(const QString& s) {
    m_start = s;
    clear();
}

void PacketFramer::setStopString(const QString& s) {
    m_stop = s;
    clear();
}

void PacketFramer::clear() {
    m_buffer.clear();
    recomeca();
}

void PacketFramer::recomeca() {
    m_dentro = m_start.isEmpty();
}

// Same result as taking the bytes one at a time: a packet ends at the first stop string, and
// is dropped when its 1024th character arrives without one.
void PacketFramer::feed(QByteArrayView bytes, const Entrega& entregar) {
    if (bytes.isEmpty())
        return;
    if (m_stop.isEmpty()) {
        entregar(QString::fromLatin1(bytes));
        return;
    }
    const QString texto = QString::fromLatin1(bytes);
    const qsizetype n = texto.size();
    qsizetype i = 0;
    while (i < n) {
        if (!m_dentro) {
            const qsizetype e = fimDaPrimeira(m_buffer, texto, i, m_start);
            if (e < 0) {
                // Only a possible beginning of the start string is worth keeping.
                m_buffer = junta(m_buffer, QStringView(texto).sliced(i)).right(m_start.size() - 1);
                return;
            }
            m_buffer.clear();
            m_dentro = true;
            i = e;
            continue;
        }
        const qsizetype e = fimDaPrimeira(m_buffer, texto, i, m_stop);
        if (e >= 0 && m_buffer.size() + (e - i) <= kLimitePacote) {
            QString pacote = junta(m_buffer, QStringView(texto).sliced(i, e - i));
            pacote.chop(m_stop.size());
            m_buffer.clear();
            recomeca();
            i = e;
            entregar(pacote);
            continue;
        }
        const qsizetype falta = kLimitePacote - m_buffer.size();
        if (n - i >= falta) {
            m_buffer.clear();
            recomeca();
            i += falta;
            continue;
        }
        m_buffer += QStringView(texto).sliced(i);
        return;
    }
}

QStringList PacketFramer::feed(QByteArrayView bytes) {
    QStringList pacotes;
    feed(bytes, [&](const QString& p) { pacotes.append(p); });
    return pacotes;
}

} // namespace zenta::peripherals
