#pragma once

// The balance of one traced reception item: what was received and what has been produced
// from it so far.

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace zenta::labels {

struct TRastreioOrigem {
    double idOrdemRecebimento = 0;
    QDateTime dataRecebimento;
    double idRastreioOrigem = 0;
    double pesoRecepcionado = 0;
    double pesoProduzido = 0;
    double saldoProduzir = 0;
    QString unidadeMedida;
};

// Reads the balance on the calling thread's "Data_Base". An item that is unknown, ignored or
// has no box rows gives every number 0 and an empty unit. Database failures throw DbError.
TRastreioOrigem BuscarRastreioOrigem(double idRecepcaoItemRastreado);

} // namespace zenta::labels
