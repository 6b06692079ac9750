#pragma once

// A private CUPS server for the tests, with one raw queue "Generic_Raw" that sends its jobs
// to a raw TCP printer. CUPS_SERVER points libcups to it for the whole process.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cups/cups.h>
#include <memory>

namespace zenta::test {

class CupsPrivado {
public:
    // Starts cupsd and creates the queue towards `dispositivo` (socket://host:port); false
    // (with the reason) when CUPS is not available on this machine.
    bool inicia(const QString& dispositivo, QString* motivo) {
        const QString cupsd = QStandardPaths::findExecutable(
            QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (cupsd.isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin")})
                .isEmpty()) {
            *motivo = QStringLiteral("cupsd/lpadmin not installed");
            return false;
        }
        const QString r = m_dir.path();
        // The backends run as another user: the spool must be reachable.
        QFile::setPermissions(r, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                     QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                     QFileDevice::ExeOther);
        for (const char* d : {"root/ppd", "spool/tmp", "cache", "state", "log"})
            QDir().mkpath(r + QLatin1Char('/') + QLatin1String(d));
        escreve(r + QStringLiteral("/root/cups-files.conf"),
                QStringLiteral("FileDevice Yes\nSystemGroup root lpadmin\nServerRoot %1/root\n"
                               "RequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\n"
                               "StateDir %1/state\nAccessLog %1/log/access_log\n"
                               "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\n")
                    .arg(r));
        m_socket = r + QStringLiteral("/cups.sock");
        escreve(r + QStringLiteral("/root/cupsd.conf"),
                QStringLiteral("LogLevel info\nListen %1\nPrintcap %2/printcap\nBrowsing No\n"
                               "WebInterface No\n<Location />\n  Order allow,deny\n  Allow all\n"
                               "</Location>\n<Policy default>\n  <Limit All>\n    Order "
                               "deny,allow\n  </Limit>\n</Policy>\n")
                    .arg(m_socket, r));
        qputenv("CUPS_SERVER", m_socket.toLocal8Bit());
        // libcups keeps the server a thread first used: this thread's may be an earlier one's.
        cupsSetServer(m_socket.toLocal8Bit().constData());
        m_programa = cupsd;
        if (!reinicia()) {
            *motivo = QStringLiteral("cupsd did not start");
            return false;
        }
        if (!lp(QStringLiteral("lpadmin"),
                {QStringLiteral("-p"), QStringLiteral("Generic_Raw"), QStringLiteral("-E"),
                 QStringLiteral("-v"), dispositivo, QStringLiteral("-m"), QStringLiteral("raw")}) ||
            !lp(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Generic_Raw")})) {
            *motivo = QStringLiteral("lpadmin failed");
            return false;
        }
        return true;
    }
    ~CupsPrivado() { para(); }

    // Stops the server (CUPS down); its queues stay for the next start.
    void para() {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(5000))
            m_cupsd.kill();
        QFile::remove(m_socket);
    }
    // Starts the server again and waits until it answers.
    bool reinicia() {
        const QString r = m_dir.path();
        m_cupsd.start(m_programa, {QStringLiteral("-f"), QStringLiteral("-c"),
                                   r + QStringLiteral("/root/cupsd.conf"), QStringLiteral("-s"),
                                   r + QStringLiteral("/root/cups-files.conf")});
        if (!m_cupsd.waitForStarted(5000))
            return false;
        // Until its socket is there and it answers; a cupsd that exits ends the wait.
        QElapsedTimer relogio;
        relogio.start();
        while (relogio.elapsed() < 10000) {
            if (QFile::exists(m_socket) && lp(QStringLiteral("lpstat"), {QStringLiteral("-r")}))
                return true;
            if (m_cupsd.waitForFinished(20))
                return false;
        }
        return false;
    }

    // Queues `dados` as a raw job on Generic_Raw, as any client of the server would.
    bool enviaBruto(const QByteArray& dados) {
        QTemporaryFile arquivo;
        if (!arquivo.open() || arquivo.write(dados) != dados.size() || !arquivo.flush())
            return false;
        return lp(QStringLiteral("lp"),
                  {QStringLiteral("-d"), QStringLiteral("Generic_Raw"), QStringLiteral("-o"),
                   QStringLiteral("raw"), arquivo.fileName()});
    }

    // Runs a CUPS administration command against this server.
    bool lp(const QString& programa, const QStringList& argumentos) {
        QProcess p;
        p.start(programa, argumentos);
        return p.waitForFinished(20000) && p.exitCode() == 0;
    }

private:
    static void escreve(const QString& caminho, const QString& texto) {
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(texto.toUtf8());
    }

    QTemporaryDir m_dir{QStringLiteral("/tmp/zenta-cups-XXXXXX")};
    QString m_socket;
    QString m_programa;
    QProcess m_cupsd;
};

} // namespace zenta::test
