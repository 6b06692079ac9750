#include "EnquadradorEsteira.h"

namespace zenta {

namespace {

// Only blanks and control characters: what is left of a line end pair, or the ETX after a box
// text that was already taken at its "g".
bool soBrancos(QByteArrayView m) {
    for (const char c : m)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

// Enough of the skipped bytes to hold a box text with any weight a scale sends.
constexpr qsizetype kCauda = 64;

// Where the whole box text at the end of `bytes` starts; -1 when they end in none.
qsizetype caixaNoFim(QByteArrayView bytes) {
    constexpr qsizetype kAntesDoPercentual = 24;
    const qsizetype percentual = bytes.lastIndexOf('%');
    if (percentual < kAntesDoPercentual)
        return -1;
    const qsizetype inicio = percentual - kAntesDoPercentual;
    return EnquadradorEsteira::caixaCompleta(bytes.sliced(inicio)) ? inicio : -1;
}

} // namespace

bool EnquadradorEsteira::caixaCompleta(QByteArrayView m) {
    qsizetype inicio = 0;
    while (inicio < m.size() && static_cast<unsigned char>(m[inicio]) <= ' ')
        ++inicio;
    m = m.sliced(inicio);
    // Positions from 1: "%" at 25, from 26 the grams (digits, a decimal point) and "g".
    constexpr qsizetype kPercentual = 24;
    if (m.size() < kPercentual + 3 || m[kPercentual] != '%' || m.back() != 'g')
        return false;
    for (const char c : m.sliced(kPercentual + 1).chopped(1))
        if ((c < '0' || c > '9') && c != '.' && c != ',')
            return false;
    return true;
}

QList<QByteArray> EnquadradorEsteira::recebe(QByteArrayView bytes) {
    QList<QByteArray> mensagens;
    qsizetype inicio = 0;
    const auto pula = [&](QByteArrayView parte) {
        m_descartados += parte.size();
        m_cauda.append(parte);
        if (m_cauda.size() > kCauda)
            m_cauda.remove(0, m_cauda.size() - kCauda);
    };
    const auto acrescenta = [&](qsizetype fim) {
        QByteArrayView parte = bytes.sliced(inicio, fim - inicio);
        if (m_cortando) {
            pula(parte);
            return;
        }
        const qsizetype cabe = m_maximo - m_parcial.size();
        if (parte.size() > cabe) {
            pula(parte.sliced(cabe));
            parte = parte.first(cabe);
            m_cortando = true;
        }
        m_parcial.append(parte);
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == 'g') {
            // A box text is whole at its weight's "g": no need to wait for the pause.
            acrescenta(i + 1);
            inicio = i + 1;
            if (!m_cortando && caixaCompleta(m_parcial)) {
                mensagens.append(std::exchange(m_parcial, {}));
            } else if (const qsizetype caixa = m_cortando ? caixaNoFim(m_cauda) : -1; caixa >= 0) {
                // The oversized message ends where the box text behind it begins.
                mensagens.append(std::exchange(m_parcial, {}));
                mensagens.append(m_cauda.sliced(caixa));
                m_descartados -= m_cauda.size() - caixa;
                m_cauda.clear();
                m_cortando = false;
            }
            continue;
        }
        if (bytes[i] != '\n' && bytes[i] != '\r')
            continue;
        acrescenta(i);
        if (!soBrancos(m_parcial))
            mensagens.append(m_parcial);
        m_parcial.clear();
        m_cauda.clear();
        m_cortando = false;
        inicio = i + 1;
    }
    acrescenta(bytes.size());
    return mensagens;
}

QByteArray EnquadradorEsteira::pausa() {
    m_cortando = false;
    m_cauda.clear();
    const QByteArray m = std::exchange(m_parcial, {});
    return soBrancos(m) ? QByteArray() : m;
}

qsizetype EnquadradorEsteira::tomaDescartados() {
    return std::exchange(m_descartados, 0);
}

QStringList separaMensagensAplipack(const QString& texto) {
    static const QString kNaoLido = QStringLiteral("NO LEIDO");
    QStringList mensagens;
    const auto porTamanho = [&](const QString& parte) {
        const QString p = aparaMensagem(parte);
        if (p.isEmpty())
            return;
        const qsizetype n = kTamanhoMensagemAplipack;
        // Two boxes sent back to back without anything between them.
        if (p.size() > n && p.size() % n == 0) {
            for (qsizetype i = 0; i < p.size(); i += n)
                mensagens.append(p.sliced(i, n));
            return;
        }
        mensagens.append(p);
    };
    const auto porNaoLido = [&](const QString& quadro) {
        qsizetype inicio = 0;
        for (qsizetype i = quadro.indexOf(kNaoLido); i >= 0; i = quadro.indexOf(kNaoLido, inicio)) {
            porTamanho(quadro.sliced(inicio, i - inicio));
            mensagens.append(kNaoLido);
            inicio = i + kNaoLido.size();
        }
        porTamanho(quadro.sliced(inicio));
    };
    // STX opens a message and ETX closes one: frames glued in one packet part there first.
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] == QChar(2) || texto[i] == QChar(3)) {
            porNaoLido(texto.sliced(inicio, i - inicio));
            inicio = i + 1;
        }
    }
    porNaoLido(texto.sliced(inicio));
    return mensagens;
}

QString aparaMensagem(const QString& texto) {
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto[inicio].unicode() <= u' ')
        ++inicio;
    while (fim > inicio && texto[fim - 1].unicode() <= u' ')
        --fim;
    return texto.sliced(inicio, fim - inicio);
}

} // namespace zenta
