#pragma once

// Raw jobs on CUPS, every request on a connection of its own with the label's deadline:
// destinations are looked up per job (a CUPS that was down serves the next label once it is
// back), a stopped or refusing queue fails before the job, and a submitted job is followed to
// its end.

#include "Impressora.h"
#include "ImpressoraRede.h"

#include <QByteArray>
#include <QString>

namespace zenta::labels::cups {

struct Resultado {
    EstadoEtiqueta estado = EstadoEtiqueta::Falhou;
    QString falha;  // why, when it failed
    int codigo = 0; // the IPP status of a failure
};

// The CUPS default destination; empty when there is none or CUPS cannot be reached.
QString destinoPadrao(Prazo prazo);
// The first destination whose name contains `fragmento` (any case); empty when none.
QString procuraDestino(const QString& fragmento, Prazo prazo);
// One raw job with `dados` on `destino`, followed until it completes, ends otherwise or the
// deadline passes (then sent, not confirmed). A failed job is cancelled.
Resultado job(const QString& destino, const QByteArray& dados, const char* titulo, Prazo prazo);

} // namespace zenta::labels::cups
