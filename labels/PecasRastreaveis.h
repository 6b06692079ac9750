#pragma once

#include <QString>

namespace zenta::labels {

// The pieces an order item may still have labelled, from the raw material that entered its
// order: one row, one column QUANTIDADE_PC_RESTANTE, parameters :ID_ITEM_TABELA_PCP and
// :CODIGO_PRODUTO (a number). The station checks each box's pieces against it, and the label
// validation each label's.
QString SqlPecasRastreaveisRestantes();

} // namespace zenta::labels
