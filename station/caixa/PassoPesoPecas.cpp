// Box step: weight and pieces of the box string.

#include "PassosCaixa.h"
#include "StringCaixa.h"
#include "station/ThreadLeitura.h"

namespace zenta {

void TThreadLeitura::PassoPesoPecas() {
    const StringCaixa campos = StringCaixa::parse(FRetorno);
    FTemperatura = campos.temperatura;
    FTipoLinha = campos.tipoLinha;
    FPeso = FRetorno.mid(25);
    const qsizetype g = FPeso.indexOf(QLatin1Char('g'));
    if (g >= 0)
        FPeso.remove(g, 1);

    // Scales set to a Brazilian locale send the grams with a decimal comma; a text with both
    // marks is no weight (a thousands separator is not a thing a scale sends).
    QString texto = FPeso.trimmed();
    if (!texto.contains(QLatin1Char('.')) && texto.count(QLatin1Char(',')) == 1)
        texto.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double gramas = texto.toDouble(&ok);
    Peso_Gravar = ok && std::isfinite(gramas) ? gramas / 1000.0 : 0;
    if (Peso_Gravar <= 0)
        erro(Erro::E0002);

    FPecas = campos.pecas;
    if (vERRO.isEmpty() && vEsteira == QLatin1String("Asuan") &&
        (FPecas.isEmpty() || FPecas == QLatin1String("00")))
        erro(Erro::E0010);
}

} // namespace zenta
