// The tare of the box: packaging of the product and order item, the plastic bag, and the
// trolley and hook of a carcass.

#include "PassosCaixa.h"
#include "station/ThreadLeitura.h"

namespace zenta {

using caixa::numero;

void TThreadLeitura::CalculaTara() {
    // Cleared ahead of the early return, so a call without open product details leaves these
    // weights at zero instead of those of the previous box.
    p_pesoCarretilha = 0;
    p_pesoGancheira = 0;
    peso_embalagem_externa = 0;
    tara_embalagem = 0;
    taraAgregada = 0;
    peso_embalagem_agregado = 0;
    p_tara = 0;
    if (!detalhesProdutoAberto)
        return;

    db::Query q;
    q.add(consulta(QStringLiteral("Q_Tara")));
    const QString pecas = FPecas.trimmed();
    // A blank or "0" piece count is bound as null, not as a count of zero.
    q.bind(QStringLiteral("p_qtd_pc"), pecas.isEmpty() || pecas == QLatin1String("0")
                                           ? caixa::nuloNumerico()
                                           : QVariant(caixa::numeroDaCaixa(pecas, "peças")));
    q.bind(QStringLiteral("codigo_produto"),
           detalhesProduto.value(QStringLiteral("CODIGO_PRODUTO"), caixa::nuloNumerico()));
    const QVariant item = ordemProducao.value(QStringLiteral("ID_ITEM_TABELA_PCP"));
    q.bind(QStringLiteral("ID_ITEM_TABELA_PCP"),
           item.isNull() ? caixa::nuloNumerico() : QVariant(item.toDouble()));
    const Registro tara = caixa::primeiraLinha(q);

    vUtilizaEmbalagemPlastica = numero(tara, "UTILIZA_EMBALAGEM_PLASTICA");
    peso_embalagem_externa = numero(tara, "PESO_EMBALAGEM");
    tara_embalagem = numero(tara, "TARA_EMBALAGEM");
    double deducao = 0;
    // With plastic packaging, the plastic weight takes the place of the external one. For an
    // external weight of 0.500, plastic of 0.020 and a total of 0.800, the deduction is 0.480 and
    // the tare becomes 0.320.
    if (vUtilizaEmbalagemPlastica == 1) {
        peso_embalagem_agregado = numero(tara, "PESO_EMBALAGEM_PLASTICA");
        taraAgregada = peso_embalagem_externa;
        deducao = peso_embalagem_externa - peso_embalagem_agregado;
    }
    const double prg = numero(tara, "TARA_EMBALAGEM_PRG");
    // A positive TARA_EMBALAGEM_PRG wins over TARA_TOTAL; the deduction comes off whichever is
    // used.
    p_tara = (prg > 0 ? prg : numero(tara, "TARA_TOTAL")) - deducao;

    // Only "CCO" products carry these weights. The company's value is the default and a positive
    // one on the product replaces it; the hook also needs UTILIZA_GANCHEIRA at 1.
    if (caixa::texto(detalhesProduto, "TIPO_CLASSIFICACAO") == QLatin1String("CCO")) {
        p_pesoCarretilha = numero(parametrosEmpresa, "TARA_CARRETILHA");
        if (numero(detalhesProduto, "TARA_CARRETILHA") > 0)
            p_pesoCarretilha = numero(detalhesProduto, "TARA_CARRETILHA");
        if (numero(detalhesProduto, "UTILIZA_GANCHEIRA") == 1) {
            p_pesoGancheira = numero(parametrosEmpresa, "TARA_GANCHEIRA");
            if (numero(detalhesProduto, "TARA_GANCHEIRA") > 0)
                p_pesoGancheira = numero(detalhesProduto, "TARA_GANCHEIRA");
        }
    }
    // vTaraTotalRecipiente is added as it stands, since this method does not reset it. The
    // conversion is applied once to the whole sum, not to each part.
    p_tara = caixa::gramas(p_tara + p_pesoCarretilha + p_pesoGancheira + vTaraTotalRecipiente);
}

} // namespace zenta
