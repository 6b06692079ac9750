// Fuzz targets for the box string and the Aplipack message.

#include "PeripheralsFuzz.h"

#include "station/caixa/StringCaixa.h"

namespace zenta::fuzz {

namespace {

// Built digit by digit, so leading zeros stay and the result may be empty.
QString digitos(std::mt19937_64& rng, int maximo) {
    QString s;
    for (int i = uniform(rng, 0, maximo); i > 0; --i)
        s += QChar(u'0' + uniform(rng, 0, 9));
    return s;
}

QString texto(std::mt19937_64& rng, int maximo) {
    return QString::fromLatin1(randomBytes(rng, maximo));
}

// Checks only the upper bound: text cut short may leave a field short or empty.
void campoCabe(const QString& campo, qsizetype tamanho, const char* oque) {
    require(campo.size() <= tamanho, oque);
}

} // namespace

// A box string built from its fields gives the fields back; any other text gives fields no
// longer than their positions allow.
void stringCaixa(std::mt19937_64& rng) {
    // Anything from no digits to the full field width, so the padding of short codes is tried as
    // well.
    const QString produto = digitos(rng, 9);
    const QString preEtiqueta = digitos(rng, 10);
    const QString temperatura = QString(QChar(u'A' + uniform(rng, 0, 25)));
    const QString tipoLinha = QString(QChar(u'0' + uniform(rng, 0, 9)));
    // Three digits, while the check further down expects only the last two back: 507 must come
    // back as 07.
    const QString pecas = digitos(rng, 0) + QChar(u'0' + uniform(rng, 0, 9)) +
                          QChar(u'0' + uniform(rng, 0, 9)) + QChar(u'0' + uniform(rng, 0, 9));
    // One weight in four has a fractional part, and the digits before it may be missing, leaving
    // just ".5".
    const QString peso =
        digitos(rng, 7) + (uniform(rng, 0, 3) == 0 ? QStringLiteral(".5") : QString());
    QString caixa = StringCaixa::monta(produto, preEtiqueta, temperatura, tipoLinha, pecas, peso);

    // Three inputs in four check the round trip; the rest go on to the size checks.
    if (uniform(rng, 0, 3) != 0) {
        const StringCaixa s = StringCaixa::parse(caixa);
        // Both codes are compared with their widened form and not with the digits drawn, since
        // parse() returns the full-width field.
        require(s.codigoProduto == completaZerosEsquerda(produto, 9), "product code");
        require(s.numeroPreEtiqueta == completaZerosEsquerda(preEtiqueta, 10), "pre-label");
        require(s.temperatura == temperatura && s.tipoLinha == tipoLinha, "indicators");
        require(s.pecas == pecas.right(2), "pieces");
        require(s.pesoGramas == peso, "weight");
        return;
    }
    const QString qualquer =
        uniform(rng, 0, 1) ? QString::fromLatin1(mutate(rng, caixa.toLatin1())) : texto(rng, 80);
    const StringCaixa s = StringCaixa::parse(qualquer);
    campoCabe(s.codigoProduto, 9, "product code size");
    campoCabe(s.numeroPreEtiqueta, 10, "pre-label size");
    campoCabe(s.temperatura, 1, "temperature size");
    campoCabe(s.tipoLinha, 1, "line type size");
    campoCabe(s.pecas, 2, "pieces size");
    // The weight has no fixed width and may be as long as what follows the first 25 characters: 30
    // characters allow 5. For shorter text the difference is negative, and without the clamp even
    // an empty weight would fail.
    require(s.pesoGramas.size() <= std::max<qsizetype>(0, qualquer.size() - 25), "weight size");
}

// Builds a message of 2 + 7 + 1 + 6 + 3 + 1 + 5 = 25 characters. Two times in three it must parse
// back to its fields unchanged; otherwise it is mutated and only the field sizes are checked.
void mensagemAplipack(std::mt19937_64& rng) {
    // The code is arbitrary Latin-1 text and may itself contain C or X, so the fields can be
    // recovered only by position and not by looking for those letters.
    const QString codigo = texto(rng, 7).leftJustified(7, QLatin1Char(' '), true);
    const QString produto = digitos(rng, 6).rightJustified(6, QLatin1Char('0'));
    const QString pecas = digitos(rng, 3).rightJustified(3, QLatin1Char('0'));
    // Two digits on each side of the point, padded with zeros: 7 and 5 give 07.05, which fills the
    // 5 characters of the field.
    const QString peso = QStringLiteral("%1.%2")
                             .arg(uniform(rng, 0, 99), 2, 10, QLatin1Char('0'))
                             .arg(uniform(rng, 0, 99), 2, 10, QLatin1Char('0'));
    const QString mensagem = QStringLiteral("AB") + codigo + QLatin1Char('C') + produto + pecas +
                             QLatin1Char('X') + peso;
    if (uniform(rng, 0, 2) != 0) {
        const MensagemAplipack m = MensagemAplipack::parse(mensagem);
        require(m.codigoPreEtiqueta == codigo && m.codigoProduto == produto && m.pecas == pecas &&
                    m.pesoKg == peso,
                "Aplipack fields");
        return;
    }
    const MensagemAplipack m =
        MensagemAplipack::parse(QString::fromLatin1(mutate(rng, mensagem.toLatin1())));
    campoCabe(m.codigoPreEtiqueta, 7, "code size");
    campoCabe(m.codigoProduto, 6, "product size");
    campoCabe(m.pecas, 3, "pieces size");
    campoCabe(m.pesoKg, 5, "weight size");
}

} // namespace zenta::fuzz
