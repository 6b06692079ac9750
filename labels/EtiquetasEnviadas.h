#pragma once

// The labels this process sent to a printer lately, kept so that a screen can show what
// went out. Any thread registers; `enviada` is emitted on the registering thread, so a
// window connects to it queued.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <deque>
#include <mutex>
#include <optional>

namespace zenta::labels {

struct EtiquetaEnviada {
    QString numeroCaixa;
    QString texto;     // exactly what went to the printer
    bool zpl = true;   // false: the lines of a text layout
    QString resolucao; // the ZPL template's resolution code ("1" 203, "2" 300, "3" 600 dpi)
    QDateTime quando;
};

class EtiquetasEnviadas : public QObject {
    Q_OBJECT
public:
    static EtiquetasEnviadas& instancia();

    // Keeps the label; the oldest go first beyond `kGuardadas`.
    void registra(EtiquetaEnviada etiqueta);
    std::optional<EtiquetaEnviada> ultima() const;
    // The newest label of that box.
    std::optional<EtiquetaEnviada> daCaixa(const QString& numeroCaixa) const;

    static constexpr std::size_t kGuardadas = 500;

Q_SIGNALS:
    void enviada();

private:
    mutable std::mutex m_mutex;
    std::deque<EtiquetaEnviada> m_etiquetas;
};

} // namespace zenta::labels
