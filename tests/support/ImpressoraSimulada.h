#pragma once

// The raw TCP label printer simulator (sim/zenta-sim-printer) for a test: it listens on the
// loopback port the system gives it and prints that port; its jobs read back as bytes.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QStringList>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zenta::test {

class ImpressoraSimulada {
public:
    ImpressoraSimulada(const QString& pastaSimuladores, const QStringList& opcoes = {}) {
        m_processo.setProgram(pastaSimuladores + QStringLiteral("/zenta-sim-printer"));
        m_processo.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                            QStringLiteral("--dir"), m_pasta.path()} +
                                opcoes);
        m_processo.start();
        EXPECT_TRUE(m_processo.waitForStarted(5000));
        while (m_porta == 0 && (m_processo.canReadLine() || m_processo.waitForReadyRead(10000))) {
            while (m_processo.canReadLine()) {
                const QString linha = QString::fromUtf8(m_processo.readLine()).trimmed();
                if (linha.startsWith(QLatin1String("listening on ")))
                    m_porta = linha.mid(13).toUShort();
            }
        }
        EXPECT_NE(m_porta, 0) << m_processo.readAllStandardError().toStdString();
    }
    ~ImpressoraSimulada() {
        m_processo.kill();
        m_processo.waitForFinished(5000);
    }

    quint16 porta() const { return m_porta; }
    QString alvo() const { return QStringLiteral("socket://127.0.0.1:%1").arg(m_porta); }

    // The jobs stored so far, in order.
    QList<QByteArray> trabalhos() const {
        QList<QByteArray> lista;
        const QDir dir(m_pasta.path());
        for (const QString& nome :
             dir.entryList({QStringLiteral("job-*.prn")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(nome));
            if (f.open(QIODevice::ReadOnly))
                lista.append(f.readAll());
        }
        return lista;
    }

    // Waits (running events) until `n` jobs have arrived; false when they did not come.
    bool esperaTrabalhos(int n, int ms = 15000) const {
        return espera([&] { return trabalhos().size() >= n; }, ms);
    }

    // The jobs stored before a sentinel job, sent now on a connection of its own, arrived: a
    // job sent before this call (a late one, a duplicate) cannot go unseen. The simulator must
    // read jobs (not --hold); the sentinel is shorter than any --drop of the tests.
    QList<QByteArray> trabalhosAteOSentinela(int ms = 15000) {
        enviaSentinela(ms);
        return trabalhosAntesDoSentinela(0, ms);
    }
    void enviaSentinela(int ms = 15000) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, m_porta);
        EXPECT_TRUE(s.waitForConnected(ms)) << s.errorString().toStdString();
        s.write(kSentinela);
        EXPECT_TRUE(s.waitForBytesWritten(ms));
        s.disconnectFromHost();
        if (s.state() != QAbstractSocket::UnconnectedState)
            s.waitForDisconnected(ms);
    }
    // Waits for the first sentinel job from the job `desde` on (one sent some other way, e.g.
    // through a spooler); the jobs from `desde` before it.
    QList<QByteArray> trabalhosAntesDoSentinela(qsizetype desde, int ms = 15000) const {
        const bool chegou = espera([&] { return trabalhos().indexOf(kSentinela, desde) >= 0; }, ms);
        EXPECT_TRUE(chegou) << "the sentinel job did not arrive";
        const QList<QByteArray> lista = trabalhos().mid(desde);
        const qsizetype fim = lista.indexOf(kSentinela);
        return fim < 0 ? lista : lista.first(fim);
    }

    static inline const QByteArray kSentinela = QByteArrayLiteral("FIM\n");

private:
    // Runs events until `condicao` holds; each pause ends early on the simulator's output (it
    // prints a line per job).
    template <typename Condicao> bool espera(Condicao condicao, int ms) const {
        QElapsedTimer relogio;
        relogio.start();
        while (!condicao()) {
            if (relogio.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (m_processo.state() == QProcess::NotRunning)
                return condicao();
            if (m_processo.waitForReadyRead(5))
                m_processo.readAllStandardOutput();
        }
        return true;
    }

    QTemporaryDir m_pasta;
    mutable QProcess m_processo;
    quint16 m_porta = 0;
};

} // namespace zenta::test
