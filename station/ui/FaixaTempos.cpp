/*
 * Shows a timing summary as one line of text and tints the strip by the slack level that the
 * summary carries. The level is kept so that nivel() can report it afterwards.
 */
#include "FaixaTempos.h"

namespace zenta {

const QColor FaixaTempos::kCorAtencao{255, 191, 0};
const QColor FaixaTempos::kCorEstourado{204, 0, 0};

FaixaTempos::FaixaTempos(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("lblTempos"));
    setMargin(2);
    setAutoFillBackground(true);
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 0.9);
    setFont(f);
}

QColor FaixaTempos::cor(NivelFolga nivel) {
    switch (nivel) {
    case NivelFolga::Atencao:
        return kCorAtencao;
    case NivelFolga::Estourado:
        return kCorEstourado;
    case NivelFolga::Normal:
        break;
    }
    return {};
}

void FaixaTempos::mostra(const ResumoTempos& resumo) {
    m_nivel = resumo.nivel;
    setText(resumo.texto());
    // Starting from the parent's palette drops the previous level's colours, so a return to
    // normal, where cor() gives an invalid colour, leaves no fill behind.
    QPalette pal = parentWidget() ? parentWidget()->palette() : QPalette();
    const QColor fundo = cor(m_nivel);
    if (fundo.isValid()) {
        pal.setColor(QPalette::Window, fundo);
        pal.setColor(QPalette::WindowText,
                     m_nivel == NivelFolga::Estourado ? QColor(Qt::white) : QColor(Qt::black));
    }
    setPalette(pal);
}

} // namespace zenta
