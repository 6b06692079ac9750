/*
 * Defines the command-line options that describe a simulated scale and turns the parsed command
 * line into a ScaleRunOptions. addScaleOptions has to run before the parser processes the
 * arguments, and readScaleOptions after it. Each value option except the two delimiter texts
 * carries its default as text, so a default goes through the same parsing and range checks as a
 * typed value. Reading stops at the first value it rejects, which leaves one message in error and
 * a result that may be partly filled, so callers use the result only after true.
 */
#include "sim/ScaleOptions.h"

namespace zenta::sim {

namespace {

// With an empty value name the option is a plain flag, asked for with isSet, as decimal-point and
// once are. An empty def sets no default, so value() gives an empty text unless the user typed
// one.
QCommandLineOption opt(const QString& name, const QString& help, const QString& value = {},
                       const QString& def = {}) {
    QCommandLineOption o(name, help, value);
    if (!def.isEmpty())
        o.setDefaultValue(def);
    return o;
}

// Leaves out untouched on failure. An option that was not typed is parsed from its default. For
// width, with min 1, "0" and "6x" both give the error and "1" passes.
bool inteiro(const QCommandLineParser& p, const QString& name, int min, int& out, QString& error) {
    bool ok = false;
    const int v = p.value(name).toInt(&ok);
    if (!ok || v < min) {
        error = QStringLiteral("--%1: expected an integer >= %2").arg(name).arg(min);
        return false;
    }
    out = v;
    return true;
}

// The text option wins over the code option when both are typed. The text path does not write ok,
// so the caller must pass it in as true.
QByteArray delimiter(const QCommandLineParser& p, const QString& text, const QString& code,
                     bool& ok) {
    if (p.isSet(text))
        return decodeEscapes(p.value(text));
    const int c = p.value(code).toInt(&ok);
    // toInt yields 0 for text that is not a number, so ok, not the returned array, tells a failure
    // from a wanted empty delimiter. Code 13 gives one carriage return, 0 gives no delimiter, and
    // 256 clears ok.
    ok = ok && c >= 0 && c <= 255;
    return c == 0 ? QByteArray() : QByteArray(1, static_cast<char>(c));
}

} // namespace

void addScaleOptions(QCommandLineParser& p) {
    p.addOption(opt(QStringLiteral("layout"),
                    QStringLiteral("Frame layout: fixed (stability character, then the weight "
                                   "field), sequence (weighing number, space, weight field) or "
                                   "protocol2 (\"[12.500]\", \"[U 12.500]\" when unstable)."),
                    QStringLiteral("layout"), QStringLiteral("fixed")));
    p.addOption(opt(QStringLiteral("start"),
                    QStringLiteral("Character code that starts a frame; 0 for none."),
                    QStringLiteral("code"), QStringLiteral("2")));
    p.addOption(opt(QStringLiteral("stop"),
                    QStringLiteral("Character code that ends a frame; 0 for none."),
                    QStringLiteral("code"), QStringLiteral("13")));
    p.addOption(opt(QStringLiteral("start-text"),
                    QStringLiteral("Start text instead of --start (escapes \\r \\n \\t \\xHH)."),
                    QStringLiteral("text")));
    p.addOption(opt(QStringLiteral("stop-text"),
                    QStringLiteral("Stop text instead of --stop (escapes \\r \\n \\t \\xHH)."),
                    QStringLiteral("text")));
    p.addOption(opt(QStringLiteral("width"), QStringLiteral("Characters of the weight field."),
                    QStringLiteral("n"), QStringLiteral("6")));
    p.addOption(opt(QStringLiteral("decimals"), QStringLiteral("Decimals of the weight."),
                    QStringLiteral("n"), QStringLiteral("3")));
    p.addOption(opt(QStringLiteral("decimal-point"),
                    QStringLiteral("Write the weight field with a \".\" (otherwise the decimals "
                                   "are implied).")));
    p.addOption(opt(QStringLiteral("stable-char"),
                    QStringLiteral("Character of a stable reading (fixed layout)."),
                    QStringLiteral("c"), QStringLiteral("S")));
    p.addOption(opt(QStringLiteral("unstable-char"),
                    QStringLiteral("Character of an unstable reading (fixed layout)."),
                    QStringLiteral("c"), QStringLiteral("M")));
    p.addOption(opt(QStringLiteral("weights"),
                    QStringLiteral("Comma-separated weights in kilograms, one per weighing."),
                    QStringLiteral("list"), QStringLiteral("12.345")));
    p.addOption(opt(QStringLiteral("unstable"),
                    QStringLiteral("Unstable frames before each weight settles."),
                    QStringLiteral("n"), QStringLiteral("2")));
    p.addOption(opt(QStringLiteral("stable"), QStringLiteral("Stable frames per weight."),
                    QStringLiteral("n"), QStringLiteral("5")));
    p.addOption(opt(QStringLiteral("once"),
                    QStringLiteral("Go through the weights once instead of cycling.")));
    p.addOption(opt(QStringLiteral("rate"), QStringLiteral("Frames per second."),
                    QStringLiteral("hz"), QStringLiteral("10")));
    p.addOption(opt(QStringLiteral("count"),
                    QStringLiteral("Leave after this many frames; 0 = never."), QStringLiteral("n"),
                    QStringLiteral("0")));
    p.addOption(opt(QStringLiteral("chunk"),
                    QStringLiteral("Write each frame in pieces of this many bytes; 0 = whole."),
                    QStringLiteral("n"), QStringLiteral("0")));
}

bool readScaleOptions(const QCommandLineParser& p, ScaleRunOptions& o, QString& error) {
    const QString layout = p.value(QStringLiteral("layout"));
    if (layout == QLatin1String("fixed")) {
        o.format.layout = ScaleLayout::Fixed;
    } else if (layout == QLatin1String("sequence")) {
        o.format.layout = ScaleLayout::Sequence;
    } else if (layout == QLatin1String("protocol2")) {
        o.format.layout = ScaleLayout::Protocol2;
    } else {
        error = QStringLiteral("--layout: fixed, sequence or protocol2");
        return false;
    }
    bool ok = true;
    o.format.start = delimiter(p, QStringLiteral("start-text"), QStringLiteral("start"), ok);
    // Checked between the two calls because toInt would overwrite ok: a bad start followed by a
    // good stop would otherwise pass.
    if (ok)
        o.format.stop = delimiter(p, QStringLiteral("stop-text"), QStringLiteral("stop"), ok);
    if (!ok) {
        error = QStringLiteral("--start/--stop: a character code from 0 to 255");
        return false;
    }
    // The || chain stops at the first failure, so error names that option and the later fields
    // keep their values. The weight field needs at least one character; the other numbers may be
    // 0.
    if (!inteiro(p, QStringLiteral("width"), 1, o.format.width, error) ||
        !inteiro(p, QStringLiteral("decimals"), 0, o.format.decimals, error) ||
        !inteiro(p, QStringLiteral("unstable"), 0, o.scenario.unstableFrames, error) ||
        !inteiro(p, QStringLiteral("stable"), 0, o.scenario.stableFrames, error) ||
        !inteiro(p, QStringLiteral("chunk"), 0, o.chunk, error))
        return false;
    if (o.format.decimals > 9) {
        error = QStringLiteral("--decimals: at most 9");
        return false;
    }
    o.format.decimalPoint = p.isSet(QStringLiteral("decimal-point"));
    const QString stableChar = p.value(QStringLiteral("stable-char"));
    const QString unstableChar = p.value(QStringLiteral("unstable-char"));
    if (stableChar.size() != 1 || unstableChar.size() != 1) {
        error = QStringLiteral("--stable-char/--unstable-char: one character");
        return false;
    }
    o.format.stableChar = stableChar.toLatin1().at(0);
    o.format.unstableChar = unstableChar.toLatin1().at(0);
    // ScaleScenario starts with a weight of its own, 12.345, which would otherwise stay in front
    // of the typed ones.
    o.scenario.weights.clear();
    for (const QString& w : p.value(QStringLiteral("weights")).split(QLatin1Char(','))) {
        const double v = w.trimmed().toDouble(&ok);
        if (!ok) {
            error = QStringLiteral("--weights: numbers separated by commas, as 12.345,5");
            return false;
        }
        o.scenario.weights.append(v);
    }
    o.scenario.loop = !p.isSet(QStringLiteral("once"));
    o.rate = p.value(QStringLiteral("rate")).toDouble(&ok);
    if (!ok || o.rate <= 0 || o.rate > 10000) {
        error = QStringLiteral("--rate: frames per second, above 0 and up to 10000");
        return false;
    }
    o.count = p.value(QStringLiteral("count")).toLongLong(&ok);
    if (!ok || o.count < 0) {
        error = QStringLiteral("--count: 0 or more");
        return false;
    }
    return true;
}

} // namespace zenta::sim
