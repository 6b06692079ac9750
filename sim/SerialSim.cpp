// zenta-sim-serial: a scale or a barcode reader on a pseudo-terminal.
//
// The station opens the slave side (printed on the first line of standard output, or reached
// through --link) as it would open /dev/ttyUSB0. Frames are written only while the slave is
// open, so a station that opens the port late does not get a backlog.

#include "sim/ScaleOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace zenta::sim;

namespace {

// Global because the signal handler has no other way to reach the path, and a fixed array so that
// the handler needs no allocation. A zero first byte means that no link was made.
char g_link[4096] = {};

// Uses only unlink and _exit, which may be called from a signal handler; exit would run
// destructors and flush streams that the interrupted code may be using. The status is 0, so a stop
// by signal counts as a normal end.
void removeLinkAndExit(int) {
    if (g_link[0] != '\0')
        ::unlink(g_link);
    ::_exit(0);
}

// Wraps the master descriptor without owning it: main opens it, makes it non-blocking, which drain
// and write rely on, and closes it at the end.
class PtyDevice {
public:
    explicit PtyDevice(int master) : m_master(master) {}

    // The other side holds the slave open.
    bool connected() const {
        // A zero timeout makes poll return at once. POLLHUP is reported whether asked for or not,
        // and it is set while no process has the slave open.
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, 0) < 0)
            return false;
        return (p.revents & POLLHUP) == 0;
    }

    // What the station writes is read and dropped, so that it never blocks.
    void drain() const {
        char buf[512];
        // Ends when read returns -1, either because the non-blocking master has nothing left or
        // because the slave is closed.
        while (::read(m_master, buf, sizeof buf) > 0) {
        }
    }

    // A full buffer loses the frame, as a real device's output would be lost.
    void write(const QByteArray& data, int chunk) const {
        // With --chunk 4 a frame of 9 bytes goes out as 4, 4 and 1. Empty data makes the step 0
        // but does not enter the loop.
        const qsizetype step = chunk > 0 ? chunk : data.size();
        for (qsizetype i = 0; i < data.size(); i += step) {
            const QByteArray piece = data.mid(i, step);
            if (::write(m_master, piece.constData(), static_cast<size_t>(piece.size())) < 0)
                return;
        }
    }

private:
    int m_master;
};

