/*
 * Cuts the character stream of a scale into frames and decodes a frame into a weight and a stable
 * flag. `geraStringLeitura` collects incoming text and returns a frame once it is whole, without
 * decoding it; `processarString` decodes one and leaves the result in `FPeso`, `FPesoEstavel` and
 * `FStringProcessada`. Decoding depends on the settings: a weighing sequence number may come
 * first, then either protocol 2 or a weight at a fixed position. The previous weight and the
 * repeat counters link one frame to the next, so frames must be passed in the order they arrived.
 */
#include "peripherals/Balanca.h"

#include "peripherals/Rotinas.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace zenta::peripherals {

namespace {

QString semCrLf(const QString& s) {
    QString t = s;
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    return t;
}

// Substring by a 1-based start and a count; a start before the text counts from its first
// character, a start past the end or a count below 1 gives an empty text.
QString copia(const QString& s, qsizetype inicio, qsizetype quantidade) {
    if (inicio < 1)
        inicio = 1;
    if (quantidade <= 0 || inicio > s.size())
        return {};
    return s.mid(inicio - 1, quantidade);
}

// Removes one occurrence only; callers rely on a second one staying behind to detect a malformed
// text.
void removePrimeiro(QString& s, QChar c) {
    const qsizetype i = s.indexOf(c);
    if (i >= 0)
        s.remove(i, 1);
}

// Counters that run for months on a busy line saturate instead of wrapping.
void incrementa(int& contador) {
    if (contador < std::numeric_limits<int>::max())
        ++contador;
}

// Positions and sizes are kept in 16 bits; plain narrowing could turn a large position into a
// negative one.
qint16 saturado16(qsizetype v) {
    if (v > std::numeric_limits<qint16>::max())
        return std::numeric_limits<qint16>::max();
    if (v < std::numeric_limits<qint16>::min())
        return std::numeric_limits<qint16>::min();
    return static_cast<qint16>(v);
}

// Parses a decimal number written with "." as separator: optional blanks around it, an
// optional sign when allowed, digits with at most one ".", an optional exponent. Nothing else.
std::optional<double> numero(const QString& texto, bool aceitaSinalEExpoente) {
    qsizetype i = 0;
    qsizetype fim = texto.size();
    while (i < fim && texto.at(i) == QLatin1Char(' '))
        ++i;
    while (fim > i && texto.at(fim - 1) == QLatin1Char(' '))
        --fim;
    // An ASCII copy for `from_chars`, which ignores the locale. The sign is kept apart because
    // `from_chars` does not accept a leading "+".
    std::string s;
    s.reserve(static_cast<std::size_t>(fim - i));
    bool negativo = false;
    if (aceitaSinalEExpoente && i < fim &&
        (texto.at(i) == QLatin1Char('-') || texto.at(i) == QLatin1Char('+'))) {
        negativo = texto.at(i) == QLatin1Char('-');
        ++i;
    }
    int digitos = 0;
    bool ponto = false;
    for (; i < fim; ++i) {
        const char16_t c = texto.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
            ++digitos;
        } else if (c == u'.' && !ponto) {
            ponto = true;
        } else {
            break;
        }
        s.push_back(static_cast<char>(c));
    }
    if (digitos == 0)
        return std::nullopt;
    if (i < fim && aceitaSinalEExpoente &&
        (texto.at(i) == QLatin1Char('e') || texto.at(i) == QLatin1Char('E'))) {
        s.push_back('e');
        ++i;
        if (i < fim && (texto.at(i) == QLatin1Char('-') || texto.at(i) == QLatin1Char('+')))
            s.push_back(static_cast<char>(texto.at(i++).unicode()));
        int digitosExpoente = 0;
        for (; i < fim && texto.at(i) >= QLatin1Char('0') && texto.at(i) <= QLatin1Char('9'); ++i) {
            s.push_back(static_cast<char>(texto.at(i).unicode()));
            ++digitosExpoente;
        }
        if (digitosExpoente == 0)
            return std::nullopt;
    }
    // Anything left over, such as a blank between digits or a second ".", rejects the whole text
    // instead of giving a partial number.
    if (i != fim)
        return std::nullopt;
    double valor = 0;
    const auto [fimLido, erro] = std::from_chars(s.data(), s.data() + s.size(), valor);
    if (erro != std::errc() || fimLido != s.data() + s.size() || !std::isfinite(valor))
        return std::nullopt;
    return negativo ? -valor : valor;
}

