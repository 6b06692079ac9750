/*
 * Shows one page of a report on a sheet widget inside a scroll area. setRelatorio only stores the
 * report; gera counts its pages and goes to the first, and irParaPagina sizes the sheet, repaints
 * it and emits the signals. Sizing and painting both take their scale from escala(), so the paper
 * and its contents agree.
 */
#include "VisualizadorRelatorio.h"

#include "report/RelatorioBandas.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace zenta {

namespace {
constexpr int kBorda = 10; // grey space around the page
}

class VisualizadorRelatorio::Pagina : public QWidget {
public:
    explicit Pagina(VisualizadorRelatorio* dono) : QWidget(dono), m_dono(dono) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::darkGray);
        const report::RelatorioBandas* relatorio = m_dono->m_relatorio;
        if (!relatorio || m_dono->m_pagina < 0)
            return;
        const QRectF papel(kBorda, kBorda, width() - 2 * kBorda, height() - 2 * kBorda);
        painter.fillRect(papel, Qt::white);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(papel.topLeft());
        // The last argument is the resolution after zoom: 96 dpi at scale 1.5 gives 144.
        relatorio->desenhaPagina(painter, m_dono->m_pagina, logicalDpiX() * m_dono->escala());
    }

private:
    VisualizadorRelatorio* m_dono;
};

VisualizadorRelatorio::VisualizadorRelatorio(QWidget* parent)
    : QScrollArea(parent), m_folha(new Pagina(this)) {
    setWidget(m_folha);
    // ajustaTamanho sets the sheet's size; a resizable widget would be stretched to the viewport
    // instead.
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    setFocusPolicy(Qt::NoFocus);
    m_status = QStringLiteral("...");
}

void VisualizadorRelatorio::setRelatorio(const report::RelatorioBandas* relatorio) {
    m_relatorio = relatorio;
    m_pagina = -1;
    m_total = 0;
    m_folha->update();
}

void VisualizadorRelatorio::gera() {
    if (!m_relatorio)
        return;
    ++m_geracoes;
    m_total = m_relatorio->paginas();
    // Forgetting the page makes irParaPagina see a change, so paginaMudou is emitted even when
    // page 1 was already showing.
    m_pagina = -1;
    irParaPagina(1);
}

void VisualizadorRelatorio::irParaPagina(int pagina) {
    // Without pages the clamp below would have its upper bound under its lower one, which
    // std::clamp does not allow.
    if (m_total == 0)
        return;
    // With 3 pages, 0 gives index 0 and 9 gives index 2.
    const int indice = std::clamp(pagina, 1, m_total) - 1;
    const bool mudou = indice != m_pagina;
    m_pagina = indice;
    ajustaTamanho();
    m_folha->update();
    setStatus(tr("Página %1 de %2").arg(m_pagina + 1).arg(m_total));
    if (mudou)
        Q_EMIT paginaMudou(m_pagina + 1);
}

double VisualizadorRelatorio::escala() const {
    if (!m_relatorio)
        return 1;
    const QSizeF mm = m_relatorio->tamanhoMm();
    const double dpi = logicalDpiX();
    const double largura = mm.width() / 25.4 * dpi;
    const double altura = mm.height() / 25.4 * dpi;
    // Measured as if no scroll bars were showing, so a bar that appears or goes does not change
    // the scale.
    const QSize area = maximumViewportSize() - QSize(2 * kBorda, 2 * kBorda);
    switch (m_zoom) {
    case Zoom::LarguraPagina: {
        // Leave room for the vertical scroll bar a page taller than the window needs.
        const int barra = verticalScrollBar()->sizeHint().width();
        return std::max(0.05, (area.width() - barra) / largura);
    }
    case Zoom::PaginaInteira:
        return std::max(0.05, std::min(area.width() / largura, area.height() / altura));
    case Zoom::Percentual:
        break;
    }
    return m_percentual / 100.0;
}

void VisualizadorRelatorio::ajustaTamanho() {
    if (!m_relatorio)
        return;
    const QSizeF mm = m_relatorio->tamanhoMm();
    const double fator = logicalDpiX() * escala() / 25.4;
    // A4 at 96 dpi and scale 1 gives 793 + 20 by 1122 + 20 pixels.
    m_folha->resize(static_cast<int>(mm.width() * fator) + 2 * kBorda,
                    static_cast<int>(mm.height() * fator) + 2 * kBorda);
}

void VisualizadorRelatorio::setZoom(Zoom zoom) {
    m_zoom = zoom;
    ajustaTamanho();
    m_folha->update();
}

void VisualizadorRelatorio::setPercentual(int percentual) {
    m_percentual = std::max(1, percentual);
    setZoom(Zoom::Percentual);
}

void VisualizadorRelatorio::resizeEvent(QResizeEvent* evento) {
    QScrollArea::resizeEvent(evento);
    // A percentage does not depend on the window's size; the two fitted zooms do.
    if (m_zoom != Zoom::Percentual)
        ajustaTamanho();
}

void VisualizadorRelatorio::setStatus(const QString& status) {
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusMudou(status);
}

} // namespace zenta
