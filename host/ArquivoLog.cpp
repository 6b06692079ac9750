#include "ArquivoLog.h"

#include "db/ConnectionSettings.h"
#include "db/Relogio.h"

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QSettings>
#include <algorithm>

namespace zenta::host {

namespace {

QMutex g_mutex;
ArquivoLog* g_arquivo = nullptr;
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
        const QByteArray linha =
            relogio::agora().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8() + ' ' +
            nivel(tipo) + ' ' + (contexto.category ? contexto.category : "default") + ": " +
            mensagem.toUtf8() + '\n';
        QMutexLocker lock(&g_mutex);
        g_arquivo->escreve(linha);
    }
    if (tipo != QtDebugMsg && tipo != QtInfoMsg && g_anterior)
        g_anterior(tipo, contexto, mensagem);
}

} // namespace

ArquivoLog::ArquivoLog(QString caminho, qint64 limite, int copias)
    : m_caminho(std::move(caminho)), m_limite(limite), m_copias(copias), m_arquivo(m_caminho) {}

bool ArquivoLog::abre() {
    if (!m_arquivo.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    m_tamanho = m_arquivo.size();
    m_proximaVolta = m_limite;
    return true;
}

void ArquivoLog::escreve(const QByteArray& linhas) {
    if (m_copias > 0 && m_tamanho >= m_proximaVolta)
        gira();
    m_tamanho += std::max<qint64>(m_arquivo.write(linhas), 0);
    m_arquivo.flush();
}

void ArquivoLog::gira() {
    const auto copia = [this](int n) {
        return m_caminho + QLatin1Char('.') + QString::number(n);
    };
    m_arquivo.close();
    QFile::remove(copia(m_copias));
    for (int n = m_copias - 1; n >= 1; --n)
        QFile::rename(copia(n), copia(n + 1));
    const bool girou = QFile::rename(m_caminho, copia(1));
    m_tamanho = m_arquivo.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)
                    ? m_arquivo.size()
                    : 0; // writes fail until a later turn opens it; warnings reach stderr still
    // A file that could not be renamed (a folder without write access) goes on growing; it is
    // tried again a tenth of the limit later, not at every line.
    m_proximaVolta = girou ? m_limite : m_tamanho + std::max<qint64>(m_limite / 10, 1);
}

bool gravaLogEm(const QString& arquivo) {
    const QSettings settings(db::InstallationSettings::load().settingsFile, QSettings::IniFormat);
    bool ok = false;
    const qint64 mb = settings.value(QStringLiteral("log/tamanho_max_mb"), 50).toLongLong(&ok);
    const int copias = settings.value(QStringLiteral("log/arquivos"), 5).toInt();
    auto* f =
        new ArquivoLog(arquivo, (ok && mb > 0 ? mb : 50) * 1024 * 1024, std::clamp(copias, 0, 99));
    if (!f->abre()) {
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
