// GetValue on lines with a barcode reader and a scale.

#include "ThreadLeitura.h"

namespace zenta {

QString TThreadLeitura::GetValueLeitorBalanca() {
    CampoTroca& leitor = m_estacao->vRetornoComPortLeitor;
    const auto parar = [this] {
        return pararPedido();
    };
    quint64 visto = CampoTroca::kNuncaVisto;
    QString texto;
    while (leitor.proximo(visto, texto, parar))
        if (!texto.trimmed().isEmpty())
            break;
    return {};
}

} // namespace zenta
