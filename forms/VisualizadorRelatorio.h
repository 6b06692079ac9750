#pragma once

#include <QScrollArea>

namespace zenta {

namespace report {
class RelatorioBandas;
}

// The on-screen viewer of a banded report: one page at a time, zoomed to the page width, to
// the whole page or to a percentage of its printed size.
class VisualizadorRelatorio : public QScrollArea {
    Q_OBJECT
public:
    enum class Zoom { LarguraPagina, PaginaInteira, Percentual };

    explicit VisualizadorRelatorio(QWidget* parent = nullptr);

    // The report stays the caller's; it must outlive the viewer or be replaced first.
    void setRelatorio(const report::RelatorioBandas* relatorio);
    // Lays the report out for the screen and shows its first page.
    void gera();
    // How many times the report was laid out for the screen.
    int geracoes() const { return m_geracoes; }

    int paginaAtual() const { return m_pagina + 1; } // 1-based; 0 before the first layout
    int totalPaginas() const { return m_total; }
    void primeiraPagina() { irParaPagina(1); }
    void paginaAnterior() { irParaPagina(paginaAtual() - 1); }
    void proximaPagina() { irParaPagina(paginaAtual() + 1); }
    void ultimaPagina() { irParaPagina(m_total); }
    // Pages outside the report are clamped to its first or last one.
    void irParaPagina(int pagina);

    Zoom zoom() const { return m_zoom; }
    int percentual() const { return m_percentual; }
    void setZoom(Zoom zoom);
    void setPercentual(int percentual);
    // Screen scale of the page now shown (1 = printed size).
    double escala() const;

    QString status() const { return m_status; }

Q_SIGNALS:
    void paginaMudou(int pagina);
    void statusMudou(const QString& status);

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    class Pagina;
    void ajustaTamanho();
    void setStatus(const QString& status);

    const report::RelatorioBandas* m_relatorio = nullptr;
    Pagina* m_folha;
    int m_pagina = -1;
    int m_total = 0;
    int m_geracoes = 0;
    Zoom m_zoom = Zoom::LarguraPagina;
    int m_percentual = 100;
    QString m_status;
};

} // namespace zenta
