// zenta-sim-aplipack: an Aplipack conveyor. It listens for the station, and once the station
// is connected sends each message (one line of the file or of standard input) at the given
// interval. The station does not reply to an Aplipack conveyor; with --until-closed the
// simulator stays connected until the station closes the link and prints anything it got
// ("< " lines). Messages can be sent split in pieces, or all in one write with line ends or
// glued together, as a real network delivers them.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>

// Runs straight through without an event loop: each network step is a blocking waitFor call with a
// time limit. Exit status is 2 when the input cannot be opened, 1 when listening, connecting or
// sending fails, and 0 at the normal end.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Aplipack conveyor simulator: waits for the station and sends messages."));
    parser.addHelpOption();
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Address to listen on."),
                                    QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(
        QStringLiteral("port"), QStringLiteral("Port to listen on (0: any; the port is printed)."),
        QStringLiteral("PORT"), QStringLiteral("0"));
    const QCommandLineOption file(QStringLiteral("file"),
                                  QStringLiteral("Messages, one per line (default: stdin)."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption interval(QStringLiteral("interval"),
                                      QStringLiteral("Pause before each message, ms."),
                                      QStringLiteral("MS"), QStringLiteral("500"));
    const QCommandLineOption wait(QStringLiteral("accept-timeout"),
                                  QStringLiteral("How long to wait for the station, ms."),
                                  QStringLiteral("MS"), QStringLiteral("30000"));
    const QCommandLineOption split(
        QStringLiteral("split"),
        QStringLiteral("Send each message in pieces of this many bytes, a moment apart."),
        QStringLiteral("BYTES"), QStringLiteral("0"));
    const QCommandLineOption batch(
        QStringLiteral("batch"),
        QStringLiteral("Send every message, each ended by a line end, in one write."));
    const QCommandLineOption glued(
        QStringLiteral("glued"),
        QStringLiteral("Send every message in one write, with nothing between them."));
    const QCommandLineOption untilClosed(
        QStringLiteral("until-closed"),
        QStringLiteral("After the last message, stay until the station closes the link (at most "
                       "the accept timeout) and print what it sent."));
    parser.addOptions({listen, port, file, interval, wait, split, batch, glued, untilClosed});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    QFile input;
    if (parser.isSet(file)) {
        input.setFileName(parser.value(file));
        if (!input.open(QIODevice::ReadOnly)) {
            err << "zenta-sim-aplipack: cannot read " << parser.value(file) << '\n';
            return 2;
        }
    } else if (!input.open(stdin, QIODevice::ReadOnly)) {
        return 2;
    }

    QTcpServer server;
    if (!server.listen(QHostAddress(parser.value(listen)),
                       static_cast<quint16>(parser.value(port).toUInt()))) {
        err << "zenta-sim-aplipack: cannot listen: " << server.errorString() << '\n';
        return 1;
    }
    // Qt::endl flushes, so a program reading this output through a pipe learns the chosen port
    // before the wait below begins.
    out << "listening on " << server.serverAddress().toString() << ':' << server.serverPort()
        << Qt::endl;
    if (!server.waitForNewConnection(parser.value(wait).toInt())) {
        err << "zenta-sim-aplipack: the station did not connect\n";
        return 1;
    }
    // The server owns this socket as its child, so it is not deleted here and must not be used
    // after `server` is gone.
    QTcpSocket* station = server.nextPendingConnection();
    out << "station connected" << Qt::endl;

    // Gives back the exit status, so that a failed write can end main with `return gone()`.
    const auto gone = [&] {
        err << "zenta-sim-aplipack: the station is gone\n";
        return 1;
    };
    QList<QByteArray> messages;
    // The whole input is read to its end before the first message goes out, so standard input has
    // to be closed before anything is sent. Trimming drops line ends and outer spaces, and blank
    // lines are skipped.
    while (!input.atEnd()) {
        const QByteArray line = input.readLine().trimmed();
        if (!line.isEmpty())
            messages.append(line);
    }
    // With messages A1 and B2, batch sends "A1\nB2\n" and glued sends "A1B2". If both options are
    // given, glued decides the format.
    const bool oneWrite = parser.isSet(batch) || parser.isSet(glued);
    if (oneWrite) {
        QThread::msleep(parser.value(interval).toULong());
        QByteArray all;
        for (const QByteArray& m : std::as_const(messages))
            all += parser.isSet(glued) ? m : m + '\n';
        station->write(all);
        // One wait may cover just part of the data, so it repeats until the buffer is empty. Five
        // seconds without progress counts as a lost station.
        while (station->bytesToWrite() > 0)
            if (!station->waitForBytesWritten(5000))
                return gone();
        out << "> " << messages.size() << " messages" << Qt::endl;
    }
    const int piece = parser.value(split).toInt();
    // Left empty after a single write, so the loop below does not send the messages again.
    const QList<QByteArray> oneByOne = oneWrite ? QList<QByteArray>{} : messages;
    for (const QByteArray& line : oneByOne) {
        QThread::msleep(parser.value(interval).toULong());
        // With --split 4, a message of 10 bytes goes out as 4, 4 and 2. Without a split the step
        // is the whole message; that step cannot be 0, which would loop forever, because blank
        // lines were dropped above.
        for (qsizetype at = 0; at<line.size(); at += piece> 0 ? piece : line.size()) {
            station->write(line.mid(at, piece > 0 ? piece : line.size()));
            // Each piece is written out before the next is queued; otherwise the pieces could
            // merge in the socket's buffer.
            if (!station->waitForBytesWritten(5000))
                return gone();
            if (piece > 0)
                QThread::msleep(2); // well inside the station's pause that ends a message
        }
        // Latin-1 maps every byte to one character, so bytes that are not valid UTF-8 are shown
        // too.
        out << "> " << QString::fromLatin1(line) << Qt::endl;
    }
    if (parser.isSet(untilClosed)) {
        QElapsedTimer clock;
        clock.start();
        // Short waits of 100 ms let the loop notice a closed link or the end of the time limit
        // even when nothing arrives.
        while (station->state() == QAbstractSocket::ConnectedState &&
               clock.elapsed() < parser.value(wait).toInt()) {
            if (station->waitForReadyRead(100))
                out << "< " << QString::fromLatin1(station->readAll()) << Qt::endl;
        }
        // Data that came together with the close may still be unread when the state change ends
        // the loop.
        if (station->bytesAvailable() > 0)
            out << "< " << QString::fromLatin1(station->readAll()) << Qt::endl;
        // Success means that the station closed the link; still being connected at the time limit
        // is a failure.
        return station->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    }
    station->disconnectFromHost();
    // Waiting makes sense only while the close is in progress; the link may already be down.
    // Running out of the 2 seconds does not change the exit status.
    if (station->state() != QAbstractSocket::UnconnectedState)
        station->waitForDisconnected(2000);
    return 0;
}
