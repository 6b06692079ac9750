#include "PlantaDemo.h"

#include "DbFixture.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zenta::test {

QProcessEnvironment ambienteHost(const QString& senha, bool semTela) {
    static const QTemporaryDir configuracao;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZENTA_DB_PASSWORD"), senha);
    env.remove(QStringLiteral("ZENTA_DB_URL"));
    env.insert(QStringLiteral("ClientName"), QStringLiteral("ESTACAO-DEMO"));
    env.insert(QStringLiteral("ZENTA_SETTINGS"),
               QDir(configuracao.path()).filePath(QStringLiteral("producao-automatica.ini")));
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

bool plantaDemo(const QString& url, const QString& senha) {
    QProcess p;
    p.setProcessEnvironment(ambienteHost(senha));
    p.start(QStringLiteral(ZENTA_BIN_DIR "/zenta-db"), {QStringLiteral("demo"), url});
    const bool terminou = p.waitForFinished(60000);
    EXPECT_TRUE(terminou);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    if (!terminou || p.exitCode() != 0)
        return false;
    // Port 0: the station listens where the system lets it, so no other process can have
    // taken the port between a test choosing it and the station opening it.
    executa(QStringLiteral("UPDATE zenta_pcp.linha_producao SET port_automatizacao = 0 "
                           "WHERE descricao = 'Linha Torfresma'"));
    return true;
}

quint16 portaDaEstacao(const QString& saida) {
    static const QRegularExpression pronta(
        QStringLiteral("station ready: listening on \\S*:(\\d+)\\s*$"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = pronta.match(saida);
    return m.hasMatch() ? static_cast<quint16>(m.captured(1).toUInt()) : 0;
}

} // namespace zenta::test
