// zenta-sim-printer: a network label printer on raw TCP (the port-9100 kind). Every
// connection is one job: the bytes it sends until it closes are stored as one file, and one
// line per job is printed: "job N: B bytes, L lines -> FILE". It can answer slowly (wait
// before reading), refuse connections (as a printer that is off), reset jobs half-way, hold
// connections without ever reading, and answers the ZPL host status query "~HS" with a
// chosen status (or never, as a printer that cannot tell; or not for the first N queries;
// or with a reply that never completes). The status can change once N jobs are stored (paper
// that runs out with a label). Status queries are not part of the stored job.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>
#include <sys/socket.h>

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
    const QCommandLineOption status(
        QStringLiteral("status"),
        QStringLiteral("Host status answered to ~HS: ok, paper-out, head-open, paused, "
                       "ribbon-out, buffer-full."),
        QStringLiteral("STATUS"), QStringLiteral("ok"));
    const QCommandLineOption hold(QStringLiteral("hold"),
                                  QStringLiteral("Accept connections and never read them."));
    const QCommandLineOption noStatus(
        QStringLiteral("no-status"),
        QStringLiteral("Never answer ~HS (a printer that cannot tell its status)."));
    const QCommandLineOption jobs(QStringLiteral("jobs"),
                                  QStringLiteral("Exit after this many jobs (0: never)."),
                                  QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption statusAfter(
        QStringLiteral("status-after"),
        QStringLiteral("Once N jobs are stored, answer ~HS with STATUS instead (N:STATUS)."),
        QStringLiteral("N:STATUS"));
    const QCommandLineOption noStatusFor(
        QStringLiteral("no-status-for"),
        QStringLiteral("Leave the first N ~HS queries unanswered, then answer."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption endlessStatus(
        QStringLiteral("endless-status"),
        QStringLiteral("Answer ~HS with a reply that streams bytes and never completes."));
    parser.addOptions({port, bind, dir, slow, refuse, drop, jobs, status, hold, noStatus,
                       statusAfter, noStatusFor, endlessStatus});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString pasta = parser.value(dir);
    QDir().mkpath(pasta);
    const int espera = parser.value(slow).toInt();
    const bool recusa = parser.isSet(refuse);
    const qint64 derruba = parser.value(drop).toLongLong();
    const int maximo = parser.value(jobs).toInt();
    const bool segura = parser.isSet(hold);
    const bool semStatus = parser.isSet(noStatus);
    const bool semFim = parser.isSet(endlessStatus);
    int semResposta = parser.value(noStatusFor).toInt();
    const QStringList estados{QStringLiteral("ok"),         QStringLiteral("paper-out"),
                              QStringLiteral("head-open"),  QStringLiteral("paused"),
                              QStringLiteral("ribbon-out"), QStringLiteral("buffer-full")};
    const QString estadoInicial = parser.value(status);
    int mudaApos = -1;
    QString estadoDepois;
    if (parser.isSet(statusAfter)) {
        const QStringList partes = parser.value(statusAfter).split(QLatin1Char(':'));
        bool ok = false;
        mudaApos = partes.size() == 2 ? partes[0].toInt(&ok) : -1;
        estadoDepois = partes.value(1);
        if (!ok || mudaApos < 0) {
            err << "bad --status-after " << parser.value(statusAfter) << Qt::endl;
            return 2;
        }
    }
    for (const QString& e : {estadoInicial, estadoDepois}) {
        if (!e.isEmpty() && !estados.contains(e)) {
            err << "unknown status " << e << Qt::endl;
            return 2;
        }
    }
    int numero = 0;
    // Frame 1: paper out (field 2), pause (3), buffer full (6); frame 2: head up (3), ribbon
    // out (4); nothing waiting in the buffer.
    const auto resposta = [&]() -> QByteArray {
        const QString& estado = mudaApos >= 0 && numero >= mudaApos ? estadoDepois : estadoInicial;
        const auto marca = [&estado](const char* nome) {
            return QByteArray(1, estado == QLatin1String(nome) ? '1' : '0');
        };
        return "\x02"
               "030," +
               marca("paper-out") + "," + marca("paused") + ",1234,000," + marca("buffer-full") +
               ",0,0,000,0,0,0\x03\r\n" +
               "\x02"
               "001,0," +
               marca("head-open") + "," + marca("ribbon-out") + ",1,2,6,0,00000000,1,000\x03\r\n" +
               "\x02"
               "1234,0\x03\r\n";
    };
    // A reply that never completes: one STX, then bytes for as long as the connection lives.
    const auto inunda = [](QTcpSocket* s) {
        static const QByteArray bloco(16 * 1024, '9');
        if (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 64 * 1024)
            s->write(bloco);
    };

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

    QObject::connect(&servidor, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = servidor.nextPendingConnection()) {
            auto* dados = new QByteArray;
            if (segura) {
                // Never read: the sender's data waits in the buffers, the connection stays.
                s->setReadBufferSize(1);
                s->setParent(&servidor);
                delete dados;
                continue;
            }
            const auto le = [&, s, dados] {
                *dados += s->readAll();
                for (qsizetype i; (i = dados->indexOf("~HS")) >= 0;) {
                    dados->remove(i, 3);
                    if (semStatus)
                        continue;
                    if (semResposta > 0) {
                        --semResposta;
                        out << "status query left unanswered" << Qt::endl;
                        continue;
                    }
                    if (semFim) {
                        s->write("\x02");
                        inunda(s);
                        QObject::connect(s, &QTcpSocket::bytesWritten, s,
                                         [s, inunda] { inunda(s); });
                        continue;
                    }
                    s->write(resposta());
                }
                if (derruba >= 0 && dados->size() >= derruba) {
                    out << "dropped a job after " << dados->size() << " bytes" << Qt::endl;
                    dados->clear();
                    // A reset, not a close: a printer that restarts mid-job.
                    const linger l{1, 0};
                    ::setsockopt(static_cast<int>(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &l,
                                 sizeof l);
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
