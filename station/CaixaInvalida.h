#pragma once

#include <QString>
#include <stdexcept>

namespace zenta {

// A box text whose product, pieces or weight is not a number: noise on the wire, not a fault of
// the station. The box is refused with the general error and this reason, and the station goes
// on with the next box.
class CaixaInvalida : public std::runtime_error {
public:
    explicit CaixaInvalida(const QString& motivo)
        : std::runtime_error(motivo.toStdString()), m_motivo(motivo) {}
    const QString& motivo() const noexcept { return m_motivo; }

private:
    QString m_motivo;
};

} // namespace zenta
