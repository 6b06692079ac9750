#pragma once

#include "station/OrcamentoTempo.h"

#include <QColor>
#include <QLabel>

namespace zenta {

// The small strip under the progress line: time per box against the line's takt, coloured by
// the slack that is left (amber past half the takt, red past the takt).
class FaixaTempos : public QLabel {
    Q_OBJECT
public:
    explicit FaixaTempos(QWidget* parent = nullptr);

    void mostra(const ResumoTempos& resumo);
    NivelFolga nivel() const { return m_nivel; }

    // The strip's background for a level; invalid for the normal level (no fill).
    static QColor cor(NivelFolga nivel);
    static const QColor kCorAtencao;   // amber
    static const QColor kCorEstourado; // red

private:
    NivelFolga m_nivel = NivelFolga::Normal;
};

} // namespace zenta
