/*
 * Converts between Windows-1252 bytes and UTF-16 text, one byte per code unit in both directions.
 * Both functions share one table for 0x80..0x9F; elsewhere byte and code point are equal.
 */
#include "Codepage1252.h"

namespace zenta {

namespace {

// 0x80..0x9F; the five undefined bytes keep their C1 code points, as Windows does.
constexpr char16_t kAlto[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QString decodifica1252(const QByteArray& bytes) {
    QString texto(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // 0x80 takes kAlto[0], U+20AC, while 0xE9 lies outside the table and stays U+00E9.
        texto[i] = QChar(b >= 0x80 && b < 0xA0 ? kAlto[b - 0x80] : char16_t{b});
    }
    return texto;
}

QByteArray codifica1252(const QString& texto) {
    QByteArray bytes(texto.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        char b = '?';
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            b = static_cast<char>(c);
        } else {
            // Reverse lookup: U+20AC is found at k = 0 and gives 0x80. U+0080 is not in the table
            // and stays "?"; a surrogate pair becomes two of them.
            for (int k = 0; k < 32; ++k)
                if (kAlto[k] == c)
                    b = static_cast<char>(0x80 + k);
        }
        bytes[i] = b;
    }
    return bytes;
}

} // namespace zenta
