/*
 * Writes the label of one box to a PNG file. The label data comes from EtiquetaDaCaixa, is drawn
 * at the printer's resolution and is saved; a missing label or a failed save ends with 1 and a
 * message on standard error.
 */
#include "EtiquetaPng.h"

#include "labels/RefazEtiqueta.h"
#include "labels/desenho/DesenhoEtiqueta.h"
#include "labels/desenho/VistaEtiqueta.h"

#include <QTextStream>

namespace zenta::host {

int gravaEtiquetaPng(const QString& numeroCaixa, const QString& arquivo, const QSqlDatabase& db,
                     int empresa) {
    QTextStream erro(stderr);
    const labels::EtiquetaRefeita r = labels::EtiquetaDaCaixa(numeroCaixa, db, empresa);
    if (!r.etiqueta) {
        erro << "zenta-host: " << r.erro << '\n';
        return 1;
    }
    const labels::EtiquetaEnviada& e = *r.etiqueta;
    int dpi = labels::desenho::dpiDaResolucao(e.resolucao);
    // A resolution that yields no dpi is drawn at 203, since the drawing needs a number.
    if (dpi == 0)
        dpi = 203;
    const labels::desenho::VistaEtiqueta v =
        labels::desenho::desenhaEtiquetaEnviada(e.texto, e.zpl, dpi);
    if (v.imagem.isNull() || !v.imagem.save(arquivo, "PNG")) {
        erro << "zenta-host: cannot write " << arquivo << '\n';
        for (const QString& a : v.avisos)
            erro << "  " << a << '\n';
        return 1;
    }
    QTextStream saida(stdout);
    saida << arquivo << ": box " << numeroCaixa << ", "
          << (e.zpl ? QStringLiteral("ZPL at %1 dpi").arg(dpi) : QStringLiteral("text layout"))
          << ", " << v.imagem.width() << " x " << v.imagem.height() << '\n';
    // Commands left undrawn and notes are only reported: the picture exists, so the exit code
    // stays 0.
    if (!v.desconhecidos.isEmpty())
        saida << "not drawn: " << v.desconhecidos.join(QLatin1Char(' ')) << '\n';
    for (const QString& a : v.avisos)
        saida << "note: " << a << '\n';
    return 0;
}

} // namespace zenta::host
