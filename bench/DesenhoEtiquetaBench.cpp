// The label on screen: time to read and draw a box label at each printer resolution, as the
// station window does on its own thread for every label sent.

#include "labels/desenho/DesenhoEtiqueta.h"
#include "labels/zpl/InterpretadorZPL.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {

// Sizes and positions are written for a base label of 812 by 609 dots, and escala counts halves of
// it: 2 keeps it as is, 3 makes it one and a half times as large, 6 three times.
QString etiqueta(int escala) {
    // The demo box label with a DataMatrix and a QR code, scaled to the resolution.
    const auto p = [escala](int v) {
        // Multiplying before the integer division keeps the half steps: at escala 3 a 3-dot line
        // becomes 9 / 2 = 4 dots, where 3 / 2 taken first would leave it at 3.
        return QString::number(v * escala / 2);
    };
    return QStringLiteral("^XA^CI28^PW") + p(812) + QStringLiteral("^LL") + p(609) +
           QStringLiteral("^FO") + p(40) + QLatin1Char(',') + p(30) + QStringLiteral("^A0N,") +
           p(40) + QLatin1Char(',') + p(40) + QStringLiteral("^FDPicanha Bovina Resfriada^FS^FO") +
           p(40) + QLatin1Char(',') + p(90) + QStringLiteral("^A0N,") + p(30) + QLatin1Char(',') +
           p(30) + QStringLiteral("^FDPeso liquido 18,45 kg^FS^FO") + p(30) + QLatin1Char(',') +
           p(140) + QStringLiteral("^GB") + p(740) + QLatin1Char(',') + p(3) + QLatin1Char(',') +
           p(3) + QStringLiteral("^FS^FO") + p(40) + QLatin1Char(',') + p(250) +
           QStringLiteral("^BY") + p(3) + QStringLiteral("^BCN,") + p(100) +
           QStringLiteral(",Y,N,N^FD00000555^FS^FO") + p(500) + QLatin1Char(',') + p(250) +
           QStringLiteral("^BXN,") + p(6) + QStringLiteral(",200^FD00000555;18,45^FS^FO") + p(620) +
           QLatin1Char(',') + p(250) + QStringLiteral("^BQN,2,") + p(4) +
           QStringLiteral("^FDQA,https://zenta.example/c/00000555^FS^XZ");
}

// Sorts its own copy, so the caller's samples keep their order. The index is cut down to a whole
// number, without interpolation: for 200 samples, 0.95 * 199 = 189.05 picks index 189. v must not
// be empty.
double percentil(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

} // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform plugin when the application object is built, so this has to come
    // first; a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream saida(stdout);
    const struct { int dpi, escala; } casos[] = {{203, 2}, {300, 3}, {600, 6}};
    for (const auto& c : casos) {
        const QString zpl = etiqueta(c.escala);
        std::vector<double> leitura, desenho;
        QSize tamanho;
        for (int i = 0; i < 200; ++i) {
            QElapsedTimer t;
            t.start();
            const QList<zenta::labels::zpl::EtiquetaZPL> f =
                zenta::labels::zpl::InterpretarZPL(zpl);
            leitura.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
            t.restart();
            // The restart leaves the reading out of this time, while releasing the temporary
            // drawing falls within it. first() needs a non-empty list; etiqueta writes a single
            // ^XA to ^XZ format.
            tamanho = zenta::labels::desenho::DesenharEtiqueta(f.first(), c.dpi).imagem.size();
            desenho.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        }
        saida << "label drawing at " << c.dpi << " dpi (" << tamanho.width() << " x "
              << tamanho.height() << " dots): read "
              << QString::number(percentil(leitura, 0.5), 'f', 3) << " ms, draw "
              << QString::number(percentil(desenho, 0.5), 'f', 2) << " ms median, "
              << QString::number(percentil(desenho, 0.95), 'f', 2) << " ms p95\n";
    }
    return 0;
}
