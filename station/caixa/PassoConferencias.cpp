// Box step: pieces and weight against the limits of the product and the order item, and the
// pieces against the raw material that entered the order.

#include "PassosCaixa.h"
#include "station/ThreadLeitura.h"

namespace zenta {

using caixa::numero;

// The first failed check sets its error and returns, so the later ones do not run.
void TThreadLeitura::PassoConferencias() {
    const double pecas = caixa::numeroDaCaixa(FPecas, "peças");
    // Both piece limits are inclusive: with limits 10 and 12, a box of 10 or 12 passes.
    if (pecas < peca_minima) {
        erro(Erro::E0011);
        return;
    }
    if (pecas > peca_maxima) {
        erro(Erro::E0012);
        return;
    }

    // The tare comes off in place, so everything below sees the net weight; a second pass over the
    // same value would subtract it twice.
    Peso_Gravar = caixa::gramas(Peso_Gravar - p_tara);
    if (numero(detalhesProduto, "PERMITE_PESO_PADRAO") == 1 &&
        caixa::texto(detalhesProduto, "TIPO_PESO_PADRAO") == QLatin1String("V")) {
        const double liquido = numero(detalhesProduto, "PESO_LIQUIDO");
        vPesoPadraoReal = Peso_Gravar;
        pesopadraoMinimo =
            caixa::gramas(liquido - numero(detalhesProduto, "VARIACAO_PESO_PADRAO_MINIMO"));
        pesopadraoMaximo =
            caixa::gramas(liquido + numero(detalhesProduto, "VARIACAO_PESO_PADRAO_MAXIMO"));
        // With a net weight of 10 and variations of 0.2 and 0.3, the range is 9.8 to 10.3. A box
        // of 10.1 passes, vPesoPadraoReal keeps 10.1 and Peso_Gravar becomes 10.
        if (Peso_Gravar < pesopadraoMinimo || Peso_Gravar > pesopadraoMaximo) {
            erro(Erro::E0015);
            return;
        }
        Peso_Gravar = liquido;
    } else if (Peso_Gravar < peso_minimo) {
        erro(Erro::E0008);
        return;
    } else if (Peso_Gravar > peso_maximo) {
        erro(Erro::E0009);
        return;
    }

    if (FCodigoProduto.trimmed().isEmpty() || !utilizaControlePC)
        return;
    db::Query q;
    q.add(consulta(QStringLiteral("Q_ValidarEtiqueta")));
    q.bind(QStringLiteral("CODIGO_PRODUTO"), caixa::numeroDaCaixa(FCodigoProduto, "produto"));
    q.bind(QStringLiteral("ID_ITEM_TABELA_PCP"), numero(detalhesProduto, "ID_ITEM_TABELA_PCP"));
    const Registro restante = caixa::primeiraLinha(q);
    // Using up the remainder exactly is allowed: with 50 left, 50 pieces pass and 51 give E0017.
    if (pecas > numero(restante, "QUANTIDADE_PC_RESTANTE"))
        erro(Erro::E0017);
}

} // namespace zenta
