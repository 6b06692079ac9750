#pragma once

#include "EstacaoFixture.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace zenta::test {

// Sets an environment variable for the life of the object.
class Ambiente {
public:
    Ambiente(const char* nome, const QString& valor);
    ~Ambiente();
    Ambiente(const Ambiente&) = delete;
    Ambiente& operator=(const Ambiente&) = delete;

private:
    const char* m_nome;
    QByteArray m_havia;
    bool m_existia = false;
};

// A line with a barcode reader and scales for the station ESTACAO01: the device simulators on
// pseudo-terminals, the reader line's rows, and the test's own folder for port names,
// "PORT.INI" and the installation settings.
class LinhaLeitorTest : public EstacaoTest {
public:
    static constexpr int kLinhaLeitor = 30;
    // The reader line's pre-label; 4713 belongs to a line that does not exist.
    static constexpr int kPreEtiquetaLeitor = 4712;

protected:
    void SetUp() override;
    void TearDown() override;

    // A device link name no other test process uses (serial lock files go by file name).
    QString dispositivo(const QString& nome) const;
    void ajuste(const QString& chave, const QVariant& valor) const;
    QString naPasta(const QString& relativo) const { return m_pasta.filePath(relativo); }

    // The reader line (weighing time in ms) and the station's reader on `leitor`; the plant of
    // EstacaoTest must exist.
    void criaLinhaLeitor(int timeoutPesagem, const QString& leitor);
    void criaItem(int id, int padrao, const QString& comunicacao, const QVariant& porta,
                  const QVariant& ip = {}, const QVariant& ipPorta = {});

    // A barcode reader that sends what the test writes to it, one code per line.
    QProcess* leitor(const QString& link);
    // A serial scale that always weighs `kg`.
    QProcess* balancaSerial(const QString& link, const QString& kg = QStringLiteral("12.345"));
    QProcess* serial(const QStringList& argumentos);
    // A simulator that lives until the end of the test.
    QProcess* sim(const QString& nome, const QStringList& argumentos);

    // Starts the station on the reader line and waits until its first cycle waits for a code.
    void iniciaLeitor();
    // True once the running station's cycle waits for the next code (every code before it
    // has been taken).
    bool esperaLeitor();
    // Reads `codigo` once the station waits for it.
    void le(QProcess& leitor, const QString& codigo);

private:
    QTemporaryDir m_pasta{QDir::tempPath() + QStringLiteral("/zl-XXXXXX")};
    std::unique_ptr<Ambiente> m_tmp;
    std::unique_ptr<Ambiente> m_settings;
    std::unique_ptr<Ambiente> m_cliente;
    std::vector<std::unique_ptr<QProcess>> m_sims;
};

} // namespace zenta::test
