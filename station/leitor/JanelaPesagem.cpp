#include "JanelaPesagem.h"

#include "peripherals/Balanca.h"

namespace zenta {

JanelaPesagem::JanelaPesagem(const peripherals::TBalanca& balanca)
    : m_exigeEstavel(balanca.InformaEstabilidade()) {}

void JanelaPesagem::quadro(const QString& peso, const peripherals::TBalanca& balanca) {
    if (peso.isEmpty())
        return;
    m_ultimo = peso;
    // A frame the decoder did not take repeats the previous weight: never a settled reading
    // of this box.
    if (balanca.StringProcessada() && balanca.PesoEstavel())
        m_ultimoEstavel = peso;
}

} // namespace zenta
