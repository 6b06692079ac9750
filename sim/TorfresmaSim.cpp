// zenta-sim-torfresma: a Torfresma conveyor. It connects to the station's server socket, sends
// each box text (one line of the file or of standard input) as one message, and prints the
// station's reply to each. It can also behave as a real network makes a conveyor behave:
// messages split in pieces, all messages in one write with line ends, a message sent again
// as if its reply had been lost, and, with --reconnect, a station that went away mid-run:
// the conveyor connects again and sends what was not answered (and, with --resend-answered,
// the last few boxes it had already been answered for). With --port-file it reads the
// station's port from a file before every attempt to reach it: a station started again on
// another port is found there.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>

// Runs no event loop, so the socket makes progress only inside its own calls such as flush and the
// waitFor functions. The connection is made first, then the whole input is read, then the messages
// go out in one batch or one at a time. Status 2 means unusable arguments or input; 1 means a
// station that could not be reached or went away, or missing replies in a batch.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Torfresma conveyor simulator: sends box texts to the station and prints its replies."));
    parser.addHelpOption();
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Station address."),
                                  QStringLiteral("HOST"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Station port."),
                                  QStringLiteral("PORT"));
    const QCommandLineOption file(QStringLiteral("file"),
                                  QStringLiteral("Box texts, one per line (default: stdin)."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption reply(QStringLiteral("reply-timeout"),
                                   QStringLiteral("How long to wait for each reply, ms."),
                                   QStringLiteral("MS"), QStringLiteral("10000"));
    const QCommandLineOption interval(QStringLiteral("interval"),
                                      QStringLiteral("Pause between messages, ms."),
                                      QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption connectWait(
        QStringLiteral("connect-timeout"),
        QStringLiteral("How long to keep trying to reach the station, ms."), QStringLiteral("MS"),
        QStringLiteral("10000"));
    const QCommandLineOption split(
        QStringLiteral("split"),
        QStringLiteral("Send each message in pieces of this many bytes, a moment apart."),
        QStringLiteral("BYTES"), QStringLiteral("0"));
    const QCommandLineOption batch(
        QStringLiteral("batch"),
        QStringLiteral("Send every message, each ended by a line end, in one write; then read "
                       "one reply per message."));
    const QCommandLineOption lineEnd(QStringLiteral("line-end"),
                                     QStringLiteral("End each message with a line end."));
    const QCommandLineOption repeat(
        QStringLiteral("repeat"),
        QStringLiteral("Send each message this many times, as after a lost reply."),
        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption reconnect(
        QStringLiteral("reconnect"),
        QStringLiteral("When the station closes the connection or leaves a message unanswered, "
                       "connect again (within --connect-timeout) and send that message again."));
    const QCommandLineOption resendAnswered(
        QStringLiteral("resend-answered"),
        QStringLiteral("After each reconnect, first send again the last N messages that had been "
                       "answered (needs --reconnect)."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption portFile(
        QStringLiteral("port-file"),
        QStringLiteral("Read the station's port from FILE before each attempt to reach it (empty "
                       "or 0: not listening yet); instead of --port."),
        QStringLiteral("FILE"));
    parser.addOptions({host, port, portFile, file, reply, interval, connectWait, split, batch,
                       lineEnd, repeat, reconnect, resendAnswered});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    bool ok = false;
    quint16 portNumber = static_cast<quint16>(parser.value(port).toUInt(&ok));
    // True when both sides agree, which is the error case: neither option given (false, false) or
    // both (true, true). A --port of 0 or one that is not a number counts as not given.
    if (parser.isSet(portFile) == (ok && portNumber != 0)) {
        err << "zenta-sim-torfresma: give either --port or --port-file\n";
        return 2;
    }
    // The port the file names now; 0 while it names none.
    const auto portFromFile = [&]() -> quint16 {
        // Opened anew on each call, so a port written since the last attempt is seen. A missing
        // file, an empty one or text that is not a number gives 0, which reach takes as not
        // listening yet.
        QFile f(parser.value(portFile));
        return f.open(QIODevice::ReadOnly) ? static_cast<quint16>(f.readAll().trimmed().toUInt())
                                           : 0;
    };

    QFile input;
    if (parser.isSet(file)) {
        input.setFileName(parser.value(file));
        if (!input.open(QIODevice::ReadOnly)) {
            err << "zenta-sim-torfresma: cannot read " << parser.value(file) << '\n';
            return 2;
        }
    } else if (!input.open(stdin, QIODevice::ReadOnly)) {
        return 2;
    }

    QTcpSocket socket;
    const int connectTimeout = parser.value(connectWait).toInt();
    // Used for the first connection and for each reconnection. The deadline is tested at the end
    // of a pass, so there is one pass even with a timeout of 0, and the last one can end somewhat
    // after the deadline.
    const auto reach = [&] {
        const QDeadlineTimer deadline(connectTimeout);
        for (;;) {
            // connectToHost needs an unconnected socket; abort drops the old connection at once,
            // with any bytes left in its buffers.
            socket.abort();
            if (parser.isSet(portFile))
                portNumber = portFromFile();
            if (portNumber != 0) {
                socket.connectToHost(parser.value(host), portNumber);
                if (socket.waitForConnected(1000))
                    return true;
            }
            if (deadline.hasExpired()) {
                err << "zenta-sim-torfresma: cannot reach the station: " << socket.errorString()
                    << '\n';
                return false;
            }
            QThread::msleep(200);
        }
    };
    if (!reach())
        return 1;
    out << "connected to " << parser.value(host) << ':' << portNumber << Qt::endl;

    const int replyTimeout = parser.value(reply).toInt();
    QList<QByteArray> messages;
    // Reads to the end of the input before the first message is sent, so with standard input
    // nothing goes out until it is closed. Surrounding white space and blank lines are dropped.
    while (!input.atEnd()) {
        const QByteArray line = input.readLine().trimmed();
        if (!line.isEmpty())
            messages.append(line);
    }

    // Replies have no terminator: a reply starts at its code.
    static const QRegularExpression replyStart(QStringLiteral("(?=(?:200|400|500): )"));
    QByteArray pending;
    // Returns once at least the wanted number of parts is there, which can be more if they arrived
    // together. The timeout runs anew after each arrival, so it limits the silence, not the total
    // wait. On a timeout or a lost connection it returns what came; an empty list means no reply.
    auto takeReplies = [&](int wanted, int timeoutMs) {
        while (socket.waitForReadyRead(timeoutMs)) {
            pending += socket.readAll();
            // The pattern matches a position, not characters, so the codes stay in the parts:
            // "200: a400: b" gives "200: a" and "400: b".
            QStringList parts = QString::fromLatin1(pending).split(replyStart, Qt::SkipEmptyParts);
            if (parts.size() >= wanted) {
                pending.clear();
                return parts;
            }
        }
        QStringList parts = QString::fromLatin1(pending).split(replyStart, Qt::SkipEmptyParts);
        pending.clear();
        return parts;
    };

    const auto send = [&](const QByteArray& bytes) {
        const int piece = parser.value(split).toInt();
        if (piece <= 0) {
            socket.write(bytes);
            socket.flush();
            return;
        }
        // With --split 4 a message of 10 bytes goes out as 4, 4 and 2. Waiting for each piece to
        // be written and then pausing keeps Qt from joining them in its buffer.
        for (qsizetype at = 0; at < bytes.size(); at += piece) {
            socket.write(bytes.mid(at, piece));
            socket.flush();
            socket.waitForBytesWritten(1000);
            QThread::msleep(2); // well inside the station's pause that ends a message
        }
    };

    // --split, --repeat, --interval and --reconnect play no part in this mode. The line feed after
    // each message marks where it ends, as all of them share one write.
    if (parser.isSet(batch)) {
        QByteArray all;
        for (const QByteArray& m : std::as_const(messages))
            all += m + '\n';
        socket.write(all);
        // write may leave bytes in the socket's buffer; the loop hands them over and gives up when
        // a wait fails.
        while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(replyTimeout)) {
        }
        out << "> " << messages.size() << " messages" << Qt::endl;
        QStringList replies;
        // Each round asks for the replies still due: if 3 of 5 came before a timeout, the next
        // asks for 2. A round without any ends the wait.
        while (replies.size() < messages.size()) {
            const QStringList more =
                takeReplies(static_cast<int>(messages.size() - replies.size()), replyTimeout);
            if (more.isEmpty())
                break;
            replies += more;
        }
        for (const QString& r : std::as_const(replies))
            out << "< " << r << '\n';
        out << "replies: " << replies.size() << Qt::endl;
        socket.disconnectFromHost();
        return replies.size() == messages.size() ? 0 : 1;
    }

    const int times = std::max(1, parser.value(repeat).toInt());
    const bool reconnects = parser.isSet(reconnect);
    const int replay = std::max(0, parser.value(resendAnswered).toInt());
    QList<QByteArray> answered; // the last ones, for --resend-answered
    // Sends one message and prints its replies; false when none came.
    const auto exchange = [&](const QByteArray& line) {
        // The line end is sent but not printed. A reply of any code counts, so a 400 or 500 also
        // makes the message answered.
        send(parser.isSet(lineEnd) ? line + '\n' : line);
        out << "> " << QString::fromLatin1(line) << Qt::endl;
        const QStringList r = takeReplies(1, replyTimeout);
        if (r.isEmpty())
            out << "< (no reply)" << Qt::endl;
        for (const QString& one : r)
            out << "< " << one << Qt::endl;
        return !r.isEmpty();
    };
    for (const QByteArray& line : std::as_const(messages)) {
        for (int t = 0; t < times; ++t) {
            // Without --reconnect this sends the line once. With it, each return to the condition
            // sends the line again, including after a reconnection, until a reply comes.
            while (!exchange(line) && reconnects) {
                if (socket.state() == QAbstractSocket::ConnectedState)
                    continue; // still there, only slow: the same message again
                out << "connection lost" << Qt::endl;
                if (!reach())
                    return 1;
                out << "reconnected" << Qt::endl;
                // Replays in the original order, before the unanswered line. With
                // --resend-answered 2 and a loss at D after A, B and C, the station gets B, C,
                // then D. A missing reply to a replay is printed but not acted on.
                for (const QByteArray& again : std::as_const(answered))
                    exchange(again);
            }
            if (socket.state() != QAbstractSocket::ConnectedState) {
                err << "zenta-sim-torfresma: the station closed the connection\n";
                return 1;
            }
        }
        answered.append(line);
        // Trims from the front, keeping the newest entries; with a replay of 0 the list is emptied
        // each time.
        while (answered.size() > replay)
            answered.removeFirst();
        QThread::msleep(parser.value(interval).toULong());
    }
    socket.disconnectFromHost();
    return 0;
}
