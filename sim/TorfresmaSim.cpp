// zenta-sim-torfresma: a Torfresma conveyor. It connects to the station's server socket, sends
// each box text (one line of the file or of standard input) as one message, and prints the
// station's reply to each.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>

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
    parser.addOptions({host, port, file, reply, interval, connectWait});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    bool ok = false;
    const auto portNumber = static_cast<quint16>(parser.value(port).toUInt(&ok));
    if (!ok || portNumber == 0) {
        err << "zenta-sim-torfresma: --port is required\n";
        return 2;
    }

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
    for (int waited = 0;; waited += 200) {
        socket.connectToHost(parser.value(host), portNumber);
        if (socket.waitForConnected(1000))
            break;
        if (waited >= connectTimeout) {
            err << "zenta-sim-torfresma: cannot reach the station: " << socket.errorString()
                << '\n';
            return 1;
        }
        socket.abort();
        QThread::msleep(200);
    }
    out << "connected to " << parser.value(host) << ':' << portNumber << Qt::endl;

    const int replyTimeout = parser.value(reply).toInt();
    while (!input.atEnd()) {
        const QByteArray line = input.readLine().trimmed();
        if (line.isEmpty())
            continue;
        socket.write(line);
        socket.flush();
        out << "> " << QString::fromLatin1(line) << Qt::endl;
        if (socket.waitForReadyRead(replyTimeout))
            out << "< " << QString::fromLatin1(socket.readAll()) << Qt::endl;
        else
            out << "< (no reply)" << Qt::endl;
        if (socket.state() != QAbstractSocket::ConnectedState) {
            err << "zenta-sim-torfresma: the station closed the connection\n";
            return 1;
        }
        QThread::msleep(parser.value(interval).toULong());
    }
    socket.disconnectFromHost();
    return 0;
}
