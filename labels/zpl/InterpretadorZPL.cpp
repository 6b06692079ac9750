/*
 * Cuts a ZPL text into commands and gathers their effects into lists of positioned elements, one
 * list per format. `ler` finds each prefix character, splits off name and parameters, and hands
 * them to `comando`, which either changes a lasting setting or fills in the pending field
 * `m_campo`. `fimDeCampo` turns that field into an element when ^FS, ^XZ or the end of the text
 * arrives, and `guardaFormato` then moves the finished format into the result. `m_atual` is empty
 * outside a format, and much of the code tests it to decide whether a command or a note counts.
 */
#include "InterpretadorZPL.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <optional>

namespace zenta::labels::zpl {

namespace {

// Printers take coordinates and sizes up to 32000 dots; anything beyond is a typing error.
constexpr int kMaxPontos = 32000;
// A printer takes at most 3072 characters of field data.
constexpr qsizetype kMaxCampo = 3072;
// Formats kept of one text: a label is one or a few; the rest of a flood is dropped.
constexpr qsizetype kMaxFormatos = 50;

// The context string must be the same as in the QT_TRANSLATE_NOOP calls below; with a different
// one the lookup finds no translation and the source text is shown.
QString tr(const char* texto) {
    return QCoreApplication::translate("LeitorZPL", texto);
}

// Commands that set up the printer (speed, darkness, media, copies) or comment a format:
// they change nothing in the picture.
bool semEfeitoNoDesenho(const QString& nome) {
    static const QStringList nomes{
        QStringLiteral("^FX"), QStringLiteral("^PQ"), QStringLiteral("^PR"), QStringLiteral("^MD"),
        QStringLiteral("~SD"), QStringLiteral("^MN"), QStringLiteral("^MT"), QStringLiteral("^MM"),
        QStringLiteral("^JM"), QStringLiteral("^JU"), QStringLiteral("^PM"), QStringLiteral("^FN"),
        QStringLiteral("^XF"), QStringLiteral("^DF"), QStringLiteral("^MU"), QStringLiteral("~TA"),
        QStringLiteral("^PON")};
    return nomes.contains(nome);
}

// `isDigit` also accepts decimal digits of other scripts, so this is only a first sieve;
// `decodificaHex` still checks the result of `toInt`.
bool ehHex(QChar c) {
    return c.isDigit() || (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F'));
}

// A parameter as a number; empty when it is not one (NaN and infinities are not).
std::optional<double> numero(const QString& t) {
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// An unknown letter falls back to `padrao`; `iniciaCodigo` relies on this by passing '?' when the
// letter is missing.
Orientacao orientacaoDe(QChar c, Orientacao padrao) {
    switch (c.toUpper().unicode()) {
    case 'N':
        return Orientacao::Normal;
    case 'R':
        return Orientacao::Rotacionada;
    case 'I':
        return Orientacao::Invertida;
    case 'B':
        return Orientacao::DeBaixoParaCima;
    default:
        return padrao;
    }
}

// What has been read of one field since the last separator. The optionals keep "not given" apart
// from "given with the default value", so `fimDeCampo` can fall back to the lasting settings and
// choose what kind of element to build.
struct Campo {
    int x = 0;
    int y = 0;
    bool baseLinha = false;
    std::optional<Fonte> fonte;
    std::optional<Orientacao> orientacao; // of ^A or of the barcode command
    bool temBloco = false;
    BlocoCampo bloco;
    bool reverso = false;
    // Has to be set before the data arrives, since escapes are decoded while ^FD is read and not
    // at the end of the field.
    std::optional<QChar> hex;
    std::optional<CodigoBarras> codigo;
    QChar modo128 = QLatin1Char('N');
    std::optional<Caixa> caixa;
    std::optional<QString> dados;
};

// State of a single pass over one text. The settings survive from format to format, so one object
// must not be reused for an unrelated text.
class Leitor {
public:
    QList<EtiquetaZPL> ler(const QString& zpl);

private:
    void comando(const QString& nome, QChar fonte, const QString& parametros);
    void fimDeCampo();
    int inteiro(const QStringList& p, int i, int padrao, int minimo, int maximo);
    double real(const QStringList& p, int i, double padrao, double minimo, double maximo);
    static QChar letra(const QStringList& p, int i, QChar padrao);
    // A parameter that is present counts as yes only when it starts with Y or y; any other letter
    // is a no, and only an empty one takes `padrao`.
    bool simNao(const QStringList& p, int i, bool padrao) {
        return letra(p, i, padrao ? QLatin1Char('Y') : QLatin1Char('N')) == QLatin1Char('Y');
    }
    QString decodificaHex(const QString& dados, QChar indicador) const;
    void desconhecido(const QString& nome);
    void aviso(const QString& texto);
    void iniciaCodigo(Simbologia tipo, const QStringList& p);
    void guardaFormato();

    QList<EtiquetaZPL> m_formatos;
    // Formats beyond `kMaxFormatos`, counted so that the last one kept can carry a note.
    qsizetype m_descartados = 0;
    std::optional<EtiquetaZPL> m_atual;
    Campo m_campo;
    // Settings that last until changed (across formats too, as on a printer).
    Fonte m_fontePadrao{QLatin1Char('A'), 0, 0, {}};
    Orientacao m_orientacaoPadrao = Orientacao::Normal;
    int m_modulo = 2;
    double m_razao = 3.0;
    int m_alturaBarras = 10;
    // Unlike the settings above, the home position goes back to 0,0 at each ^XA.
    int m_homeX = 0;
    int m_homeY = 0;
    // Only the value 28 changes anything here: escaped bytes are then read as UTF-8, otherwise as
    // Latin-1.
    int m_conjunto = 0; // ^CI
};

// Each turn of the main loop starts on a prefix character and consumes at least that one, so it
// always ends. "^FO50,60^FDabc^FS" becomes three calls: "^FO" with "50,60", "^FD" with "abc" and
// "^FS" with an empty text.
QList<EtiquetaZPL> Leitor::ler(const QString& zpl) {
    const qsizetype n = zpl.size();
    const auto prefixo = [](QChar c) {
        return c == QLatin1Char('^') || c == QLatin1Char('~');
    };
    qsizetype i = 0;
    while (i < n && !prefixo(zpl[i]))
        ++i;
    while (i < n) {
        const QChar marca = zpl[i];
        qsizetype j = i + 1;
        QString nome(marca);
        QChar fonte;
        if (j < n && zpl[j].toUpper() == QLatin1Char('A') && marca == QLatin1Char('^')) {
            // ^Af: the font's name is the next character ("^A0N,30", "^A@N,30,30,E:X.TTF").
            nome += QLatin1Char('A');
            ++j;
            // If the text ends here or another command starts, `fonte` stays null and `comando`
            // takes font A.
            if (j < n && !prefixo(zpl[j]))
                fonte = zpl[j++].toUpper();
        } else {
            // Stopping at a prefix keeps a name cut short, as in "^F^FS", from swallowing the
            // start of the next command. Upper case lets "^fo" match "^FO".
            for (int k = 0; k < 2 && j < n && !prefixo(zpl[j]); ++k)
                nome += zpl[j++].toUpper();
        }
        // Field data runs to the next caret; a tilde there is data.
        const bool dados = nome == QLatin1String("^FD") || nome == QLatin1String("^FV") ||
                           nome == QLatin1String("^FX");
        qsizetype fim = j;
        while (fim < n && zpl[fim] != QLatin1Char('^') && (dados || zpl[fim] != QLatin1Char('~')))
            ++fim;
        QString parametros = zpl.mid(j, fim - j);
        // A line break after a command would otherwise cling to its last parameter. Field data
        // loses its breaks too, so data wrapped over several lines is read as one run.
        parametros.remove(QLatin1Char('\r'));
        parametros.remove(QLatin1Char('\n'));
        comando(nome, fonte, parametros);
        i = fim;
    }
    // The pending field goes first because `fimDeCampo` writes into `m_atual`, and the note must
    // be added before `guardaFormato` moves the format away.
    if (m_atual) {
        fimDeCampo();
        m_atual->avisos.append(tr(QT_TRANSLATE_NOOP("LeitorZPL", "Etiqueta sem ^XZ no fim")));
        guardaFormato();
    }
    // With 53 formats, 50 are kept and the note on the last of them says that 3 were not read.
    if (m_descartados > 0 && !m_formatos.isEmpty())
        m_formatos.last().avisos.append(
            tr(QT_TRANSLATE_NOOP("LeitorZPL", "Mais de %1 formatos: %2 não lidos"))
                .arg(kMaxFormatos)
                .arg(m_descartados));
    return m_formatos;
}

// The order of the branches matters: ^CI, ^CF, ^FW and ^BY stand before the test for an open
// format, so they also work between formats, while the commands after that test are dropped there.
void Leitor::comando(const QString& nome, QChar fonte, const QString& parametros) {
    // Parameters may be missing at the end; the helpers read them with `value`, which gives an
    // empty text for an index past the list, and an empty text means the default.
    const QStringList p = parametros.split(QLatin1Char(','));
    if (nome == QLatin1String("^XA")) {
        if (m_atual) // a format never closed: keep what it had
            guardaFormato();
        m_atual.emplace();
        m_campo = {};
        m_homeX = m_homeY = 0;
        return;
    }
    if (nome == QLatin1String("^XZ")) {
        if (m_atual) {
            fimDeCampo();
            guardaFormato();
        }
        return;
    }
    if (nome == QLatin1String("^CI")) {
        m_conjunto = inteiro(p, 0, 0, 0, 36);
    } else if (nome == QLatin1String("^CF")) {
        const QChar f = letra(p, 0, m_fontePadrao.nome);
        // Sizes are inherited only while the font stays the same. With font 0 at 30 by 20, "^CF0"
        // keeps both, "^CF0,50" sets the height to 50 and the width to 0 (proportional) so that
        // the old width does not distort the new height, and "^CFB" sets both to 0.
        const bool mesma = f == m_fontePadrao.nome;
        m_fontePadrao.nome = f;
        m_fontePadrao.altura = inteiro(p, 1, mesma ? m_fontePadrao.altura : 0, 0, kMaxPontos);
        m_fontePadrao.largura =
            inteiro(p, 2, mesma && p.size() < 2 ? m_fontePadrao.largura : 0, 0, kMaxPontos);
    } else if (nome == QLatin1String("^FW")) {
        // An empty parameter means N, but a letter that is no orientation leaves the current
        // default in place.
        m_orientacaoPadrao = orientacaoDe(letra(p, 0, QLatin1Char('N')), m_orientacaoPadrao);
    } else if (nome == QLatin1String("^BY")) {
        // Omitted parameters keep their last value: "^BY3" changes the module and leaves ratio and
        // height alone.
        m_modulo = inteiro(p, 0, m_modulo, 1, 10);
        m_razao = real(p, 1, m_razao, 2.0, 3.0);
        m_alturaBarras = inteiro(p, 2, m_alturaBarras, 1, kMaxPontos);
    } else if (nome == QLatin1String("^PW") || nome == QLatin1String("^LL") ||
               nome == QLatin1String("^LH")) {
        if (!m_atual)
            return;
        if (nome == QLatin1String("^PW"))
            m_atual->larguraPontos = inteiro(p, 0, m_atual->larguraPontos, 2, kMaxPontos);
        else if (nome == QLatin1String("^LL"))
            m_atual->alturaPontos = inteiro(p, 0, m_atual->alturaPontos, 1, kMaxPontos);
        else {
            m_homeX = inteiro(p, 0, 0, 0, kMaxPontos);
            m_homeY = inteiro(p, 1, 0, 0, kMaxPontos);
        }
    } else if (!m_atual) {
        return; // outside a format only settings count
    } else if (nome == QLatin1String("^FO") || nome == QLatin1String("^FT")) {
        // The home position is added when the command is read, so a later ^LH does not move this
        // field. After "^LH20,10", "^FO50,60" puts the field at 70,70.
        m_campo.x = m_homeX + inteiro(p, 0, 0, 0, kMaxPontos);
        m_campo.y = m_homeY + inteiro(p, 1, 0, 0, kMaxPontos);
        m_campo.baseLinha = nome == QLatin1String("^FT");
    } else if (nome == QLatin1String("^A")) {
        Fonte f;
        f.nome = fonte.isNull() ? QLatin1Char('A') : fonte;
        QStringList q = p;
        // "^A0N,30,30": the orientation sits before the first comma, glued to the name.
        const QString primeiro = q.value(0).trimmed();
        // Only the first character counts. When it is absent the orientation stays unset, and
        // `fimDeCampo` uses the ^FW default in force at the end of the field.
        if (!primeiro.isEmpty())
            m_campo.orientacao = orientacaoDe(primeiro[0], m_orientacaoPadrao);
        // A missing height comes from ^CF only if that names the same font. The width is never
        // inherited; 0 leaves it proportional to the height.
        f.altura =
            inteiro(q, 1, m_fontePadrao.nome == f.nome ? m_fontePadrao.altura : 0, 0, kMaxPontos);
        f.largura = inteiro(q, 2, 0, 0, kMaxPontos);
        if (f.nome == QLatin1Char('@'))
            f.arquivo = q.value(3).trimmed();
        m_campo.fonte = f;
    } else if (nome == QLatin1String("^FB")) {
        m_campo.temBloco = true;
        m_campo.bloco.largura = inteiro(p, 0, 0, 0, kMaxPontos);
        m_campo.bloco.linhas = inteiro(p, 1, 1, 1, 9999);
        // May be negative, which sets the lines closer together.
        m_campo.bloco.espacamento = inteiro(p, 2, 0, -9999, 9999);
        const QChar j = letra(p, 3, QLatin1Char('L'));
        m_campo.bloco.justificacao = QStringLiteral("LCRJ").contains(j) ? j : QLatin1Char('L');
        m_campo.bloco.recuo = inteiro(p, 4, 0, 0, 9999);
    } else if (nome == QLatin1String("^FR")) {
        m_campo.reverso = true;
    } else if (nome == QLatin1String("^FH")) {
        const QString c = parametros.trimmed();
        m_campo.hex = c.isEmpty() ? QLatin1Char('_') : c[0];
    } else if (nome == QLatin1String("^FD") || nome == QLatin1String("^FV")) {
        // The cut before decoding bounds the work on a huge field. An escape such as "_41" takes
        // three characters for one byte, so 3 * 3072 = 9216 raw characters can still yield 3072
        // decoded ones.
        m_campo.dados =
            m_campo.hex ? decodificaHex(parametros.left(3 * kMaxCampo), *m_campo.hex) : parametros;
        if (m_campo.dados->size() > kMaxCampo) {
            m_campo.dados->truncate(kMaxCampo);
            aviso(tr(QT_TRANSLATE_NOOP("LeitorZPL", "Campo com mais de %1 caracteres: cortado"))
                      .arg(kMaxCampo));
        }
    } else if (nome == QLatin1String("^FS")) {
        fimDeCampo();
    } else if (nome == QLatin1String("^GB")) {
        Caixa c;
        // The thickness is read first because it is both the default and the lower limit of the
        // two sides. "^GB0,200,3" has its width 0 raised to 1 by the range and then to 3 by the
        // thickness, giving a vertical line of 3 by 200 dots.
        c.espessura = inteiro(p, 2, 1, 1, kMaxPontos);
        c.largura = std::max(inteiro(p, 0, c.espessura, 1, kMaxPontos), c.espessura);
        c.altura = std::max(inteiro(p, 1, c.espessura, 1, kMaxPontos), c.espessura);
        c.preta = letra(p, 3, QLatin1Char('B')) != QLatin1Char('W');
        c.arredondamento = inteiro(p, 4, 0, 0, 8);
        m_campo.caixa = c;
    } else if (nome == QLatin1String("^BC")) {
        // `iniciaCodigo` must run before the lines below, here and in the other barcode branches:
        // it fills the optional they dereference, and would overwrite what they set.
        iniciaCodigo(Simbologia::Code128, p);
        m_campo.codigo->legenda = simNao(p, 2, true);
        m_campo.codigo->legendaAcima = simNao(p, 3, false);
        m_campo.modo128 = letra(p, 5, QLatin1Char('N'));
    } else if (nome == QLatin1String("^BE")) {
        iniciaCodigo(Simbologia::Ean13, p);
        m_campo.codigo->legenda = simNao(p, 2, true);
        m_campo.codigo->legendaAcima = simNao(p, 3, false);
    } else if (nome == QLatin1String("^B2")) {
        iniciaCodigo(Simbologia::Interleaved2de5, p);
        m_campo.codigo->legenda = simNao(p, 2, true);
        m_campo.codigo->legendaAcima = simNao(p, 3, false);
        m_campo.codigo->digitoVerificador = simNao(p, 4, false);
    } else if (nome == QLatin1String("^BX")) {
        iniciaCodigo(Simbologia::DataMatrix, p);
        // In this command the second parameter is the module size. `iniciaCodigo` has also read it
        // as the bar height, which means nothing for a 2D symbol.
        m_campo.codigo->modulo = inteiro(p, 1, m_modulo, 1, 100);
        m_campo.codigo->legenda = false;
        // Another quality only adds a note; the symbol still goes into the label.
        if (inteiro(p, 2, 200, 0, 200) != 200)
            aviso(tr(
                QT_TRANSLATE_NOOP("LeitorZPL", "^BX: só a qualidade 200 (ECC 200) é desenhada")));
    } else if (nome == QLatin1String("^BQ")) {
        iniciaCodigo(Simbologia::QrCode, p);
        // 0 stands for a missing magnification. It is flagged in `moduloPadrao`, and `modulo` is
        // raised to 1 so that it never holds a size of zero.
        const int ampliacao = inteiro(p, 2, 0, 0, 100);
        m_campo.codigo->moduloPadrao = ampliacao == 0;
        m_campo.codigo->modulo = std::clamp(ampliacao, 1, 100);
        // Provisional: a prefix in the field data, such as "HA,", replaces it in `fimDeCampo`.
        m_campo.codigo->correcao = letra(p, 3, QLatin1Char('Q'));
        m_campo.codigo->legenda = false;
    } else if (!semEfeitoNoDesenho(nome) && !(nome == QLatin1String("^PO") &&
                                              letra(p, 0, QLatin1Char('N')) == QLatin1Char('N'))) {
        // ^PO gets here only with a letter other than N, as in "^POI"; the normal orientation
        // changes nothing and is not listed.
        desconhecido(nome);
    }
}

// Starts a barcode from the ^BY settings in force now, so a later ^BY does not touch it. After
// "^BY3,2,80", "^BCN" has module 3, ratio 2.0 and height 80, while "^BCN,120" overrides only the
// height.
void Leitor::iniciaCodigo(Simbologia tipo, const QStringList& p) {
    CodigoBarras c;
    c.tipo = tipo;
    c.modulo = m_modulo;
    c.razao = m_razao;
    c.altura = inteiro(p, 1, m_alturaBarras, 1, kMaxPontos);
    m_campo.orientacao = orientacaoDe(letra(p, 0, QLatin1Char('?')), m_orientacaoPadrao);
    m_campo.codigo = c;
}

// Closes the pending field and adds at most one element. The field is taken out and reset first,
// so that every early return leaves a clean one for the next command. A box wins over a barcode,
// and a barcode over plain text.
void Leitor::fimDeCampo() {
    Campo campo = std::move(m_campo);
    m_campo = {};
    if (!m_atual)
        return;
    Elemento e;
    e.x = campo.x;
    e.y = campo.y;
    e.baseLinha = campo.baseLinha;
    e.reverso = campo.reverso;
    e.orientacao = campo.orientacao.value_or(m_orientacaoPadrao);
    if (campo.caixa) {
        e.conteudo = *campo.caixa;
    } else if (campo.codigo) {
        // A barcode command without ^FD leaves no element; an empty ^FD does count as data.
        if (!campo.dados)
            return;
        CodigoBarras c = *campo.codigo;
        QString d = *campo.dados;
        if (c.tipo == Simbologia::Code128 && campo.modo128 == QLatin1Char('N')) {
            // Subset invocation codes choose how the data is packed, not what it says.
            QString limpo;
            for (qsizetype k = 0; k < d.size(); ++k) {
                // A '>' is dropped with the character after it, except that ">>" stands for one
                // '>': ">;1234>>5" becomes "1234>5". A lone '>' at the very end is kept.
                if (d[k] == QLatin1Char('>') && k + 1 < d.size()) {
                    if (d[k + 1] == QLatin1Char('>'))
                        limpo += QLatin1Char('>');
                    ++k;
                    continue;
                }
                limpo += d[k];
            }
            d = limpo;
        } else if (c.tipo == Simbologia::QrCode) {
            // "QA,data": error correction, input mode, comma; manual mode adds a type letter.
            if (d.size() >= 3 && d[2] == QLatin1Char(',') &&
                QStringLiteral("HQML").contains(d[0].toUpper()) &&
                QStringLiteral("AM").contains(d[1].toUpper())) {
                c.correcao = d[0].toUpper();
                const bool manual = d[1].toUpper() == QLatin1Char('M');
                d = d.mid(3);
                // In manual mode the type letter is taken off, and for type B the four characters
                // after it as well: "QM,N123" leaves "123" and "QM,B0003xyz" leaves "xyz".
                if (manual && !d.isEmpty())
                    d = d.mid(d[0].toUpper() == QLatin1Char('B') ? 5 : 1);
            } else {
                // Without the prefix the whole text is encoded, with the error correction given by
                // ^BQ.
                aviso(tr(QT_TRANSLATE_NOOP("LeitorZPL",
                                           "^BQ: dados sem o prefixo de correção (\"QA,\")")));
            }
        } else if (c.tipo == Simbologia::Ean13) {
            // The result has 12 digits whatever the input: "12345" is padded to "000000012345",
            // and the thirteenth digit of a full code is cut off.
            QString digitos;
            for (QChar ch : std::as_const(d))
                if (ch.isDigit())
                    digitos += ch;
            if (digitos.size() != d.size())
                aviso(tr(QT_TRANSLATE_NOOP("LeitorZPL", "^BE: só algarismos são codificados")));
            // Twelve digits; the printer computes the check digit itself.
            d = digitos.left(12).rightJustified(12, QLatin1Char('0'));
        }
        c.dados = d;
        e.conteudo = c;
    } else if (campo.dados && !campo.dados->isEmpty()) {
        Texto t;
        t.texto = *campo.dados;
        t.fonte = campo.fonte.value_or(m_fontePadrao);
        t.temBloco = campo.temBloco;
        t.bloco = campo.bloco;
        // Outside a block the sequence stays in the text as written.
        if (t.temBloco)
            t.texto.replace(QStringLiteral("\\&"), QStringLiteral("\n"));
        e.conteudo = t;
    } else {
        return;
    }
    m_atual->elementos.push_back(std::move(e));
}

// Escaped bytes are collected in a run and converted together, because one UTF-8 character may
// span several escapes: "_C3_A9" is "é" under ^CI28, but "Ã©" when read as Latin-1.
QString Leitor::decodificaHex(const QString& dados, QChar indicador) const {
    QString saida;
    QByteArray bytes;
    const auto esvazia = [&] {
        if (bytes.isEmpty())
            return;
        saida += m_conjunto == 28 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
        bytes.clear();
    };
    for (qsizetype k = 0; k < dados.size(); ++k) {
        bool ok = false;
        // An indicator without two hex digits after it is ordinary text, so "_4" at the end of the
        // data stays as it is.
        if (dados[k] == indicador && k + 2 < dados.size() && ehHex(dados[k + 1]) &&
            ehHex(dados[k + 2])) {
            const int b = dados.mid(k + 1, 2).toInt(&ok, 16);
            if (ok) {
                bytes.append(static_cast<char>(b));
                k += 2;
                continue;
            }
        }
        // Bytes still waiting belong before this character, so they must be written out first.
        esvazia();
        saida += dados[k];
    }
    esvazia();
    return saida;
}

// Reads parameter `i` as a whole number. A value out of range is pulled to the nearest limit
// without a note: with a maximum of 32000, "40000" gives 32000. The clamp comes before the cast,
// so "1e12" cannot overflow the int. `padrao` is returned unclamped, which lets ^PW keep its 0 for
// "not given" although its minimum is 2.
int Leitor::inteiro(const QStringList& p, int i, int padrao, int minimo, int maximo) {
    const QString t = p.value(i).trimmed();
    if (t.isEmpty())
        return padrao;
    const std::optional<double> v = numero(t);
    if (!v) {
        aviso(tr(QT_TRANSLATE_NOOP("LeitorZPL", "Parâmetro \"%1\" não é um número; usado o padrão"))
                  .arg(t));
        return padrao;
    }
    return static_cast<int>(
        std::clamp(*v, static_cast<double>(minimo), static_cast<double>(maximo)));
}

// Same rules as `inteiro`, with the fraction kept.
double Leitor::real(const QStringList& p, int i, double padrao, double minimo, double maximo) {
    const QString t = p.value(i).trimmed();
    if (t.isEmpty())
        return padrao;
    const std::optional<double> v = numero(t);
    if (!v) {
        aviso(tr(QT_TRANSLATE_NOOP("LeitorZPL", "Parâmetro \"%1\" não é um número; usado o padrão"))
                  .arg(t));
        return padrao;
    }
    return std::clamp(*v, minimo, maximo);
}

QChar Leitor::letra(const QStringList& p, int i, QChar padrao) {
    const QString t = p.value(i).trimmed();
    return t.isEmpty() ? padrao : t[0].toUpper();
}

// Needs an open format. It is reset even when dropped, so that what follows is not written into an
// object already moved from.
void Leitor::guardaFormato() {
    if (m_formatos.size() < kMaxFormatos)
        m_formatos.append(std::move(*m_atual));
    else
        ++m_descartados;
    m_atual.reset();
}

void Leitor::desconhecido(const QString& nome) {
    if (m_atual && !m_atual->desconhecidos.contains(nome))
        m_atual->desconhecidos.append(nome);
}

// Settings such as ^BY are also read between formats; a note raised there has no format to go to
// and is lost.
void Leitor::aviso(const QString& texto) {
    if (m_atual && !m_atual->avisos.contains(texto))
        m_atual->avisos.append(texto);
}

} // namespace

QList<EtiquetaZPL> InterpretarZPL(const QString& zpl) {
    return Leitor().ler(zpl);
}

} // namespace zenta::labels::zpl
