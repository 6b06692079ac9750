// Box step: the product code of the box string.

#include "PassosCaixa.h"
#include "StringCaixa.h"
#include "station/CaixaInvalida.h"
#include "station/ThreadLeitura.h"

namespace zenta {

// The finite test refuses "nan" and "inf", which Qt converts with ok set to true. The message
// quotes the field untrimmed, as the box string brought it.
double caixa::numeroDaCaixa(const QString& campo, const char* nome) {
    bool ok = false;
    const double valor = campo.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(valor))
        throw CaixaInvalida(QStringLiteral("Valor inválido no campo %1 da caixa: \"%2\"")
                                .arg(QString::fromUtf8(nome), campo));
    return valor;
}

void TThreadLeitura::PassoProduto() {
    const QString campo = StringCaixa::parse(FRetorno).codigoProduto.trimmed();
    if (!campo.isEmpty()) {
        bool ok = false;
        // Passing through an integer drops leading zeros: "000123" becomes "123", and "0000"
        // becomes "0", which the test below refuses with E0001.
        const qlonglong codigo = campo.toLongLong(&ok);
        if (!ok)
            throw CaixaInvalida(
                QStringLiteral("Valor inválido no campo produto da caixa: \"%1\"").arg(campo));
        FCodigoProduto = QString::number(codigo);
    }
    if (FCodigoProduto.isEmpty() || FCodigoProduto == QLatin1String("0"))
        erro(Erro::E0001);
}

} // namespace zenta
