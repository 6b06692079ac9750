#pragma once

#include <QString>

namespace zenta {

// The text preceded by as many "0" as it lacks to reach `largura`; a longer text unchanged.
QString completaZerosEsquerda(const QString& texto, qsizetype largura);

// The box string: the text one cycle works on, whatever line it came from. Positions from 1:
// 1-9 product code, 10-19 pre-label number, 20 temperature indicator, 21 line type, 22 not
// used, 23-24 pieces, 25 "%", from 26 the gross weight in grams followed by "g". Fields are
// taken by position as the original took them: a short text gives short or empty fields.
struct StringCaixa {
    QString codigoProduto;     // 1-9
    QString numeroPreEtiqueta; // 10-19
    QString temperatura;       // 20
    QString tipoLinha;         // 21
    QString pecas;             // 23-24 (22-24 as sent; 22 is not used)
    QString pesoGramas;        // 26 to the end, without the final "g"

    static StringCaixa parse(const QString& texto);

    // Builds a box string: product and pre-label zero-padded to 9 and 10 characters,
    // the temperature and line-type indicators, the three piece characters, "%", the
    // weight in grams and "g".
    static QString monta(const QString& codigoProduto, const QString& numeroPreEtiqueta,
                         const QString& temperatura, const QString& tipoLinha,
                         const QString& pecas3, const QString& pesoGramas);
};

// An Aplipack conveyor message. Positions from 1: 3-9 the alphanumeric pre-label code, 11-16
// the product code, 17-19 the pieces, 21-25 the weight in kilograms with a decimal point.
struct MensagemAplipack {
    QString codigoPreEtiqueta;
    QString codigoProduto;
    QString pecas;
    QString pesoKg;

    static MensagemAplipack parse(const QString& texto);
};

} // namespace zenta
