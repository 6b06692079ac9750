/*
 * Makes one picture of a label text, either as plain lines in a fixed-width font or, for ZPL, by
 * parsing it into formats and drawing each through DesenharEtiqueta. Several pictures are stacked
 * into one, and their notes and unknown commands are merged without repeats. Limits on the number
 * of formats and on the total dots stop the loop early, with a note.
 */
#include "VistaEtiqueta.h"

#include "DesenhoEtiqueta.h"
#include "labels/zpl/InterpretadorZPL.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace zenta::labels::desenho {

namespace {

constexpr int kMaxLado = 6000;
// What one view keeps of a text of many formats: the first ones, within one picture's worth of
// dots (a flood of huge formats would otherwise hold gigabytes).
constexpr qsizetype kMaxFormatosDesenhados = 20;
constexpr qint64 kMaxPontosVista = 36'000'000;

QImage desenhaTexto(const QString& texto) {
    QFont fonte;
    fonte.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Monospace")});
    fonte.setPixelSize(20);
    const QFontMetrics m(fonte);
    QStringList linhas = QString(texto).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    // Line feeds at the end would only add blank height. A text with no lines left still gives a
    // small white picture, made of the margins.
    while (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    int largura = 0;
    for (const QString& l : std::as_const(linhas))
        largura = std::max(largura, m.horizontalAdvance(l));
    const int margem = 10;
    QImage imagem(
        std::clamp(largura + 2 * margem, 1, kMaxLado),
        std::clamp(static_cast<int>(linhas.size()) * m.lineSpacing() + 2 * margem, 1, kMaxLado),
        QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    p.setFont(fonte);
    p.setPen(Qt::black);
    for (qsizetype i = 0; i < linhas.size(); ++i)
        p.drawText(margem, margem + static_cast<int>(i) * m.lineSpacing() + m.ascent(), linhas[i]);
    return imagem;
}

} // namespace

VistaEtiqueta desenhaEtiquetaEnviada(const QString& texto, bool zpl, int dpi) {
    VistaEtiqueta v;
    if (!zpl) {
        v.imagem = desenhaTexto(texto);
        return v;
    }
    QList<QImage> partes;
    const QList<zpl::EtiquetaZPL> formatos = zpl::InterpretarZPL(texto);
    qint64 pontos = 0;
    for (const zpl::EtiquetaZPL& e : formatos) {
        // Checked before a format is drawn, so the total can pass the limit by one picture. The
        // first format is always drawn, as both counters start at zero.
        if (partes.size() >= kMaxFormatosDesenhados || pontos >= kMaxPontosVista) {
            v.avisos.append(QCoreApplication::translate("DesenhoEtiqueta",
                                                        "Só os primeiros %1 de %2 formatos "
                                                        "foram desenhados")
                                .arg(partes.size())
                                .arg(formatos.size()));
            break;
        }
        Desenho d = DesenharEtiqueta(e, dpi);
        // Counts the picture as really made, after DesenharEtiqueta has limited its size.
        pontos += static_cast<qint64>(d.imagem.width()) * d.imagem.height();
        partes.append(d.imagem);
        for (const QString& c : e.desconhecidos)
            if (!v.desconhecidos.contains(c))
                v.desconhecidos.append(c);
        // The cast gives both pointers the same const type, which the braced list needs because
        // `d` is not const.
        for (const QStringList* lista : {&e.avisos, static_cast<const QStringList*>(&d.avisos)})
            for (const QString& a : *lista)
                if (!v.avisos.contains(a))
                    v.avisos.append(a);
    }
    // The picture stays null here, so a caller has to be ready for a result that holds only notes.
    if (partes.isEmpty()) {
        v.avisos.append(QCoreApplication::translate("DesenhoEtiqueta",
                                                    "Nenhum formato ^XA ... ^XZ na etiqueta"));
        return v;
    }
    if (partes.size() == 1) {
        v.imagem = partes.first();
        return v;
    }
    // Several formats: one below the other, a grey line between them.
    int largura = 0;
    int altura = 0;
    for (const QImage& i : std::as_const(partes)) {
        largura = std::max(largura, i.width());
        // Two dots of gap follow each picture, the last one included: heights 400 and 300 give
        // 704.
        altura += i.height() + 2;
    }
    v.imagem =
        QImage(std::min(largura, kMaxLado), std::min(altura, kMaxLado), QImage::Format_RGB32);
    // This grey shows through as the separating lines, and also to the right of labels narrower
    // than the widest.
    v.imagem.fill(Qt::lightGray);
    v.imagem.setDotsPerMeterX(partes.first().dotsPerMeterX());
    v.imagem.setDotsPerMeterY(partes.first().dotsPerMeterY());
    QPainter p(&v.imagem);
    int y = 0;
    for (const QImage& i : std::as_const(partes)) {
        // Whatever falls below the limited height is clipped by the painter.
        p.drawImage(0, y, i);
        y += i.height() + 2;
    }
    return v;
}

} // namespace zenta::labels::desenho
