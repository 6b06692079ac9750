#pragma once

#include <QString>

namespace zenta {

// The box whose taking the station still owes its PLC, kept on the station's own disk: a box
// registered and whose box-taken writes the PLC did not take. A new thread (after "Parar",
// the automatic restart or a new process) finds it there, and when the PLC still shows that
// box it confirms it taken without registering it again. One entry per PLC hand-over (the
// key names the station, the server and the data-ready item). Used by one thread at a time.
class ConfirmacaoDevida {
public:
    ConfirmacaoDevida() = default;
    ~ConfirmacaoDevida();
    ConfirmacaoDevida(const ConfirmacaoDevida&) = delete;
    ConfirmacaoDevida& operator=(const ConfirmacaoDevida&) = delete;

    // The file beside the installation settings.
    static QString arquivoPadrao();
    // Opens the file, creating it; false with the reason when it cannot.
    bool abre(const QString& arquivo, QString* falha);
    bool aberta() const { return !m_conexao.isEmpty(); }

    // The box owed under `chave`; empty when none (or the file is not open).
    QString caixa(const QString& chave) const;
    // Kept before it is relied on: false (nothing kept) when the file refused it.
    bool guarda(const QString& chave, const QString& caixa);
    bool apaga(const QString& chave);

private:
    QString m_conexao;
};

} // namespace zenta
