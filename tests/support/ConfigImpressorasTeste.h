#pragma once

// Installation settings of a test: an INI file of its own named by ZENTA_SETTINGS while the
// object lives.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace zenta::test {

class ConfigTeste {
public:
    explicit ConfigTeste(const QByteArray& ini) {
        m_arquivo = m_dir.filePath(QStringLiteral("producao-automatica.ini"));
        QFile f(m_arquivo);
        f.open(QIODevice::WriteOnly);
        f.write(ini);
        f.close();
        m_antes = qgetenv("ZENTA_SETTINGS");
        qputenv("ZENTA_SETTINGS", m_arquivo.toLocal8Bit());
    }
    ~ConfigTeste() {
        if (m_antes.isEmpty())
            qunsetenv("ZENTA_SETTINGS");
        else
            qputenv("ZENTA_SETTINGS", m_antes);
    }
    ConfigTeste(const ConfigTeste&) = delete;
    ConfigTeste& operator=(const ConfigTeste&) = delete;

    const QString& arquivo() const { return m_arquivo; }

private:
    QTemporaryDir m_dir;
    QString m_arquivo;
    QByteArray m_antes;
};

} // namespace zenta::test