// Shared by the weight and the sequence fields: after dropping the first "," and the first
// ".", only digits, blanks and at most one more "." may remain.
std::optional<double> campoNumerico(QString f) {
    // "1.234,50" becomes "123450": the separators carry no scale here, and `ExtrairPeso` applies
    // the decimals through `FatorDecimais`.
    removePrimeiro(f, QLatin1Char(','));
    removePrimeiro(f, QLatin1Char('.'));
    QString g = f;
    removePrimeiro(g, QLatin1Char('.'));
    g.remove(QLatin1Char(' '));
    if (SomenteNumeros(f) != g)
        return std::nullopt;
    return numero(f, false);
}

} // namespace

// Tells from the settings alone whether a stable flag can be expected. The cases follow the rules
// by which `processar` and `ExtrairPesoProtocolo` set that flag, so a change there needs a
// matching look here.
bool TBalanca::InformaEstabilidade() const {
    if (FUtilizaProtocoloPrt1 || FFormaEnvioPeso == 1)
        return true;
    const bool contaLeituras = FUtilizaEstabilizacaoBalanca == 0 && FQuantidadeVerificacoesPeso > 0;
    if (FProtocoloCapturaPeso == 2)
        return FUtilizaEstabilizacaoBalanca != 0 || contaLeituras;
    if (FUtilizaEstabilizacaoBalanca == 1)
        return FPosicaoCaracterEstabilizacao > 0 && !FCaracterPesoEstavel.isEmpty();
    return contaLeituras;
}

// Fallback for a frame that is refused: weight and flag return to the last saved pair, and the
// counters stay as they are.
void TBalanca::mantemAnterior() {
    FPeso = FPesoAnterior;
    FPesoEstavel = FPesoEstavelAnterior;
}

// The count of 0 is needed because `copia` would turn a position below 1 into the first character.
// The position is counted in the frame with any CR and LF still in it, while the weight is located
// after they are removed.
QString TBalanca::LerCaracterEstabilizacao(const QString& frame) const {
    return copia(frame, FPosicaoCaracterEstabilizacao, FPosicaoCaracterEstabilizacao > 0 ? 1 : 0);
}

// Single precision, as the scale drivers always computed it; a factor that under- or
// overflows is a decoding failure.
std::optional<double> TBalanca::FatorDecimais() const {
    // 3 decimals give a factor of 1000, so a field of 12345 weighs 12.345; a negative setting
    // gives a factor below 1 and multiplies the weight. The tests in the loops stop early once the
    // factor is infinite or zero, so an absurd setting does not cost thousands of turns.
    float fator = 1.0f;
    for (int i = 0; i < FCasasDecimaisPeso && std::isfinite(fator); ++i)
        fator *= 10.0f;
    for (int i = 0; i > FCasasDecimaisPeso && fator != 0.0f; --i)
        fator /= 10.0f;
    if (!std::isfinite(fator) || fator == 0.0f)
        return std::nullopt;
    return static_cast<double>(fator);
}

std::optional<double> TBalanca::ExtrairPeso(const QString& frame) const {
    const QString t = semCrLf(frame);
    const std::optional<double> valor = campoNumerico(copia(t, FPosicaoInicioPeso, FTamanhoPeso));
    // An unreadable field is not a failure: the last weight is returned and `processar` counts it
    // as a repeat. Only an unusable factor or quotient gives an empty result.
    if (!valor)
        return FPesoAnterior;
    const std::optional<double> fator = FatorDecimais();
    if (!fator)
        return std::nullopt;
    const double peso = *valor / *fator;
    if (!std::isfinite(peso))
        return std::nullopt;
    return peso;
}

// Also finds where the weight begins, so it must run before `ExtrairPeso`. With the indicator at
// position 1, "12 00345" has its blank at index 2: the size becomes 3, the weight starts at 4 and
// the sequence is 12. Without a blank the size is 0, the field is empty and the previous sequence
// is returned.
double TBalanca::ExtrairSequenciaPesagem(const QString& frame) {
    const QString t = semCrLf(frame);
    const QString cauda = copia(t, FPosicaoInicioIndicadorPesagem, t.size());
    FTamanhoIndicadorPesagem = saturado16(cauda.indexOf(QLatin1Char(' ')) + 1);
    FPosicaoInicioPeso =
        saturado16(qsizetype{FPosicaoInicioIndicadorPesagem} + qsizetype{FTamanhoIndicadorPesagem});
    const std::optional<double> q =
        campoNumerico(copia(t, FPosicaoInicioIndicadorPesagem, FTamanhoIndicadorPesagem));
    return q ? *q : vSeqPesagemAnterior;
}

