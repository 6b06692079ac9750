// Seeded random inputs for what a printer or a layout hands the station: the host status
// answer of a ZPL printer (~HS) and ZPL texts through the reader and the renderer. Every
// input must come back without a crash, a sanitizer report or an unbounded picture.
//   zenta-fuzz-labels [--inputs N] [--seed S] [--draw-every K]
// prints the inputs run, the status answers read as valid, the formats read and drawn.

#include "labels/EstadoHost.h"
#include "labels/desenho/DesenhoEtiqueta.h"
#include "labels/zpl/InterpretadorZPL.h"

#include <QGuiApplication>
#include <QTextStream>
#include <cstdlib>
#include <random>

namespace {

using zenta::labels::LerEstadoHost;
using zenta::labels::RespostaHostCompleta;

int uniforme(std::mt19937_64& rng, int de, int ate) {
    return std::uniform_int_distribution<int>(de, ate)(rng);
}

QByteArray bytes(std::mt19937_64& rng, int n) {
    QByteArray b(n, '\0');
    for (char& c : b)
        c = static_cast<char>(uniforme(rng, 0, 255));
    return b;
}

// A status answer that is right, nearly right or noise.
QByteArray respostaHost(std::mt19937_64& rng) {
    const auto campo = [&] {
        switch (uniforme(rng, 0, 5)) {
        case 0:
            return QByteArray::number(uniforme(rng, -5, 99999));
        case 1:
            return bytes(rng, uniforme(rng, 0, 4));
        default:
            return QByteArray::number(uniforme(rng, 0, 1));
        }
    };
    QByteArray r;
    const int quadros = uniforme(rng, 0, 4);
    for (int q = 0; q < quadros; ++q) {
        if (uniforme(rng, 0, 9))
            r += '\x02';
        const int campos = uniforme(rng, 0, 14);
        for (int c = 0; c < campos; ++c)
            r += (c ? "," : "") + campo();
        if (uniforme(rng, 0, 9))
            r += '\x03';
        r += "\r\n";
    }
    if (uniforme(rng, 0, 4) == 0)
        r.insert(uniforme(rng, 0, static_cast<int>(r.size())), bytes(rng, uniforme(rng, 1, 16)));
    return r;
}

// A ZPL text of the commands the reader knows, with numbers in and out of range, and noise.
QString zpl(std::mt19937_64& rng) {
    static const char* const comandos[] = {
        "^XA",   "^XZ",   "^FO",   "^FT", "^A0N,", "^A@N,", "^CF", "^FD", "^FV",   "^FS",
        "^FB",   "^FR",   "^FH",   "^CI", "^FW",   "^LH",   "^GB", "^BY", "^BCN,", "^BEN,",
        "^B2N,", "^BXN,", "^BQN,", "^PW", "^LL",   "^PQ",   "~SD", "^GF", "^FX",   "~HS"};
    const auto numero = [&] {
        switch (uniforme(rng, 0, 6)) {
        case 0:
            return QString::number(uniforme(rng, -100000, 100000));
        case 1:
            return QString();
        default:
            return QString::number(uniforme(rng, 0, 900));
        }
    };
    QString t;
    const int n = uniforme(rng, 0, 40);
    for (int i = 0; i < n; ++i) {
        t += QLatin1String(comandos[uniforme(rng, 0, std::size(comandos) - 1)]);
        const int parametros = uniforme(rng, 0, 5);
        for (int p = 0; p < parametros; ++p)
            t += (p ? QStringLiteral(",") : QString()) + numero();
        if (uniforme(rng, 0, 5) == 0)
            t += QString::fromLatin1(bytes(rng, uniforme(rng, 0, 30)));
        if (uniforme(rng, 0, 200) == 0)
            t += QString(uniforme(rng, 0, 5000), QLatin1Char(uniforme(rng, 0, 1) ? 'W' : ' '));
    }
    return t;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the renderer
    long long entradas = 1000000;
    unsigned long long semente = 20260310;
    int desenhaCada = 100;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray opcao = argv[i];
        if (opcao == "--inputs")
            entradas = std::atoll(argv[i + 1]);
        else if (opcao == "--seed")
            semente = std::strtoull(argv[i + 1], nullptr, 10);
        else if (opcao == "--draw-every")
            desenhaCada = std::max(1, std::atoi(argv[i + 1]));
    }
    std::mt19937_64 rng(semente);
    long long validas = 0, completas = 0, formatos = 0, desenhados = 0;
    for (long long i = 0; i < entradas; ++i) {
        const QByteArray r = respostaHost(rng);
        completas += RespostaHostCompleta(r) ? 1 : 0;
        validas += LerEstadoHost(r).has_value() ? 1 : 0;
        const QList<zenta::labels::zpl::EtiquetaZPL> lidos =
            zenta::labels::zpl::InterpretarZPL(zpl(rng));
        formatos += lidos.size();
        if (i % desenhaCada == 0) {
            for (const auto& e : lidos) {
                const auto d = zenta::labels::desenho::DesenharEtiqueta(e, 300);
                if (d.imagem.isNull() || d.imagem.width() > 6000 || d.imagem.height() > 6000)
                    return 1;
                ++desenhados;
            }
        }
    }
    QTextStream(stdout) << "inputs " << entradas << ", status answers complete " << completas
                        << ", valid " << validas << ", ZPL formats read " << formatos << ", drawn "
                        << desenhados << Qt::endl;
    return 0;
}
