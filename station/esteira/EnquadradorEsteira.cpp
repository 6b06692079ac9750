#include "EnquadradorEsteira.h"

namespace zenta {

QList<QByteArray> EnquadradorEsteira::recebe(QByteArrayView bytes) {
    QList<QByteArray> mensagens;
    qsizetype inicio = 0;
    const auto acrescenta = [&](qsizetype fim) {
        QByteArrayView parte = bytes.sliced(inicio, fim - inicio);
        if (m_cortando) {
            m_descartados += parte.size();
            return;
        }
        const qsizetype cabe = m_maximo - m_parcial.size();
        if (parte.size() > cabe) {
            m_descartados += parte.size() - cabe;
            parte = parte.first(cabe);
            m_cortando = true;
        }
        m_parcial.append(parte);
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r')
            continue;
        acrescenta(i);
        if (!m_parcial.isEmpty())
            mensagens.append(std::exchange(m_parcial, {}));
        m_cortando = false;
        inicio = i + 1;
    }
    acrescenta(bytes.size());
    return mensagens;
}

QByteArray EnquadradorEsteira::pausa() {
    m_cortando = false;
    return std::exchange(m_parcial, {});
}

qsizetype EnquadradorEsteira::tomaDescartados() {
    return std::exchange(m_descartados, 0);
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
