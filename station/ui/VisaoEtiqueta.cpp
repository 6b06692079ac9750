/*
 * Shows one label in a panel, either as a picture drawn from its ZPL or as plain text, with a
 * title above and notes below. A label arrives by two routes: the last one sent, announced by a
 * signal and redrawn on the window's thread, or the box of the grid row that becomes current,
 * rebuilt from the database. Both end in mostra, or in mostraAviso when there is nothing to draw.
 * m_seguindo decides whether newly sent labels may replace what is shown, and m_imagem keeps the
 * full-size picture from which each resize scales again.
 */
#include "VisaoEtiqueta.h"

#include "db/Database.h"
#include "labels/RefazEtiqueta.h"
#include "labels/desenho/DesenhoEtiqueta.h"
#include "labels/desenho/VistaEtiqueta.h"
#include "plugin/RotinasBanco.h"
#include "station/GradeProducao.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

Q_DECLARE_LOGGING_CATEGORY(lcStation)

namespace zenta {

VisaoEtiqueta::VisaoEtiqueta(QWidget* parent)
    : QFrame(parent), m_titulo(new QLabel(this)), m_ultima(new QToolButton(this)),
      m_rolagem(new QScrollArea(this)), m_figura(new QLabel), m_texto(new QPlainTextEdit(this)),
      m_notas(new QLabel(this)) {
    setObjectName(QStringLiteral("pnEtiqueta"));
    setFrameShape(QFrame::StyledPanel);
    m_titulo->setWordWrap(true);
    m_figura->setAlignment(Qt::AlignCenter);
    // m_figura was created without a parent; setWidget hands it to the scroll area, which deletes
    // it.
    m_rolagem->setWidget(m_figura);
    m_rolagem->setWidgetResizable(true);
    m_rolagem->setBackgroundRole(QPalette::Dark);
    m_texto->setReadOnly(true);
    m_texto->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixa(QStringLiteral("DejaVu Sans Mono"));
    fixa.setStyleHint(QFont::Monospace);
    m_texto->setFont(fixa);
    m_texto->hide();
    m_notas->setWordWrap(true);
    m_notas->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_notas->hide();
    connect(m_ultima, &QToolButton::clicked, this, [this] { mostraUltima(); });

    auto* cabeca = new QHBoxLayout;
    cabeca->addWidget(m_titulo, 1);
    cabeca->addWidget(m_ultima);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(cabeca);
    layout->addWidget(m_rolagem, 1);
    layout->addWidget(m_texto, 1);
    layout->addWidget(m_notas);

    // Labels are sent from label threads: the picture is made here, on the window's thread,
    // once for a burst of labels.
    connect(
        &labels::EtiquetasEnviadas::instancia(), &labels::EtiquetasEnviadas::enviada, this,
        [this] {
            // If three labels are queued together, the first sets the flag and the other two
            // return here, so a single drawing follows and reads whichever label is last by then.
            if (m_redesenhoPedido)
                return;
            m_redesenhoPedido = true;
            QTimer::singleShot(0, this, [this] {
                // Cleared before drawing, so a label announced later asks for a new drawing.
                // m_seguindo is read only now: a row selected since the request keeps its label on
                // screen.
                m_redesenhoPedido = false;
                if (m_seguindo)
                    mostraUltima();
            });
        },
        Qt::QueuedConnection);
    retranslate();
    mostraUltima();
}

// Call this after the grid has its model: setModel gives the view a new selection model, and a
// connection to the earlier one would no longer follow the grid. The row number goes straight to
// modelo, so the grid must show modelo's rows in modelo's own order, and modelo must live as long
// as the connection.
void VisaoEtiqueta::acompanhaGrade(QTableView* grade, GradeProducao* modelo) {
    connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, modelo](const QModelIndex& atual) {
                // No row is current any more; the panel keeps what it was showing.
                if (!atual.isValid())
                    return;
                const QString numero =
                    modelo->registro(atual.row()).value(QStringLiteral("NUMERO_CAIXA")).toString();
                // A number made only of blanks counts as no box. This branch leaves m_seguindo as
                // it was, so a panel that was following still takes the next label sent.
                if (numero.trimmed().isEmpty())
                    mostraAviso(tr("Registro sem caixa: nenhuma etiqueta"));
                else
                    mostraCaixa(numero);
            });
}

