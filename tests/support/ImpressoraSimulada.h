#pragma once

// The raw TCP label printer simulator (sim/zenta-sim-printer) for a test: started on a free
// loopback port, its jobs read back as bytes.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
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
        EXPECT_NE(m_porta, 0);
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
        QElapsedTimer relogio;
        relogio.start();
        while (trabalhos().size() < n) {
            if (relogio.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        return true;
    }

private:
    QTemporaryDir m_pasta;
    QProcess m_processo;
    quint16 m_porta = 0;
};

} // namespace zenta::test
