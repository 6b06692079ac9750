// zenta-sim-aplipack: an Aplipack conveyor. It listens for the station, and once the station
// is connected sends each message (one line of the file or of standard input) at the given
// interval. The station does not reply to an Aplipack conveyor.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>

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
    parser.addOptions({listen, port, file, interval, wait});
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
    out << "listening on " << server.serverAddress().toString() << ':' << server.serverPort()
        << Qt::endl;
    if (!server.waitForNewConnection(parser.value(wait).toInt())) {
        err << "zenta-sim-aplipack: the station did not connect\n";
        return 1;
    }
    QTcpSocket* station = server.nextPendingConnection();
    out << "station connected" << Qt::endl;

    while (!input.atEnd()) {
        const QByteArray line = input.readLine().trimmed();
        if (line.isEmpty())
            continue;
        QThread::msleep(parser.value(interval).toULong());
        station->write(line);
        if (!station->waitForBytesWritten(5000)) {
            err << "zenta-sim-aplipack: the station is gone\n";
            return 1;
        }
        out << "> " << QString::fromLatin1(line) << Qt::endl;
    }
    station->disconnectFromHost();
    if (station->state() != QAbstractSocket::UnconnectedState)
        station->waitForDisconnected(2000);
    return 0;
}
