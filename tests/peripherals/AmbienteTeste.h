#pragma once

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <optional>

namespace zenta::test {

// Sets an environment variable for the life of the object.
class VariavelAmbiente {
public:
    VariavelAmbiente(const char* nome, const QString& valor) : m_nome(nome) {
        if (qEnvironmentVariableIsSet(nome))
            m_anterior = qgetenv(nome);
        qputenv(nome, valor.toLocal8Bit());
    }
    ~VariavelAmbiente() {
        if (m_anterior)
            qputenv(m_nome, *m_anterior);
        else
            qunsetenv(m_nome);
    }
    VariavelAmbiente(const VariavelAmbiente&) = delete;
    VariavelAmbiente& operator=(const VariavelAmbiente&) = delete;

private:
    const char* m_nome;
    std::optional<QByteArray> m_anterior;
};

// A folder of the test with its own temporary folder (where "PORT.INI" goes) and its own
// installation settings file.
class PastaDeTeste {
public:
    PastaDeTeste()
        : m_dir(QDir::tempPath() + QStringLiteral("/zp-XXXXXX")),
          m_tmp("TMPDIR", criaPasta(m_dir.filePath(QStringLiteral("tmp")))),
          m_settings("ZENTA_SETTINGS", m_dir.filePath(QStringLiteral("zenta.ini"))) {}

    QString caminho(const QString& nome) const { return m_dir.filePath(nome); }
    // A device link name no other test process uses (serial lock files go by file name).
    QString dispositivo(const QString& nome) const {
        return m_dir.filePath(nome + QLatin1Char('-') + QFileInfo(m_dir.path()).fileName());
    }
    QString portIni() const { return m_dir.filePath(QStringLiteral("tmp/TARVESSO/PORT.INI")); }
    void ajuste(const QString& chave, const QVariant& valor) const {
        QSettings s(m_dir.filePath(QStringLiteral("zenta.ini")), QSettings::IniFormat);
        s.setValue(chave, valor);
        s.sync();
    }

private:
    static QString criaPasta(const QString& caminho) {
        QDir().mkpath(caminho);
        return caminho;
    }

    // Short paths: port names are stored in columns of 60 characters.
    QTemporaryDir m_dir;
    VariavelAmbiente m_tmp;
    VariavelAmbiente m_settings;
};

} // namespace zenta::test