void VisaoEtiqueta::mostraCaixa(const QString& numeroCaixa) {
    // Set before the lookup, so following stops even when the label cannot be rebuilt and the
    // error text stays until another row is chosen or mostraUltima runs.
    m_seguindo = false;
    try {
        const labels::EtiquetaRefeita r = labels::EtiquetaDaCaixa(
            numeroCaixa, db::ConnectionRegistry::database(), RetornaEmpresa());
        if (r.etiqueta)
            mostra(*r.etiqueta);
        else
            mostraAviso(r.erro);
    } catch (const std::exception& e) {
        // A lost database is shown, not raised out of the selection's handler.
        qCWarning(lcStation) << "label of box" << numeroCaixa << e.what();
        mostraAviso(QString::fromUtf8(e.what()));
    }
}

void VisaoEtiqueta::mostraUltima() {
    m_seguindo = true;
    if (const auto ultima = labels::EtiquetasEnviadas::instancia().ultima())
        mostra(*ultima);
    else
        mostraAviso(tr("Nenhuma etiqueta enviada ainda"));
}

// Leaves m_seguindo alone: a label passed in directly while the panel is following gives way to
// the next one sent.
void VisaoEtiqueta::mostra(const labels::EtiquetaEnviada& etiqueta) {
    int dpi = labels::desenho::dpiDaResolucao(etiqueta.resolucao);
    // A resolution that yields 0 is drawn at 203 dpi, and the title then says 203 too.
    if (dpi == 0)
        dpi = 203;
    const QString quando = etiqueta.quando.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (!etiqueta.zpl) {
        // With no picture kept, a later resize has nothing to draw and imagem() returns a null
        // image.
        m_imagem = QImage();
        m_titulo->setText(tr("Caixa %1 - layout de texto - %2").arg(etiqueta.numeroCaixa, quando));
        m_texto->setPlainText(etiqueta.texto);
        m_texto->show();
        m_rolagem->hide();
        m_notas->hide();
        return;
    }
    const labels::desenho::VistaEtiqueta v =
        labels::desenho::desenhaEtiquetaEnviada(etiqueta.texto, true, dpi);
    m_imagem = v.imagem;
    m_titulo->setText(tr("Caixa %1 - %2 dpi - %3").arg(etiqueta.numeroCaixa).arg(dpi).arg(quando));
    m_texto->hide();
    m_rolagem->show();
    // Commands that were not drawn share one line, separated by spaces; each warning follows on
    // its own line. With neither, the notes are hidden.
    QStringList notas;
    if (!v.desconhecidos.isEmpty())
        notas.append(tr("Comandos não desenhados: %1").arg(v.desconhecidos.join(QLatin1Char(' '))));
    notas += v.avisos;
    m_notas->setText(notas.join(QLatin1Char('\n')));
    m_notas->setVisible(!notas.isEmpty());
    ajustaImagem();
}

void VisaoEtiqueta::mostraAviso(const QString& texto) {
    // Dropping the picture keeps a resize from bringing the previous label back under the notice.
    m_imagem = QImage();
    m_titulo->setText(texto);
    m_figura->clear();
    m_texto->hide();
    m_rolagem->show();
    m_notas->hide();
}

QString VisaoEtiqueta::titulo() const {
    return m_titulo->text();
}

QString VisaoEtiqueta::notas() const {
    // Hiding the label does not erase its text, so old notes must be masked here. isHidden, unlike
    // isVisible, also answers correctly before the window itself is shown.
    return m_notas->isHidden() ? QString() : m_notas->text();
}

QString VisaoEtiqueta::texto() const {
    return m_texto->isHidden() ? QString() : m_texto->toPlainText();
}

// The label fits the panel's width; it is never blown up beyond its dots.
void VisaoEtiqueta::ajustaImagem() {
    if (m_imagem.isNull()) {
        m_figura->clear();
        return;
    }
    // With a viewport 304 wide the limit is 300: a picture of 812 dots shrinks to 300, one of 240
    // stays at 240. The floor of 50 keeps the width positive while the panel is still tiny.
    const int largura = std::max(50, m_rolagem->viewport()->width() - 4);
    const QImage mostrada = m_imagem.width() > largura
                                ? m_imagem.scaledToWidth(largura, Qt::SmoothTransformation)
                                : m_imagem;
    m_figura->setPixmap(QPixmap::fromImage(mostrada));
}

void VisaoEtiqueta::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // Scales from m_imagem rather than from the pixmap on screen, so narrowing and widening the
    // panel again loses no detail.
    ajustaImagem();
}

void VisaoEtiqueta::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}

void VisaoEtiqueta::retranslate() {
    m_ultima->setText(tr("Última"));
    m_ultima->setToolTip(tr("Mostrar a última etiqueta enviada"));
}

} // namespace zenta
