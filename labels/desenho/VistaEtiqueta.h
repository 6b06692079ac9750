#pragma once

// A label as it went to the printer, made into one picture for a screen or a PNG.

#include <QImage>
#include <QStringList>

namespace zenta::labels::desenho {

struct VistaEtiqueta {
    QImage imagem;
    QStringList desconhecidos; // ZPL commands not drawn, each once
    QStringList avisos;        // what could not be drawn as written
};

// ZPL is drawn at `dpi`, its formats one below the other; a text layout's lines are set in a
// fixed-width font, as a plain-text printer would print them. Never throws.
VistaEtiqueta desenhaEtiquetaEnviada(const QString& texto, bool zpl, int dpi);

} // namespace zenta::labels::desenho
