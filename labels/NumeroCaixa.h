#pragma once

#include <QString>
#include <QVariant>

namespace zenta::labels {

// A whole number through a numeric picture: "0" shows a digit (leading zeros kept), "#" a
// digit only when significant, any other character is copied. Digits the picture has no room
// for are shown before its first digit place.
QString FormataNumero(qint64 numero, const QString& picture);

// A box number: `sequencial` through `formato` ("00000000" when empty), followed, when
// `imprimeEmpresa` is 1, by the factory code through "000". Empty when the factory code is
// needed and is not a number.
QString MontaNumeroCaixa(double sequencial, const QString& formato, const QVariant& imprimeEmpresa,
                         const QVariant& codigoFabrica);

// The line's box number from the database: the numbering parameters of the line's company
// and the next value of ZENTA_PCP.SQ_NUMERO_CAIXA, on connection `conexao`. Empty on any
// failure. `codigoFabrica` receives the line's factory code when it could be read.
QString NovoNumeroCaixaDaLinha(double idLinhaProducao, const QString& conexao,
                               QString* codigoFabrica = nullptr);

} // namespace zenta::labels
