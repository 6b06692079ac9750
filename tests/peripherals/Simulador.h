#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace zenta::test {

// A device simulator process (sim/); its first output line says where to reach it. Ended
// when the object goes.
class Simulador {
public:
    Simulador(const QString& programa, const QStringList& argumentos) {
        m_processo.setProgram(programa);
        m_processo.setArguments(argumentos);
        m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_processo.start();
    }
    ~Simulador() {
        m_processo.terminate();
        if (!m_processo.waitForFinished(3000))
            m_processo.kill();
        m_processo.waitForFinished(3000);
    }
    Simulador(const Simulador&) = delete;
    Simulador& operator=(const Simulador&) = delete;

    QString primeiraLinha(int ms = 10000) {
        const QDeadlineTimer prazo(ms);
        while (!m_processo.canReadLine() && !prazo.hasExpired())
            m_processo.waitForReadyRead(100);
        return QString::fromLocal8Bit(m_processo.readLine()).trimmed();
    }

    // A line for a simulator that reads its input (the barcode reader without --file).
    void escreve(const QString& linha) {
        m_processo.write(linha.toLatin1() + '\n');
        m_processo.waitForBytesWritten(3000);
    }

    QProcess& processo() { return m_processo; }

private:
    QProcess m_processo;
};

} // namespace zenta::test
