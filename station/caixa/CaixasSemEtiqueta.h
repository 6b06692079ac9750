#pragma once

// The registered boxes whose label did not come out confirmed. The station names them in its
// log when it starts, and the operator's list of boxes without a label reprints them: boxes of
// an earlier day are not in the grid of the day.

#include "labels/Impressora.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace zenta {

class EstacaoProducao;

struct CaixaSemEtiqueta {
    qint64 idRegistro = 0; // the box's registration record, which ReimprimeEtiqueta takes
    QDateTime registrada;
    int idLinha = 0;
    QString numeroCaixa;
    qint64 preEtiqueta = 0; // 0 when the record has none
    QString codigoProduto;
    QString descricaoProduto;
    // Falhou (etiqueta_impressa 0) or NaoConfirmada (2).
    labels::EstadoEtiqueta estado = labels::EstadoEtiqueta::Falhou;
};

// The lines whose boxes a station on line `idLinha` registers: that line, or on "TODAS"
// (line 0) every line the station lists. UI thread.
QList<int> LinhasDaEstacao(const EstacaoProducao& estacao, int idLinha);

// The boxes of `linhas` registered in the last 24 hours of server time whose label failed or
// went out unconfirmed, oldest first. Any thread (its own connection); throws when the
// database cannot be read.
QList<CaixaSemEtiqueta> CaixasSemEtiqueta(const QList<int>& linhas);

} // namespace zenta
