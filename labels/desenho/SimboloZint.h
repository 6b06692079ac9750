#pragma once

// Barcode symbols from libzint, as a grid of modules the label drawing lays out in dots.

#include "labels/zpl/ElementosZPL.h"

#include <QString>
#include <vector>

namespace zenta::labels::desenho {

struct Modulos {
    int linhas = 0;
    int colunas = 0;
    std::vector<bool> escuros; // linhas × colunas, row by row
    QString legenda;           // the human-readable line (1D codes: check digits included)
    QString erro;              // why there is no symbol; empty when there is one

    bool vazio() const { return linhas <= 0 || colunas <= 0; }
    bool escuro(int linha, int coluna) const {
        return escuros[static_cast<std::size_t>(linha * colunas + coluna)];
    }
};

// The symbol of `codigo`; empty with `erro` set when the data cannot be encoded (a letter
// in an EAN-13, a text too long for the largest DataMatrix).
Modulos codificar(const zpl::CodigoBarras& codigo);

} // namespace zenta::labels::desenho
