#pragma once

// Shared by the files of the peripheral routines; not part of their interface.

#include "peripherals/Rotinas.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSerial)

namespace zenta::peripherals {

// Hands a warning to the operator, or to the log without a receiver.
void avisa(const Advertencia& advertencia, const QString& mensagem);

// "Porta de Comunicação parametrizada "<porta>" não existe ou está indisponível."
QString avisoPorta(const QString& porta);

} // namespace zenta::peripherals
