// zenta-sim-printer: a network label printer on raw TCP (the port-9100 kind). Every
// connection is one job: the bytes it sends until it closes are stored as one file, and one
// line per job is printed: "job N: B bytes, L lines -> FILE". It can answer slowly (wait
// before reading), refuse connections (as a printer that is off) or drop jobs half-way.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Raw TCP label printer simulator: stores each job as a file."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port to listen on (0: any free port)."),
                                  QStringLiteral("PORT"), QStringLiteral("9100"));
    const QCommandLineOption bind(QStringLiteral("bind"), QStringLiteral("Address to listen on."),
                                  QStringLiteral("ADDR"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption dir(QStringLiteral("dir"), QStringLiteral("Folder for the jobs."),
                                 QStringLiteral("DIR"), QStringLiteral("."));
    const QCommandLineOption slow(QStringLiteral("slow"),
                                  QStringLiteral("Wait this long before reading a job, ms."),
                                  QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption refuse(
        QStringLiteral("refuse"),
        QStringLiteral("Refuse every connection (the port is known, nothing listens)."));
    const QCommandLineOption drop(QStringLiteral("drop"),
                                  QStringLiteral("Reset every connection after this many bytes."),
                                  QStringLiteral("BYTES"), QStringLiteral("-1"));
    const QCommandLineOption jobs(QStringLiteral("jobs"),
                                  QStringLiteral("Exit after this many jobs (0: never)."),
                                  QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions({port, bind, dir, slow, refuse, drop, jobs});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString pasta = parser.value(dir);
    QDir().mkpath(pasta);
    const int espera = parser.value(slow).toInt();
    const bool recusa = parser.isSet(refuse);
    const qint64 derruba = parser.value(drop).toLongLong();
    const int maximo = parser.value(jobs).toInt();

    QTcpServer servidor;
    if (!servidor.listen(QHostAddress(parser.value(bind)),
                         static_cast<quint16>(parser.value(port).toUInt()))) {
        err << "cannot listen: " << servidor.errorString() << Qt::endl;
        return 1;
    }
    const quint16 escutando = servidor.serverPort();
    if (recusa) {
        // A printer that is off: the address answers every connection with a refusal.
        servidor.close();
        out << "refusing connections" << Qt::endl;
    }
    out << "listening on " << escutando << Qt::endl;

    int numero = 0;
    QObject::connect(&servidor, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = servidor.nextPendingConnection()) {
            auto* dados = new QByteArray;
            const auto le = [s, dados, derruba, &out] {
                *dados += s->readAll();
                if (derruba >= 0 && dados->size() >= derruba) {
                    out << "dropped a job after " << dados->size() << " bytes" << Qt::endl;
                    dados->clear();
                    s->abort();
                }
            };
            QObject::connect(s, &QTcpSocket::disconnected, s, [&, s, dados, le] {
                le();
                if (!dados->isEmpty()) {
                    ++numero;
                    const QString nome = QDir(pasta).filePath(
                        QStringLiteral("job-%1.prn").arg(numero, 4, 10, QLatin1Char('0')));
                    // Written under another name and renamed, so a reader never sees half a job.
                    QFile f(nome + QStringLiteral(".part"));
                    if (f.open(QIODevice::WriteOnly)) {
                        f.write(*dados);
                        f.close();
                        f.rename(nome);
                    }
                    out << "job " << numero << ": " << dados->size() << " bytes, "
                        << dados->count('\n') << " lines -> " << nome << Qt::endl;
                    if (maximo > 0 && numero >= maximo)
                        QTimer::singleShot(0, &app, &QCoreApplication::quit);
                }
                delete dados;
                s->deleteLater();
            });
            if (espera > 0) {
                // A slow printer: nothing is read for a while, so the sender's buffers fill.
                s->setReadBufferSize(1);
                QTimer::singleShot(espera, s, [s, le] {
                    s->setReadBufferSize(0);
                    le();
                    QObject::connect(s, &QTcpSocket::readyRead, s, le);
                });
            } else {
                QObject::connect(s, &QTcpSocket::readyRead, s, le);
                le();
            }
        }
    });
    return app.exec();
}
