// zenta-sim-scale-tcp: a scale on TCP. Every client that connects gets its own stream of
// frames from the start of the scenario. The listening address is printed on the first line
// of standard output as host:port.

#include "sim/ScaleOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace zenta::sim;

namespace {

// Streams frames to one client. It is a child of its socket, so the deleteLater on disconnection
// also destroys the timer and the generator, and ticks end with the socket. The options are
// copied, and each connection has its own generator and frame count.
class ScaleConnection : public QObject {
public:
    ScaleConnection(QTcpSocket* socket, const ScaleRunOptions& o)
        : QObject(socket), m_socket(socket), m_options(o), m_generator(o.format, o.scenario) {
        // Turns off the delay that joins small writes, so that the pieces of --chunk are not held
        // back to be merged.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // What the client sends is thrown away; unread, it would pile up in the socket's buffer.
        connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(&m_timer, &QTimer::timeout, this, [this] { send(); });
        // A rate of 10 gives 100 ms. Above 1000 the division truncates to 0, which max raises to 1
        // ms, the shortest period used here.
        m_timer.start(std::max(1, static_cast<int>(1000.0 / o.rate)));
    }

private:
    void send() {
        // The limit is tested on the tick after the last frame: with --count 3, ticks 1 to 3 write
        // and tick 4 closes, dropping the frame just generated.
        const QByteArray frame = m_generator.next();
        if (frame.isEmpty() || (m_options.count > 0 && m_sent >= m_options.count)) {
            m_timer.stop();
            m_socket->disconnectFromHost();
            return;
        }
        const qsizetype step = m_options.chunk > 0 ? m_options.chunk : frame.size();
        for (qsizetype i = 0; i < frame.size(); i += step) {
            m_socket->write(frame.mid(i, step));
            m_socket->flush();
        }
        ++m_sent;
    }

    QTcpSocket* m_socket;
    ScaleRunOptions m_options;
    ScaleFrameGenerator m_generator;
    QTimer m_timer;
    qint64 m_sent = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zenta-sim-scale-tcp"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulates a scale on TCP: listens and streams frames to every client "
                       "(see --layout). The address is printed on the first line of standard "
                       "output as host:port. With --count, each client is disconnected after "
                       "that many frames."));
    parser.addHelpOption();
    const QCommandLineOption bindOpt(QStringLiteral("bind"),
                                     QStringLiteral("Address to listen on."),
                                     QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOpt(QStringLiteral("port"),
                                     QStringLiteral("Port to listen on; 0 picks a free one."),
                                     QStringLiteral("port"), QStringLiteral("4001"));
    parser.addOption(bindOpt);
    parser.addOption(portOpt);
    addScaleOptions(parser);
    parser.process(app);

    QTextStream err(stderr);
    ScaleRunOptions o;
    QString error;
    if (!readScaleOptions(parser, o, error)) {
        err << error << '\n';
        return 2;
    }
    bool ok = false;
    const uint port = parser.value(portOpt).toUInt(&ok);
    // QHostAddress does no name lookup, so a host name ends up null and is refused below.
    const QHostAddress address(parser.value(bindOpt));
    if (!ok || port > 65535 || address.isNull()) {
        err << "--bind/--port: an IP address and a port from 0 to 65535\n";
        return 2;
    }

    QTcpServer server;
    if (!server.listen(address, static_cast<quint16>(port))) {
        err << "cannot listen on " << address.toString() << ':' << port << ": "
            << server.errorString() << '\n';
        return 1;
    }
    // Takes waiting clients until null is returned. The socket owns the new object, so its pointer
    // is not kept.
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = server.nextPendingConnection())
            new ScaleConnection(s, o);
    });
    // serverPort gives the port really bound, which matters with --port 0. The flush is needed
    // because piped output is buffered, and the line would not reach a waiting script while the
    // event loop runs.
    std::printf("%s:%u\n", server.serverAddress().toString().toLocal8Bit().constData(),
                static_cast<unsigned>(server.serverPort()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