// Reads the weight and sets the stable flag from the first character: a digit or "-" means stable.
// "[U12.5]" loses its brackets and its "U" and gives 12.5, not stable.
double TBalanca::ExtrairPesoProtocolo(const QString& frame) {
    QString t = semCrLf(frame);
    removePrimeiro(t, QLatin1Char('['));
    removePrimeiro(t, QLatin1Char(']'));
    const QChar primeiro = t.isEmpty() ? QChar() : t.at(0);
    FPesoEstavel = primeiro == QLatin1Char('-') ||
                   (primeiro >= QLatin1Char('0') && primeiro <= QLatin1Char('9'));
    if (primeiro == QLatin1Char('U'))
        t.remove(0, 1);
    const std::optional<double> x = numero(t, true);
    if (!x)
        return FPesoAnterior;
    if (*x == FPesoAnterior)
        incrementa(QuantidadeVezesPesoVerificado);
    else
        QuantidadeVezesPesoVerificado = 0;
    // With `FUtilizaEstabilizacaoBalanca` at 0 the first character is not enough: the weight must
    // also have repeated often enough, and with no verifications set it is never stable.
    if (FUtilizaEstabilizacaoBalanca == 0 &&
        QuantidadeVezesPesoVerificado < FQuantidadeVerificacoesPeso)
        FPesoEstavel = false;
    if (FQuantidadeVerificacoesPeso == 0 && FUtilizaEstabilizacaoBalanca == 0)
        FPesoEstavel = false;
    // `FPeso` still holds the weight from before this frame, because the caller assigns the new
    // one after the return. `confirmaProtocolo2` needs that older value to go back to.
    FPesoAnterior = FPeso;
    return *x;
}

// Protocol-2 frames carry one pair of brackets, one ".", and a "U" only in front.
bool TBalanca::triagemProtocolo2(QString u) const {
    removePrimeiro(u, QLatin1Char('['));
    removePrimeiro(u, QLatin1Char(']'));
    if (u.contains(QLatin1Char('[')) || u.contains(QLatin1Char(']')))
        return false;
    removePrimeiro(u, QLatin1Char('.'));
    if (u.contains(QLatin1Char('.')))
        return false;
    // The brackets are already gone, so the "U" of "[U12.5]" is at index 0 and passes.
    if (u.indexOf(QLatin1Char('U')) >= 1)
        return false;
    removePrimeiro(u, QLatin1Char('U'));
    return !u.contains(QLatin1Char('U'));
}

// A protocol-2 weight is reported once it has arrived three times in a row.
void TBalanca::confirmaProtocolo2() {
    // From 0, the first 12.5 sets the counter to 0, the second to 1 and the third to 2, which
    // reports it. Until then `FPeso` is put back to 0 after each frame, and only
    // `FPesoAnteriorChecagem` remembers the candidate.
    if (FPeso == FPesoAnteriorChecagem)
        incrementa(QuantidadeChecagemPeso);
    else
        QuantidadeChecagemPeso = 0;
    FPesoAnteriorChecagem = FPeso;
    if (QuantidadeChecagemPeso >= 2) {
        FStringProcessada = true;
    } else {
        FPeso = FPesoAnterior;
        FPesoEstavelAnterior = FPesoEstavel;
        FStringProcessada = false;
    }
}

