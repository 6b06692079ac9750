/*
 * Looks up size and weight by use and scales them to the painter's units.
 */
#include "Fontes.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zenta::report {

namespace {

struct Tipo {
    double pontos;
    bool negrito;
};

// In the order of Fonte.
constexpr Tipo kTipos[] = {{13, true}, {10, true},   {9, false}, {9, true},
                           {8, false}, {7.5, false}, {7, false}};
// Catches a missing row, not a wrong order.
static_assert(std::size(kTipos) == static_cast<size_t>(Fonte::Quantas));

} // namespace

QFont fonte(Fonte uso, double unidadesPorPonto) {
    const Tipo& tipo = kTipos[static_cast<int>(uso)];
    QFont f(QStringLiteral("DejaVu Sans"));
    // With 10 units per millimetre a point is 3.53 units, so 13 points become 46. Qt rejects pixel
    // sizes below 1.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(tipo.pontos * unidadesPorPonto))));
    f.setBold(tipo.negrito);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace zenta::report
