#include "PlantaDemo.h"

#include "DbFixture.h"

#include <QProcess>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace zenta::test {

QProcessEnvironment ambienteHost(const QString& senha, bool semTela) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZENTA_DB_PASSWORD"), senha);
    env.remove(QStringLiteral("ZENTA_DB_URL"));
    env.insert(QStringLiteral("ClientName"), QStringLiteral("ESTACAO-DEMO"));
    // Under the sanitizers LeakSanitizer's tracer sometimes crashes as the host exits
    // ("Tracer caught signal 11") and turns the host's exit code into 1. With log_threads on,
    // every worker thread has ended by then; the tracer dies reading a stale dynamic-TLS entry
    // of the main thread, a fault of the sanitizer runtime with the many libraries the host
    // loads at run time. These tests check that exit code; the leak check still runs in the
    // tests' own processes.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    if (!asan.isEmpty())
        env.insert(QStringLiteral("ASAN_OPTIONS"), asan + QStringLiteral(":detect_leaks=0"));
    if (semTela) {
        for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(v));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    return env;
}

quint16 portaLivre() {
    QTcpServer livre;
    if (!livre.listen(QHostAddress::LocalHost))
        return 0;
    return livre.serverPort();
}

quint16 plantaDemo(const QString& url, const QString& senha) {
    QProcess p;
    p.setProcessEnvironment(ambienteHost(senha));
    p.start(QStringLiteral(ZENTA_BIN_DIR "/zenta-db"), {QStringLiteral("demo"), url});
    const bool terminou = p.waitForFinished(60000);
    EXPECT_TRUE(terminou);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    if (!terminou || p.exitCode() != 0)
        return 0;
    const quint16 porta = portaLivre();
    executa(QStringLiteral("UPDATE zenta_pcp.linha_producao SET port_automatizacao = :porta "
                           "WHERE descricao = 'Linha Torfresma'"),
            {{QStringLiteral("porta"), porta}});
    return porta;
}

} // namespace zenta::test
