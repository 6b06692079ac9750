#include "Fontes.h"

#include <algorithm>
#include <cmath>

namespace zenta::report {

QFont fonte(Fonte uso, double unidadesPorPonto) {
    double pontos = 8;
    bool negrito = false;
    switch (uso) {
    case Fonte::Titulo:
        pontos = 13;
        negrito = true;
        break;
    case Fonte::Secao:
        pontos = 10;
        negrito = true;
        break;
    case Fonte::Campo:
        pontos = 9;
        break;
    case Fonte::Coluna:
        pontos = 9;
        negrito = true;
        break;
    case Fonte::Detalhe:
        pontos = 8;
        break;
    case Fonte::Rodape:
        pontos = 7.5;
        break;
    case Fonte::Escala:
        pontos = 7;
        break;
    }
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pontos * unidadesPorPonto))));
    f.setBold(negrito);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace zenta::report
