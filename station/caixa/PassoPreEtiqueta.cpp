// Box step: the pre-label of the box, its line and company, the sample check and the SIF.

#include "PassosCaixa.h"
#include "RegistroCaixa.h"
#include "StringCaixa.h"
#include "station/ThreadLeitura.h"

namespace zenta {

// Each return leaves an error raised for the box, and the steps go from the cheapest test to the
// later queries. The fields set here (FNumeroCaixa, vLinhaProducao, vEmpresa) are read again when
// the box is registered.
void TThreadLeitura::PassoPreEtiqueta() {
    FNumeroCaixa = StringCaixa::parse(FRetorno).numeroPreEtiqueta;
    if (FNumeroCaixa.isEmpty() || FNumeroCaixa == QLatin1String("0000000000")) {
        erro(Erro::E0001);
        return;
    }
    bool ok = false;
    double numero = FNumeroCaixa.trimmed().toDouble(&ok);
    // Qt reads the texts "nan" and "inf" as valid doubles, so ok alone is not enough. Unreadable
    // text becomes 0 and goes on to the queries like another number.
    if (!ok || !std::isfinite(numero))
        numero = 0;

    // This check runs without a lock, so two stations can both pass it. RegistraCaixa repeats it
    // once it holds the pre-label's row.
    if (RecusaCaixaRegistrada(*this, numero))
        return;

    db::Query pe;
    pe.add(QStringLiteral("select /*PRG #8214*/ pe.id_pre_etiqueta, pe.id_linha_producao, "
                          "pe.amostra, pe.data_coleta_amostra, l.codigo_empresa"));
    pe.add(QStringLiteral("from zenta_pcp.pre_Etiqueta pe, zenta_pcp.linha_producao l"));
    pe.add(QStringLiteral("where l.id_linha_producao = pe.id_linha_producao"));
    pe.add(QStringLiteral("and pe.id_pre_etiqueta = :id_pre_etiqueta"));
    pe.bind(QStringLiteral("id_pre_etiqueta"), numero);
    preEtiqueta = caixa::primeiraLinha(pe);
    if (preEtiqueta.isEmpty()) {
        erro(Erro::E0004);
        return;
    }
    vLinhaProducao = preEtiqueta.value(QStringLiteral("ID_LINHA_PRODUCAO")).toInt();
    vEmpresa = caixa::numero(preEtiqueta, "CODIGO_EMPRESA");

    if (abreLinhaProducao(vLinhaProducao))
        vImprimiEtiquetaErro = linhaProducao.value(QStringLiteral("IMPRIME_ETIQUETA_ERRO")).toInt();
    else
        erro(Erro::E0014);
    // An uncollected sample says so even on a line that cannot take the box.
    if (caixa::texto(preEtiqueta, "AMOSTRA") == QLatin1String("S") &&
        caixa::nulo(preEtiqueta, "DATA_COLETA_AMOSTRA"))
        erro(Erro::E0018);
    // Waits until here so that the line error and the sample error can both be raised for one box.
    if (!vERRO.isEmpty())
        return;

    db::Query sif;
    sif.add(QStringLiteral("select /*PRG #8214*/ e.sif from zenta_fis.empresa e "
                           "where e.codigo_empresa = :codigo_empresa"));
    sif.bind(QStringLiteral("codigo_empresa"), vEmpresa);
    const Registro linha = caixa::primeiraLinha(sif);
    // Kept on the station, not on the box: the stock entry and the label read it from there. A
    // company without a row gives 0.
    estacao()->codigoSIF = linha.value(QStringLiteral("SIF")).toInt();
}

} // namespace zenta
