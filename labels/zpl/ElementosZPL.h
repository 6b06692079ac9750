#pragma once

// A ZPL label as a list of positioned elements, in printer dots. Pure data: nothing here
// knows how to draw; the drawing lives in labels/desenho/.

#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

namespace zenta::labels::zpl {

// Field orientation: N, R (90° clockwise), I (180°), B (270°).
enum class Orientacao { Normal, Rotacionada, Invertida, DeBaixoParaCima };

struct Fonte {
    QChar nome = QLatin1Char('0'); // '0' scalable, 'A'..'H' bitmap, '@' a named font
    int altura = 0;                // dots
    int largura = 0;               // dots; 0: as tall as wide
    QString arquivo;               // ^A@ only, e.g. "E:ARIAL.TTF"
};

// ^FB: the text wraps inside `largura`, at most `linhas` lines.
struct BlocoCampo {
    int largura = 0;
    int linhas = 1;
    int espacamento = 0;                   // extra dots between lines
    QChar justificacao = QLatin1Char('L'); // L, C, R, J
    int recuo = 0;                         // hanging indent of every line but the first
};

struct Texto {
    QString texto; // hex escapes (^FH) already decoded; "\&" line breaks as '\n' inside a block
    Fonte fonte;
    bool temBloco = false;
    BlocoCampo bloco;
};

// ^GB: a box whose border is `espessura` dots thick; filled when the border meets itself.
struct Caixa {
    int largura = 1;
    int altura = 1;
    int espessura = 1;
    bool preta = true;
    int arredondamento = 0; // 0..8
};

enum class Simbologia { Code128, Ean13, Interleaved2de5, DataMatrix, QrCode };

struct CodigoBarras {
    Simbologia tipo = Simbologia::Code128;
    QString dados;       // what the symbol encodes (mode prefixes already taken off)
    int modulo = 2;      // narrow bar or 2D module, dots (^BY, ^BX, ^BQ)
    double razao = 3.0;  // wide to narrow (^BY), for 2 of 5
    int altura = 10;     // bar height, dots (1D)
    bool legenda = true; // interpretation line
    bool legendaAcima = false;
    bool digitoVerificador = false; // 2 of 5: append the mod-10 check digit
    QChar correcao;                 // QR error correction (H, Q, M, L); DataMatrix: unused
    bool moduloPadrao = false; // ^BQ without a magnification: the printer's default for its dpi
};

struct Elemento {
    int x = 0;
    int y = 0;
    bool baseLinha = false; // ^FT: (x, y) is the baseline / bottom-left, not the top-left
    Orientacao orientacao = Orientacao::Normal;
    bool reverso = false; // ^FR: drawn in reverse over what is below
    std::variant<Texto, Caixa, CodigoBarras> conteudo;
};

// One format (^XA ... ^XZ).
struct EtiquetaZPL {
    int larguraPontos = 0; // ^PW; 0 when the label does not say
    int alturaPontos = 0;  // ^LL; 0 when the label does not say
    std::vector<Elemento> elementos;
    QStringList desconhecidos; // commands this reader does not draw, each once, as written ("^GF")
    QStringList avisos;        // what was read but could not be taken as written
};

} // namespace zenta::labels::zpl
