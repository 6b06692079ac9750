#pragma once

#include "sim/ScaleFrames.h"

#include <QCommandLineParser>
#include <QString>

namespace zenta::sim {

// Command-line options shared by the scale simulators.
struct ScaleRunOptions {
    ScaleFrameFormat format;
    ScaleScenario scenario;
    double rate = 10; // frames per second
    qint64 count = 0; // frames to send before leaving; 0 = no limit
    int chunk = 0;    // write each frame in pieces of this many bytes; 0 = whole
};

void addScaleOptions(QCommandLineParser& parser);
// False with a message when an option is malformed.
bool readScaleOptions(const QCommandLineParser& parser, ScaleRunOptions& out, QString& error);

} // namespace zenta::sim
