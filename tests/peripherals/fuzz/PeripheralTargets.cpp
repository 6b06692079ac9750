/*
 * Fuzzes the scale decoder and the packet framer and builds the table of targets that the driver
 * runs. Small generators produce decoder settings, frame formats and frames that are well formed,
 * mutated or plain noise. The targets judge the result in three ways: by invariants that hold for
 * any input, by comparing a decoded weight with the one written into the frame, and by comparing
 * packets with a simple model of the framing rules. A broken rule ends in require(), which aborts
 * with the replay command.
 */
#include "PeripheralsFuzz.h"

#include "peripherals/Balanca.h"
#include "peripherals/PacketFramer.h"
#include "sim/ScaleFrames.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zenta::fuzz {

namespace {

using peripherals::PacketFramer;
using peripherals::TBalanca;
using sim::ScaleFrameFormat;
using sim::ScaleLayout;

// About one call in 31 ignores lo and hi and returns 32767 or -32768. The other calls narrow to
// qint16, so lo and hi must fit in it.
qint16 smallInt(std::mt19937_64& rng, int lo, int hi) {
    // Now and then a value from the ends of the field's range.
    if (uniform(rng, 0, 30) == 0)
        return uniform(rng, 0, 1) ? std::numeric_limits<qint16>::max()
                                  : std::numeric_limits<qint16>::min();
    return static_cast<qint16>(uniform(rng, lo, hi));
}

// The ranges reach a little past zero on the low side, so that negative positions, sizes and
// counts are tried along with ordinary ones.
void randomSettings(std::mt19937_64& rng, TBalanca& b) {
    b.setPosicaoCaracterEstabilizacao(smallInt(rng, -2, 14));
    b.setCaracterPesoEstavel(QString::fromLatin1(randomBytes(rng, 1)));
    b.setPosicaoInicioPeso(smallInt(rng, -2, 14));
    b.setTamanhoPeso(smallInt(rng, -2, 14));
    b.setCasasDecimaisPeso(smallInt(rng, -3, 12));
    b.setUtilizaEstabilizacaoBalanca(smallInt(rng, -1, 2));
    b.setQuantidadeVerificacoesPeso(smallInt(rng, -1, 5));
    b.setUtilizaProtocoloPrt1(uniform(rng, 0, 3) == 0);
    b.setProtocoloCapturaPeso(uniform(rng, 0, 2) == 0 ? 2 : smallInt(rng, -1, 3));
    // Two times in three the size is 0, which makes decoderChaos expect frames of 25 characters.
    b.setTamanhoBuffer(uniform(rng, 0, 2) == 0 ? smallInt(rng, -2, 40) : 0);
    b.setFormaEnvioPeso(uniform(rng, 0, 3) == 0 ? 1 : smallInt(rng, -1, 2));
    b.setPosicaoInicioIndicadorPesagem(smallInt(rng, -1, 6));
    // Three times in four this is 2, the byte that decoderChaos puts before about half of its
    // frames; otherwise -1 to 256 reaches one past each end of a byte.
    b.setCaracterInicioString(uniform(rng, 0, 3) ? 2 : uniform(rng, -1, 256));
}

ScaleFrameFormat randomFormat(std::mt19937_64& rng) {
    ScaleFrameFormat f;
    f.layout = static_cast<ScaleLayout>(uniform(rng, 0, 2));
    f.width = uniform(rng, 1, 10);
    f.decimals = uniform(rng, 0, 6);
    f.decimalPoint = uniform(rng, 0, 1) == 1;
    return f;
}

// The weight is a whole number over a power of ten: 12345 over 10^2 gives 123.45. It is drawn
// without regard to f.width, so it may need more digits than the field has.
QByteArray validBody(std::mt19937_64& rng, const ScaleFrameFormat& f) {
    const double weight = uniform(rng, -1000, 1000000) / std::pow(10.0, uniform(rng, 0, 4));
    return sim::scaleFrameBody(f, weight, uniform(rng, 0, 1) == 1, uniform(rng, 0, 30));
}

// A quarter of the frames are left as built, a quarter are noise and half are mutated.
QByteArray anyFrame(std::mt19937_64& rng) {
    switch (uniform(rng, 0, 3)) {
    case 0:
        return validBody(rng, randomFormat(rng));
    case 1:
        return randomBytes(rng, 40);
    default:
        return mutate(rng, validBody(rng, randomFormat(rng)));
    }
}

// Any settings, any frames: never a fault, always a finite weight, and the TCP reassembly
// returns whole frames and keeps its buffer bounded.
void decoderChaos(std::mt19937_64& rng) {
    TBalanca b;
    randomSettings(rng, b);
    QByteArray stream;
    const int frames = uniform(rng, 1, 8);
    for (int i = 0; i < frames; ++i) {
        const QByteArray frame = anyFrame(rng);
        // The same decoder takes frame after frame, so state left by a bad one is carried into the
        // next; the weight is therefore checked each time.
        b.processarString(QString::fromLatin1(frame));
        require(std::isfinite(b.Peso()), "weight is not finite");
        if (uniform(rng, 0, 1))
            stream += '\x02';
        stream += frame;
    }
    const qsizetype n = b.TamanhoBuffer() > 0 ? b.TamanhoBuffer() : 25;
    for (qsizetype i = 0; i < stream.size();) {
        // A length of 0 is allowed and stands for a read that brought nothing. mid() cuts the last
        // piece at the end of the stream.
        const qsizetype len = uniform(rng, 0, 30);
        const QString frame = b.geraStringLeitura(QString::fromLatin1(stream.mid(i, len)));
        i += len;
        require(frame.isEmpty() || frame.size() == n, "reassembled frame of the wrong length");
        // The cap grows with the frame size, since a buffer waiting for the last character of a
        // frame holds n - 1: 25 gives a cap of 200, 32767 gives 32766.
        require(b.StringSerialPendente().size() <= std::max<qsizetype>(200, n - 1),
                "reassembly buffer above its cap");
        if (!frame.isEmpty()) {
            b.processarString(frame);
            require(std::isfinite(b.Peso()), "weight is not finite");
        }
    }
}

// A well-formed fixed-position frame decodes to exactly the weight the simulated scale
// wrote, with its stability, whatever came before it.
void decoderFixedOracle(std::mt19937_64& rng) {
    ScaleFrameFormat f = randomFormat(rng);
    f.layout = ScaleLayout::Fixed;
    TBalanca b;
    sim::configureDecoder(f, b);
    // Up to four arbitrary frames come first, so the check also covers state they leave behind.
    for (int i = uniform(rng, 0, 4); i > 0; --i)
        b.processarString(QString::fromLatin1(anyFrame(rng)));
    // The decimal point takes one place of the width. Width 6 with a point leaves 5 digits, so
    // units runs from 0 to 99999, and with 2 decimals the largest weight is 999.99. Width 1 with a
    // point leaves no digit and units is 0.
    const int intDigits = std::max(0, f.width - (f.decimalPoint ? 1 : 0));
    const double limit = std::pow(10.0, std::min(intDigits, 12));
    const auto units = static_cast<qint64>(std::uniform_real_distribution<double>(0, limit)(rng));
    const double scale = std::pow(10.0, f.decimals);
    const bool stable = uniform(rng, 0, 1) == 1;
    const QByteArray body = sim::scaleFrameBody(f, static_cast<double>(units) / scale, stable, 0);
    if (body.size() != 1 + f.width)
        return; // did not fit the field
    b.processarString(QString::fromLatin1(body));
    require(b.StringProcessada(), "valid frame not processed");
    // No tolerance: the decoder must reach the very double that this division gives.
    require(b.Peso() == static_cast<double>(units) / scale, "valid frame decoded wrongly");
    require(b.PesoEstavel() == stable, "valid frame with the wrong stability");
}

// Straightforward model of the framing rules over the whole stream at once.
QStringList referencePackets(const QString& s, const QString& start, const QString& stop) {
    QStringList out;
    qsizetype pos = 0;
    for (;;) {
        qsizetype body = pos;
        if (!start.isEmpty()) {
            const qsizetype i = s.indexOf(start, pos);
            if (i < 0)
                break;
            body = i + start.size();
        }
        const qsizetype e = s.indexOf(stop, body);
        // The limit counts the body and the stop string but not the start string.
        if (e >= 0 && e + stop.size() - body <= PacketFramer::kLimitePacote) {
            out.append(s.mid(body, e - body));
            pos = e + stop.size();
        } else if (s.size() - body >= PacketFramer::kLimitePacote) {
            // Exactly the limit is skipped, counted from the start of the body, and the search
            // resumes there; a start string inside the skipped part is not seen. A stop string
            // found too far away ends up here too, since the stream then reaches at least to the
            // limit.
            pos = body + PacketFramer::kLimitePacote; // dropped unfinished
        } else {
            // What remains is still shorter than the limit, so it is a packet waiting for more
            // data and not yet a dropped one.
            break;
        }
    }
    return out;
}

QByteArray delimiter(std::mt19937_64& rng, bool allowEmpty) {
    switch (uniform(rng, allowEmpty ? 0 : 1, 4)) {
    case 0:
        return {};
    case 1:
        return "\x02";
    case 2:
        return "\r";
    case 3:
        return "\r\n";
    default:
        // A mutation can cut "ab" down to nothing, so the result may be empty even when allowEmpty
        // is false. Callers have to look at the value itself.
        return mutate(rng, QByteArray("ab")).left(3);
    }
}

// Feeds one stream to a framer in random pieces and to another in a single call, and requires the
// same packets from both and from referencePackets.
void framer(std::mt19937_64& rng) {
    const QByteArray start = delimiter(rng, true);
    QByteArray stop = delimiter(rng, uniform(rng, 0, 5) == 0);
    QByteArray stream;
    for (int i = uniform(rng, 1, 10); i > 0; --i) {
        switch (uniform(rng, 0, 15)) {
        case 0:
        case 1:
        case 2:
            stream += randomBytes(rng, 30);
            break;
        case 3:
            // Around the size at which an unfinished packet is dropped.
            stream += QByteArray(uniform(rng, 1000, 1100), 'x');
            break;
        default:
            stream += start + mutate(rng, QByteArray("S012345")) + stop;
        }
    }
    PacketFramer whole;
    whole.setStartString(QString::fromLatin1(start));
    whole.setStopString(QString::fromLatin1(stop));
    PacketFramer pieces;
    pieces.setStartString(QString::fromLatin1(start));
    pieces.setStopString(QString::fromLatin1(stop));

    QStringList got;
    int chunks = 0;
    for (qsizetype i = 0; i < stream.size();) {
        const qsizetype len = uniform(rng, 1, 64);
        // sliced() doesn't clamp its length as mid() does, so the last piece is shortened by hand.
        got += pieces.feed(QByteArrayView(stream).sliced(i, std::min(len, stream.size() - i)));
        i += len;
        ++chunks;
        // At the limit an unfinished packet is dropped, so at most one byte less may be waiting.
        // The start string counts on its own in case it is longer than that.
        require(pieces.pending() <=
                    std::max<qsizetype>(PacketFramer::kLimitePacote - 1, start.size()),
                "framer holds more than a packet");
    }
    // Without a stop string the packets are the chunks themselves, so they do depend on the split,
    // and the comparisons below don't apply.
    if (stop.isEmpty()) {
        require(got.size() == chunks && got.join(QString()) == QString::fromLatin1(stream),
                "without a stop string every chunk is one packet");
        return;
    }
    const QStringList all = whole.feed(stream);
    require(all == got, "packets depend on how the stream was split");
    require(all == referencePackets(QString::fromLatin1(stream), QString::fromLatin1(start),
                                    QString::fromLatin1(stop)),
            "packets differ from the framing rules");
}

} // namespace

// The name is what --target matches, and it is hashed into the input seeds, so renaming a target
// changes its inputs. The order of the entries only sets the order of the run.
std::vector<Target> peripheralTargets() {
    return {
        {"decoder", decoderChaos},  {"oracle", decoderFixedOracle}, {"framer", framer},
        {"boxstring", stringCaixa}, {"aplipack", mensagemAplipack},
    };
}

} // namespace zenta::fuzz
