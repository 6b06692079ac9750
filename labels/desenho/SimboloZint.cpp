/*
 * Has libzint encode one barcode and copies the result into a plain grid, so callers never handle
 * the library's symbol. The options are set before the encoding call, and the grid is filled only
 * after its result has been checked; on failure it stays at zero rows and carries the reason.
 */
#include "SimboloZint.h"

#include <zint.h>

#include <memory>

namespace zenta::labels::desenho {

Modulos codificar(const zpl::CodigoBarras& codigo) {
    Modulos m;
    // The deleter frees the symbol on every return path.
    const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> s(ZBarcode_Create(),
                                                                     &ZBarcode_Delete);
    if (!s) {
        m.erro = QStringLiteral("libzint");
        return m;
    }
    // The printer encodes the bytes it received: the label travels as UTF-8.
    s->input_mode = DATA_MODE;
    switch (codigo.tipo) {
    case zpl::Simbologia::Code128:
        s->symbology = BARCODE_CODE128;
        // Code 128 holds Latin-1; the library converts UTF-8 to it.
        s->input_mode = UNICODE_MODE;
        break;
    case zpl::Simbologia::Ean13:
        s->symbology = BARCODE_EANX;
        break;
    case zpl::Simbologia::Interleaved2de5:
        s->symbology = BARCODE_C25INTER;
        s->option_2 = codigo.digitoVerificador ? 1 : 0;
        break;
    case zpl::Simbologia::DataMatrix:
        s->symbology = BARCODE_DATAMATRIX;
        break;
    case zpl::Simbologia::QrCode: {
        s->symbology = BARCODE_QRCODE;
        // The position in the string gives the level: L is 1, M is 2, Q is 3 and H is 4. A letter
        // not found gets 3.
        const auto nivel = static_cast<int>(QStringLiteral("LMQH").indexOf(codigo.correcao));
        s->option_1 = nivel < 0 ? 3 : nivel + 1;
        break;
    }
    }
    const QByteArray dados = codigo.dados.toUtf8();
    const int erro =
        ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(dados.constData()),
                        static_cast<int>(dados.size()));
    // Results below ZINT_ERROR are warnings and still carry a symbol. The size limits bound the
    // reads of `encoded_data` below: 1152 modules are 144 bytes a row.
    if (erro >= ZINT_ERROR || s->rows <= 0 || s->width <= 0 || s->rows > 200 || s->width > 1152) {
        m.erro = QString::fromUtf8(s->errtxt);
        return m;
    }
    m.linhas = s->rows;
    m.colunas = s->width;
    // Column 10 of a row, for example, is read from byte 1, bit 2.
    m.escuros.resize(static_cast<std::size_t>(m.linhas * m.colunas));
    // Modules are packed eight to a byte, lowest bit first.
    for (int l = 0; l < m.linhas; ++l)
        for (int c = 0; c < m.colunas; ++c)
            m.escuros[static_cast<std::size_t>(l * m.colunas + c)] =
                ((s->encoded_data[l][c >> 3] >> (c & 7)) & 1) != 0;
    m.legenda = QString::fromUtf8(reinterpret_cast<const char*>(s->text));
    return m;
}

} // namespace zenta::labels::desenho
