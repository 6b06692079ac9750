/*
 * Builds the byte frames a simulated scale sends and sets up a decoder to match them. A frame is a
 * body in one of three layouts between the format's start and stop bytes. The generator walks a
 * scenario, sending the unstable and then the stable frames of one weight before moving to the
 * next. Frame building and decoder setup switch on the same layout, so a change to one must be
 * mirrored in the other.
 */
#include "sim/ScaleFrames.h"

#include "peripherals/Balanca.h"

#include <QString>
#include <cmath>
#include <utility>

namespace zenta::sim {

namespace {

// Zero-padded to the format's width, which counts the sign and the point: -1.5 with one decimal,
// no point and width 6 gives "-00015". A longer number is not cut, so the field then outgrows the
// width.
QByteArray weightField(const ScaleFrameFormat& f, double weight) {
    const double scaled = std::round(std::fabs(weight) * std::pow(10.0, f.decimals));
    QByteArray digits = QByteArray::number(static_cast<qint64>(scaled));
    if (f.decimalPoint && f.decimals > 0) {
        // Leaves at least one digit before the point: 0.05 with two decimals scales to "5",
        // becomes "005", then "0.05".
        if (digits.size() <= f.decimals)
            digits = QByteArray(f.decimals + 1 - digits.size(), '0') + digits;
        digits.insert(digits.size() - f.decimals, '.');
    }
    const QByteArray sign = weight < 0 ? QByteArray("-") : QByteArray();
    const qsizetype pad = f.width - digits.size() - sign.size();
    return sign + (pad > 0 ? QByteArray(pad, '0') : QByteArray()) + digits;
}

} // namespace

QByteArray scaleFrameBody(const ScaleFrameFormat& f, double weight, bool stable, int sequence) {
    switch (f.layout) {
    case ScaleLayout::Fixed:
        return (stable ? f.stableChar : f.unstableChar) + weightField(f, weight);
    case ScaleLayout::Sequence:
        return QByteArray::number(sequence) + ' ' + weightField(f, weight);
    case ScaleLayout::Protocol2:
        // Width and decimalPoint play no part here: an unstable 12.5 with two decimals gives "[U
        // 12.50]".
        return '[' + QByteArray(stable ? "" : "U ") + QByteArray::number(weight, 'f', f.decimals) +
               ']';
    }
    return {};
}

QByteArray scaleFrame(const ScaleFrameFormat& f, double weight, bool stable, int sequence) {
    return f.start + scaleFrameBody(f, weight, stable, sequence) + f.stop;
}

QByteArray readerFrame(const QByteArray& code, const QByteArray& start, const QByteArray& stop) {
    return start + code + stop;
}

void configureDecoder(const ScaleFrameFormat& f, peripherals::TBalanca& d, bool tcp) {
    d.setCasasDecimaisPeso(static_cast<qint16>(f.decimals));
    d.setTamanhoPeso(static_cast<qint16>(f.width));
    // Only the first start byte reaches the decoder; the unsigned cast keeps bytes above 127 from
    // turning negative.
    d.setCaracterInicioString(f.start.isEmpty() ? 0 : static_cast<unsigned char>(f.start.at(0)));
    switch (f.layout) {
    case ScaleLayout::Fixed:
        // Positions count from 1 in the body: the stability character, then the weight.
        d.setPosicaoCaracterEstabilizacao(1);
        d.setCaracterPesoEstavel(QString(QLatin1Char(f.stableChar)));
        d.setPosicaoInicioPeso(2);
        d.setUtilizaEstabilizacaoBalanca(1);
        if (tcp)
            d.setTamanhoBuffer(static_cast<qint16>(1 + f.width));
        break;
    case ScaleLayout::Sequence:
        d.setFormaEnvioPeso(1);
        d.setUtilizaEstabilizacaoBalanca(1);
        d.setPosicaoInicioIndicadorPesagem(1);
        break;
    case ScaleLayout::Protocol2:
        d.setProtocoloCapturaPeso(2);
        d.setUtilizaEstabilizacaoBalanca(1);
        break;
    }
}

ScaleFrameGenerator::ScaleFrameGenerator(ScaleFrameFormat format, ScaleScenario scenario)
    : m_format(std::move(format)), m_scenario(std::move(scenario)) {
    // Without weights or frames the generator starts finished, even when looping, so next() never
    // indexes an empty list.
    m_finished =
        m_scenario.weights.isEmpty() || m_scenario.unstableFrames + m_scenario.stableFrames <= 0;
}

// An empty result marks the end of a scenario that does not loop.
QByteArray ScaleFrameGenerator::next() {
    if (m_finished)
        return {};
    const double target = m_scenario.weights.at(m_weight);
    // With three unstable frames and a target of 10, the readings are 2.5, 5 and 7.5, then 10 once
    // stable.
    const bool stable = m_frame >= m_scenario.unstableFrames;
    // Unstable readings climb towards the weight, as a box settling on the platform.
    const double weight =
        stable ? target : target * (m_frame + 1) / (m_scenario.unstableFrames + 1);
    const QByteArray frame = scaleFrame(m_format, weight, stable, m_sequence);
    if (++m_frame >= m_scenario.unstableFrames + m_scenario.stableFrames) {
        m_frame = 0;
        // Frames of one weight share a number, which keeps rising when the scenario loops.
        ++m_sequence;
        if (++m_weight >= m_scenario.weights.size()) {
            m_weight = 0;
            m_finished = !m_scenario.loop;
        }
    }
    return frame;
}

QByteArray decodeEscapes(const QString& text) {
    const QByteArray in = text.toLatin1();
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        // A lone backslash at the end is kept as it is.
        if (in.at(i) != '\\' || i + 1 >= in.size()) {
            out.append(in.at(i));
            continue;
        }
        const char c = in.at(++i);
        switch (c) {
        case 'r':
            out.append('\r');
            break;
        case 'n':
            out.append('\n');
            break;
        case 't':
            out.append('\t');
            break;
        case '0':
            out.append('\0');
            break;
        case 'x': {
            bool ok = false;
            const int v = in.mid(i + 1, 2).toInt(&ok, 16);
            // Both digits must be present; otherwise "\x" stays as text and the loop copies what
            // follows it normally.
            if (ok && i + 2 < in.size()) {
                out.append(static_cast<char>(v));
                i += 2;
            } else {
                out.append("\\x");
            }
            break;
        }
        default:
            out.append(c);
        }
    }
    return out;
}

} // namespace zenta::sim
