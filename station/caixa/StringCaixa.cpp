/*
 * Cuts the two fixed-position texts, the box string and the Aplipack message, into fields, and
 * builds the box string in the same layout. Nothing is validated: fields stay text and may come
 * out short or empty.
 */
#include "StringCaixa.h"

namespace zenta {

namespace {

// Copy(texto, inicio, tamanho) with 1-based positions: what lies outside the text is empty.
QString campo(const QString& texto, qsizetype inicio, qsizetype tamanho = -1) {
    // A length of -1 takes everything to the end.
    return texto.mid(inicio - 1, tamanho);
}

} // namespace

QString completaZerosEsquerda(const QString& texto, qsizetype largura) {
    return texto.size() >= largura ? texto
                                   : QString(largura - texto.size(), QLatin1Char('0')) + texto;
}

StringCaixa StringCaixa::parse(const QString& texto) {
    StringCaixa s;
    s.codigoProduto = campo(texto, 1, 9);
    s.numeroPreEtiqueta = campo(texto, 10, 10);
    s.temperatura = campo(texto, 20, 1);
    s.tipoLinha = campo(texto, 21, 1);
    s.pecas = campo(texto, 23, 2);
    s.pesoGramas = campo(texto, 26);
    // The "g" is optional: "12500g" and "12500" both give "12500".
    if (s.pesoGramas.endsWith(QLatin1Char('g')))
        s.pesoGramas.chop(1);
    return s;
}

QString StringCaixa::monta(const QString& codigoProduto, const QString& numeroPreEtiqueta,
                           const QString& temperatura, const QString& tipoLinha,
                           const QString& pecas3, const QString& pesoGramas) {
    // Only the two codes are padded. The other parts must already have their exact width: pieces
    // "012" put "%" at position 25, and parse then reads "12"; a shorter text would shift the
    // weight.
    return completaZerosEsquerda(codigoProduto, 9) + completaZerosEsquerda(numeroPreEtiqueta, 10) +
           temperatura + tipoLinha + pecas3 + QLatin1Char('%') + pesoGramas + QLatin1Char('g');
}

MensagemAplipack MensagemAplipack::parse(const QString& texto) {
    MensagemAplipack m;
    m.codigoPreEtiqueta = campo(texto, 3, 7);
    m.codigoProduto = campo(texto, 11, 6);
    m.pecas = campo(texto, 17, 3);
    m.pesoKg = campo(texto, 21, 5);
    return m;
}

} // namespace zenta