void TBalanca::processar(QString s) {
    FStringProcessada = false;

    // With a size set, a shorter frame is refused and a longer one cut; 0 or less accepts any
    // length.
    if (FTamanhoBuffer > 0) {
        if (s.size() < FTamanhoBuffer) {
            mantemAnterior();
            return;
        }
        s.truncate(FTamanhoBuffer);
    }

    if (FFormaEnvioPeso == 1) {
        // Comes before the weight is read, since it moves `FPosicaoInicioPeso` to match this
        // frame.
        const double q = ExtrairSequenciaPesagem(s);
        if (q != vSeqPesagemAnterior) {
            // A new weighing: its first frame reports an empty scale.
            FPesoAnterior = FPeso;
            FPesoEstavel = true;
            FPeso = 0;
            QuantidadeVezesPesoVerificado = 0;
            FStringProcessada = true;
            vSeqPesagemAnterior = q;
            return;
        }
    }

    const bool protocolo2 = FProtocoloCapturaPeso == 2;
    if (protocolo2) {
        if (!triagemProtocolo2(s)) {
            mantemAnterior();
            return;
        }
        FStringProcessada = true;
        // `confirmaProtocolo2` compares the new `FPeso` and may take it back, so it must follow
        // this assignment. It also has the last word on `FStringProcessada`.
        FPeso = ExtrairPesoProtocolo(s);
        confirmaProtocolo2();
        return;
    }

    const std::optional<double> peso = ExtrairPeso(s);
    if (!peso) {
        mantemAnterior();
        return;
    }
    // The comparison needs `FPesoAnterior` from the last frame, so that field is updated only at
    // the end. With 3 verifications, a new weight needs four equal frames: the first sets the
    // counter to 0 and the next three raise it to 3.
    FPeso = *peso;
    if (FPeso == FPesoAnterior)
        incrementa(QuantidadeVezesPesoVerificado);
    else
        QuantidadeVezesPesoVerificado = 0;

    bool estavel = false;
    if (FFormaEnvioPeso == 1)
        estavel = true;
    else if (FUtilizaEstabilizacaoBalanca == 1)
        estavel = LerCaracterEstabilizacao(s) == FCaracterPesoEstavel;
    else if (FUtilizaEstabilizacaoBalanca == 0)
        estavel = QuantidadeVezesPesoVerificado >= FQuantidadeVerificacoesPeso;
    // With no verifications, 0 >= 0 would call every frame stable.
    if (FQuantidadeVerificacoesPeso == 0 && FUtilizaEstabilizacaoBalanca == 0)
        estavel = false;
    // Stands last so that it overrides all the rules above.
    if (FUtilizaProtocoloPrt1)
        estavel = true;

    FPesoEstavel = estavel;
    FPesoAnterior = FPeso;
    FPesoEstavelAnterior = FPesoEstavel;
    FStringProcessada = true;
}

// An exception leaving a noexcept function would end the program, so a failure while decoding,
// such as lack of memory, falls back to the last saved weight.
void TBalanca::processarString(const QString& stringBalanca) noexcept {
    try {
        processar(stringBalanca);
    } catch (...) {
        mantemAnterior();
    }
}

// Forgets partial input and repeat counts but keeps the last weight and sequence number, so frames
// after it are still compared with them.
void TBalanca::iniciaPesagem() noexcept {
    FStringSerial.clear();
    QuantidadeVezesPesoVerificado = 0;
    QuantidadeChecagemPeso = 0;
}

// Returns at most one frame per call, without its start character; an empty text means none is
// complete yet. What follows the frame stays in the buffer for the next call.
QString TBalanca::geraStringLeitura(const QString& str) noexcept {
    try {
        const qsizetype n = FTamanhoBuffer > 0 ? FTamanhoBuffer : kTamanhoQuadroPadrao;
        FStringSerial.append(str);
        if (FStringSerial.size() < n)
            return {};
        QString resultado;
        qsizetype p = -1; // 0-based
        for (qsizetype i = 0; i < FStringSerial.size(); ++i) {
            if (FStringSerial.at(i).unicode() == FCaracterInicioString) {
                p = i;
                break;
            }
        }
        if (p >= 0) {
            // With n = 5 and "*" as the start character, "ab*12345*6" has p = 2 and 7 characters
            // after it: "12345" is returned and "*6" remains.
            if (FStringSerial.size() - p - 1 >= n) {
                resultado = FStringSerial.mid(p + 1, n);
                FStringSerial.remove(0, p + 1 + n);
            } else {
                // Drops only the noise before the start character, which must stay so that the
                // next call can find the frame again.
                FStringSerial.remove(0, p);
            }
        }
        // Without this limit, a line that never sends the start character would grow the buffer
        // forever; the newest characters are the ones kept.
        if (FStringSerial.size() > kLimiteStringSerial)
            FStringSerial = FStringSerial.right(kLimiteStringSerial);
        return resultado;
    } catch (...) {
        FStringSerial.clear();
        return {};
    }
}

} // namespace zenta::peripherals
