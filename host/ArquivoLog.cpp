#include "ArquivoLog.h"

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>

namespace zenta::host {

namespace {

QMutex g_mutex;
QFile* g_arquivo = nullptr;
QtMessageHandler g_anterior = nullptr;

const char* nivel(QtMsgType tipo) {
    switch (tipo) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "?";
}

void grava(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensagem) {
    {
        const QByteArray linha = QDateTime::currentDateTime()
                                     .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))
                                     .toUtf8() +
                                 ' ' + nivel(tipo) + ' ' +
                                 (contexto.category ? contexto.category : "default") + ": " +
                                 mensagem.toUtf8() + '\n';
        QMutexLocker lock(&g_mutex);
        g_arquivo->write(linha);
        g_arquivo->flush();
    }
    if (tipo != QtDebugMsg && tipo != QtInfoMsg && g_anterior)
        g_anterior(tipo, contexto, mensagem);
}

} // namespace

bool gravaLogEm(const QString& arquivo) {
    auto* f = new QFile(arquivo);
    if (!f->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        delete f;
        return false;
    }
    g_arquivo = f; // lives as long as the process: messages come until the very end
    // The station's lines are info messages; QT_LOGGING_RULES still has the last word.
    QLoggingCategory::setFilterRules(
        QStringLiteral("zenta.station.info=true\nzenta.host.info=true"));
    g_anterior = qInstallMessageHandler(grava);
    return true;
}

} // namespace zenta::host
