#pragma once

#include <QFrame>
#include <QImage>

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QTableView;
class QToolButton;

namespace zenta {

class GradeProducao;
namespace labels {
struct EtiquetaEnviada;
}

// The label on screen: the last one the station sent, or the label of the box whose row the
// operator selects in the grid. ZPL is drawn at the printer's resolution; a text layout shows
// as its text. What could not be drawn is listed under the picture.
class VisaoEtiqueta : public QFrame {
    Q_OBJECT
public:
    explicit VisaoEtiqueta(QWidget* parent = nullptr);

    // Follows the grid's current row (and goes back to the last label sent when the row has
    // no box or "Última" is pressed).
    void acompanhaGrade(QTableView* grade, GradeProducao* modelo);

    void mostra(const labels::EtiquetaEnviada& etiqueta);
    void mostraAviso(const QString& texto);
    // Back to the last label sent, and to every new one.
    void mostraUltima();

    // What is shown (for tests and screenshots).
    const QImage& imagem() const { return m_imagem; }
    QString titulo() const;
    QString notas() const;
    QString texto() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void mostraCaixa(const QString& numeroCaixa);
    void ajustaImagem();
    void retranslate();

    QLabel* m_titulo;
    QToolButton* m_ultima;
    QScrollArea* m_rolagem;
    QLabel* m_figura;
    QPlainTextEdit* m_texto;
    QLabel* m_notas;
    QImage m_imagem;
    bool m_seguindo = true;
    bool m_redesenhoPedido = false;
};

} // namespace zenta
