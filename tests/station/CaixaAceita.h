#pragma once

#include "db/Query.h"
#include "station/ThreadLeitura.h"

namespace zenta::test {

// Stands in for registration where only the resolution steps run: every box that gets this
// far is taken as registered, so its place in its separation lot is kept.
inline void aceitaCaixa(TThreadLeitura& t) {
    if (!t.transacaoLote)
        return;
    t.transacaoLote->commit();
    t.transacaoLote.reset();
}

} // namespace zenta::test
