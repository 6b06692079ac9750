#pragma once

#include <QString>

namespace zenta {

namespace peripherals {
class TBalanca;
}

// The weight of one weighing window on a reader-and-scale line. Where the scale tells
// stability, the box takes the last settled frame of the window: a frame read while the box
// still moves is no weight for a legal label. A scale whose settings tell no stability gives
// the last frame read, whatever it was.
class JanelaPesagem {
public:
    // The decoder as the station configured it.
    explicit JanelaPesagem(const peripherals::TBalanca& balanca);

    // One frame the decoder has just processed, and its weight as text (kilograms; empty when
    // the reading failed).
    void quadro(const QString& peso, const peripherals::TBalanca& balanca);

    // The weight of the box, or empty when the window gave none.
    QString peso() const { return m_exigeEstavel ? m_ultimoEstavel : m_ultimo; }
    // Frames were read, but none settled.
    bool instavel() const { return peso().isEmpty() && !m_ultimo.isEmpty(); }

private:
    bool m_exigeEstavel;
    QString m_ultimo;
    QString m_ultimoEstavel;
};

} // namespace zenta
