#include "StationWindow.h"

#include <QDialog>

namespace zenta {

QDialog* criaJanelaProducao() {
    auto* janela = new QDialog;
    janela->setObjectName(QStringLiteral("F_ProducaoAutomatizada"));
    janela->setWindowTitle(QStringLiteral("Produção Automática"));
    return janela;
}

} // namespace zenta
