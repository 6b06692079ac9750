#include "DataMatrix.h"

#include <zint.h>

#include <memory>

namespace zenta::report {

Modulos simboloDataMatrix(const QByteArray& dados) {
    const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> simbolo(ZBarcode_Create(),
                                                                           &ZBarcode_Delete);
    if (!simbolo)
        return {};
    simbolo->symbology = BARCODE_DATAMATRIX;
    simbolo->whitespace_width = 0;
    simbolo->whitespace_height = 0;
    simbolo->border_width = 0;
    simbolo->show_hrt = 0;
    const int erro = ZBarcode_Encode_and_Buffer(
        simbolo.get(), reinterpret_cast<const unsigned char*>(dados.constData()),
        static_cast<int>(dados.size()), 0);
    if (erro >= ZINT_ERROR || simbolo->rows <= 0 || simbolo->width <= 0 || !simbolo->bitmap)
        return {};
    // The raster has a whole number of pixels per module; read each module at its centre so
    // that nothing depends on how the library packs its own module bits.
    Modulos m;
    m.linhas = simbolo->rows;
    m.colunas = simbolo->width;
    const int passoX = simbolo->bitmap_width / m.colunas;
    const int passoY = simbolo->bitmap_height / m.linhas;
    if (passoX <= 0 || passoY <= 0)
        return {};
    m.escuros.resize(static_cast<size_t>(m.linhas * m.colunas));
    for (int l = 0; l < m.linhas; ++l)
        for (int c = 0; c < m.colunas; ++c) {
            const int px = c * passoX + passoX / 2;
            const int py = l * passoY + passoY / 2;
            const unsigned char* rgb =
                simbolo->bitmap + 3 * (static_cast<long>(py) * simbolo->bitmap_width + px);
            m.escuros[static_cast<size_t>(l * m.colunas + c)] = rgb[0] < 128;
        }
    return m;
}

} // namespace zenta::report
