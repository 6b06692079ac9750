#pragma once

#include <QByteArray>
#include <QList>

namespace zenta::peripherals {
class TBalanca;
}

namespace zenta::sim {

// How a simulated scale writes its frames.
//   Fixed:     <start><stability char><weight field><stop>       e.g. STX "S012345" CR
//   Sequence:  <start><weighing number> <weight field><stop>     e.g. STX "17 5.000" CR
//   Protocol2: <start>[<"U " when unstable><weight>]<stop>       e.g. STX "[U 12.500]" CR
enum class ScaleLayout { Fixed, Sequence, Protocol2 };

struct ScaleFrameFormat {
    ScaleLayout layout = ScaleLayout::Fixed;
    QByteArray start = QByteArray(1, '\x02');
    QByteArray stop = QByteArray(1, '\r');
    int width = 6;             // characters of the weight field (Fixed, Sequence)
    int decimals = 3;          // implied decimals, or written after a "." (see below)
    bool decimalPoint = false; // write the weight field with a "." (Fixed, Sequence)
    char stableChar = 'S';
    char unstableChar = 'M';
};

// Readings the scale goes through: for each weight, some unstable frames ramping up to it,
// then stable frames holding it; then the next weight.
struct ScaleScenario {
    QList<double> weights{12.345};
    int unstableFrames = 2;
    int stableFrames = 5;
    bool loop = true;
};

// The frame text between the delimiters.
QByteArray scaleFrameBody(const ScaleFrameFormat& f, double weight, bool stable, int sequence);
// The whole frame, delimiters included.
QByteArray scaleFrame(const ScaleFrameFormat& f, double weight, bool stable, int sequence);
// A barcode reader's packet.
QByteArray readerFrame(const QByteArray& code, const QByteArray& start, const QByteArray& stop);

// Configures a decoder as the station would for a scale of this format: the serial path
// (frames cut by their delimiters) or, with tcp, frames reassembled from the stream by
// geraStringLeitura. tcp needs a fixed-length layout (Fixed) and a one-character start.
void configureDecoder(const ScaleFrameFormat& f, peripherals::TBalanca& decoder, bool tcp = false);

class ScaleFrameGenerator {
public:
    ScaleFrameGenerator(ScaleFrameFormat format, ScaleScenario scenario);

    // The next frame, or an empty array once a non-looping scenario is over.
    QByteArray next();
    bool finished() const { return m_finished; }

private:
    ScaleFrameFormat m_format;
    ScaleScenario m_scenario;
    qsizetype m_weight = 0;
    int m_frame = 0;
    int m_sequence = 1;
    bool m_finished = false;
};

// "\r", "\n", "\t", "\\", "\0" and "\xHH" in a command-line text.
QByteArray decodeEscapes(const QString& text);

} // namespace zenta::sim