bool makeLink(const QString& target, const QString& link, QString& error) {
    const QFileInfo info(link);
    // exists() follows links and is false for one whose target is gone, as after a run that ended
    // without clean-up, so isSymLink is asked as well. A symbolic link is replaced; a file or
    // directory is left alone and reported.
    if (info.exists() || info.isSymLink()) {
        if (!info.isSymLink()) {
            error = QStringLiteral("%1 exists and is not a symbolic link").arg(link);
            return false;
        }
        QFile::remove(link);
    }
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) !=
        0) {
        error = QStringLiteral("cannot create %1: %2")
                    .arg(link, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zenta-sim-serial"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulates a scale or a barcode reader on a pseudo-terminal. The slave path is printed "
        "on the first line of standard output.\n"
        "Scale mode sends frames continuously (see --layout); reader mode sends each line of "
        "--file (or of standard input) as one code, framed by --start/--stop (by default no "
        "start and a carriage return)."));
    parser.addHelpOption();
    const QCommandLineOption modeOpt(QStringLiteral("mode"), QStringLiteral("scale or reader."),
                                     QStringLiteral("mode"), QStringLiteral("scale"));
    const QCommandLineOption linkOpt(QStringLiteral("link"),
                                     QStringLiteral("Create a symbolic link to the slave here."),
                                     QStringLiteral("path"));
    const QCommandLineOption fileOpt(QStringLiteral("file"),
                                     QStringLiteral("Reader mode: codes, one per line."),
                                     QStringLiteral("path"));
    const QCommandLineOption intervalOpt(QStringLiteral("interval-ms"),
                                         QStringLiteral("Reader mode: pause between codes."),
                                         QStringLiteral("ms"), QStringLiteral("200"));
    const QCommandLineOption exitOpt(QStringLiteral("exit-when-done"),
                                     QStringLiteral("Reader mode: leave once every code is "
                                                    "sent and the input has ended."));
    parser.addOption(modeOpt);
    parser.addOption(linkOpt);
    parser.addOption(fileOpt);
    parser.addOption(intervalOpt);
    parser.addOption(exitOpt);
    addScaleOptions(parser);
    parser.process(app);

    QTextStream err(stderr);
    const QString mode = parser.value(modeOpt);
    const bool reader = mode == QLatin1String("reader");
    if (!reader && mode != QLatin1String("scale")) {
        err << "--mode: scale or reader\n";
        return 2;
    }
    ScaleRunOptions o;
    QString error;
    if (!readScaleOptions(parser, o, error)) {
        err << error << '\n';
        return 2;
    }
    // The shared default start, code 2, is meant for scale mode. isSet is false for a default, so
    // a reader has a start only when one was typed.
    if (reader && !parser.isSet(QStringLiteral("start")) &&
        !parser.isSet(QStringLiteral("start-text")))
        o.format.start.clear();
    bool ok = false;
    const int intervalMs = parser.value(intervalOpt).toInt(&ok);
    if (!ok || intervalMs < 1) {
        err << "--interval-ms: 1 or more\n";
        return 2;
    }

    // The options are checked before this point, so a wrong one ends with status 2 and leaves
    // neither terminal nor link behind.
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        err << "openpty: " << std::strerror(errno) << '\n';
        return 1;
    }
    // Raw mode keeps the terminal layer from changing the bytes: by default it would turn a
    // carriage return into a line feed, hold input back until a line is complete and echo frames
    // to the master.
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
    ::close(slave); // the station holds the slave; its absence shows as a hang-up
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    const QString slavePath = QString::fromLocal8Bit(name);
    if (parser.isSet(linkOpt)) {
        const QString link = parser.value(linkOpt);
        if (!makeLink(slavePath, link, error)) {
            err << error << '\n';
            return 1;
        }
        const QByteArray encoded = QFile::encodeName(link);
        // Copying at most size - 1 bytes leaves the last zero in place as terminator.
        std::strncpy(g_link, encoded.constData(), sizeof g_link - 1);
    }
    std::signal(SIGINT, removeLinkAndExit);
    std::signal(SIGTERM, removeLinkAndExit);
    std::signal(SIGHUP, removeLinkAndExit);
    std::signal(SIGPIPE, SIG_IGN);

    // Printed once the link exists and the handlers are set, so whoever waits for this line can
    // use the link at once. Without the flush a piped line would stay in the buffer.
    std::printf("%s\n", name);
    std::fflush(stdout);

    PtyDevice device(master);
    QTimer tick;

    ScaleFrameGenerator generator(o.format, o.scenario);
    qint64 sent = 0;

    QStringList codes;
    bool inputEnded = false;
    QByteArray stdinBuffer;
    std::unique_ptr<QSocketNotifier> stdinNotifier;
    if (reader) {
        if (parser.isSet(fileOpt)) {
            QFile f(parser.value(fileOpt));
            if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
                err << "cannot read " << f.fileName() << '\n';
                if (g_link[0] != '\0')
                    ::unlink(g_link);
                return 1;
            }
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.trimmed().isEmpty())
                    codes.append(QString::fromLatin1(line.trimmed()));
            inputEnded = true;
        } else {
            ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
            // Codes are taken as they arrive, so they can be piped in while the simulator runs.
            // The descriptor is non-blocking so that the read loop below can empty it without
            // stalling the timer.
            stdinNotifier = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
            QObject::connect(stdinNotifier.get(), &QSocketNotifier::activated, [&] {
                char buf[1024];
                for (;;) {
                    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
                    if (n > 0) {
                        stdinBuffer.append(buf, n);
                        continue;
                    }
                    // EAGAIN and EINTR only end this round. At the end of input the notifier is
                    // turned off, since it would keep firing, and the added line feed completes a
                    // last line that had none.
                    if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                        inputEnded = true;
                        stdinNotifier->setEnabled(false);
                        stdinBuffer.append('\n');
                    }
                    break;
                }
                qsizetype nl;
                // Takes complete lines only: after "789", a line feed and "12", it queues 789 and
                // keeps 12 until the rest arrives. Blank lines are skipped.
                while ((nl = stdinBuffer.indexOf('\n')) >= 0) {
                    const QByteArray line = stdinBuffer.left(nl).trimmed();
                    stdinBuffer.remove(0, nl + 1);
                    if (!line.isEmpty())
                        codes.append(QString::fromLatin1(line));
                }
            });
        }
        QObject::connect(&tick, &QTimer::timeout, [&] {
            device.drain();
            // The queue is tested before the connection, so --exit-when-done works even if the
            // station has left once all codes are gone. A code is taken from the queue only while
            // the slave is open, so codes wait for a late station.
            if (codes.isEmpty()) {
                if (inputEnded && parser.isSet(exitOpt))
                    QCoreApplication::quit();
                return;
            }
            if (!device.connected())
                return;
            device.write(readerFrame(codes.takeFirst().toLatin1(), o.format.start, o.format.stop),
                         o.chunk);
        });
        tick.start(intervalMs);
    } else {
        QObject::connect(&tick, &QTimer::timeout, [&] {
            device.drain();
            // Returning before next() keeps the scenario still while nobody listens, so a station
            // that opens the port late starts at the first frame.
            if (!device.connected())
                return;
            const QByteArray frame = generator.next();
            if (frame.isEmpty()) {
                QCoreApplication::quit();
                return;
            }
            device.write(frame, o.chunk);
            if (o.count > 0 && ++sent >= o.count)
                QCoreApplication::quit();
        });
        tick.start(std::max(1, static_cast<int>(1000.0 / o.rate)));
    }

    const int rc = QCoreApplication::exec();
    if (device.connected())
        ::usleep(200 * 1000); // let the station read the last frames before the hang-up
    if (g_link[0] != '\0')
        ::unlink(g_link);
    ::close(master);
    return rc;
}
