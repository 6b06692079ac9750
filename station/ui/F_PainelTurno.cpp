/*
 * Shows a shift's charts and keeps them current, reading the database on a thread of its own so
 * that the window stays responsive. atualiza works out day, shift and line and stores them as the
 * request m_pedido; dispara hands a copy to the reader thread, and recebe takes the figures back
 * on the window's thread and gives them to VistaTurno to draw. One read runs at a time: requests
 * made meanwhile overwrite m_pedido and set m_pendente, so only the newest is read next. A timer
 * repeats this once a minute.
 */
#include "F_PainelTurno.h"

#include "db/ReaderThread.h"
#include "db/Relogio.h"
#include "forms/U_Preview.h"
#include "plugin/ErrorHandler.h"
#include "plugin/RotinasBanco.h"
#include "station/EstacaoProducao.h"
#include "station/turno/RelatorioTurno.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QThread>
#include <QTime>
#include <QVBoxLayout>

namespace zenta {

namespace {

constexpr double kLarguraMm = 190;
constexpr double kRespiroMm = 2;

} // namespace

VistaTurno::VistaTurno(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

// Pixels per millimetre at the screen's logical resolution: 96 dpi gives about 3.78, so the 190 mm
// layout is 718 pixels wide.
double VistaTurno::mm() const {
    return logicalDpiX() / 25.4;
}

void VistaTurno::mostra(const DadosTurno& dados) {
    m_secoes = secoesTurno(dados);
    // Each section counts with one gap, the same sum paintEvent uses up: sections of 10 and 20 mm
    // need 34 mm and are drawn at 2–12 and 14–34. As a minimum size it makes the scroll area
    // scroll when the viewport is smaller.
    double altura = 0;
    for (const report::Celula& c : m_secoes)
        altura += c.alturaDesenhoMm + kRespiroMm;
    setMinimumSize(static_cast<int>(kLarguraMm * mm()), static_cast<int>(altura * mm()));
    update();
}

void VistaTurno::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double um = mm();
    double y = kRespiroMm * um;
    for (const report::Celula& c : m_secoes) {
        // The width follows the widget, so charts stretch in a wider window, while the heights
        // stay those that mostra added up.
        const QRectF area(kRespiroMm * um, y, width() - 2 * kRespiroMm * um,
                          c.alturaDesenhoMm * um);
        // Keeps the pen, font or clipping set by one section from reaching the next.
        p.save();
        c.desenho(p, area, um);
        p.restore();
        y += (c.alturaDesenhoMm + kRespiroMm) * um;
    }
}

TF_PainelTurno::TF_PainelTurno(EstacaoProducao* estacao, QWidget* parent)
    : QDialog(parent), m_estacao(estacao) {
    setObjectName(QStringLiteral("F_PainelTurno"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 700);
    cbTurno = new QComboBox(this);
    cbTurno->setObjectName(QStringLiteral("cbTurno"));
    btnAtualizar = new QPushButton(this);
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    btnImprimir = new QPushButton(this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    lblSituacao = new QLabel(this);
    lblSituacao->setObjectName(QStringLiteral("lblSituacao"));
    // Created without a parent because setWidget hands it over to the scroll area.
    vista = new VistaTurno;
    auto* rolagem = new QScrollArea(this);
    rolagem->setWidget(vista);
    rolagem->setWidgetResizable(true);

    auto* topo = new QHBoxLayout;
    topo->addWidget(cbTurno, 1);
    topo->addWidget(btnAtualizar);
    topo->addWidget(btnImprimir);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(lblSituacao);
    layout->addWidget(rolagem, 1);

    btnImprimir->setEnabled(false); // nothing to print before the first read
    // Must come before retranslate, whose title needs m_dia and the shifts, and before the
    // connections, so that filling the combo box starts no read.
    carregaTurnos(diaDoPainel());
    retranslate();
    connect(cbTurno, &QComboBox::currentIndexChanged, this, &TF_PainelTurno::escolhido);
    connect(btnAtualizar, &QPushButton::clicked, this, &TF_PainelTurno::atualiza);
    connect(btnImprimir, &QPushButton::clicked, this, &TF_PainelTurno::imprime);
    m_timer.setInterval(60 * 1000);
    connect(&m_timer, &QTimer::timeout, this, &TF_PainelTurno::atualiza);
    m_timer.start();
    atualiza();
}

TF_PainelTurno::~TF_PainelTurno() {
    if (m_thread) {
        m_thread->quit();
        m_thread->wait(); // a read under way ends first; nothing of it arrives afterwards
        // m_leitor belongs to the reader thread, so it may be deleted from here only once that
        // thread has ended.
        delete m_leitor;
        delete m_thread;
    }
}

TF_PainelTurno* TF_PainelTurno::abre(EstacaoProducao* estacao, QWidget* janela) {
    auto* painel = janela->findChild<TF_PainelTurno*>(QString(), Qt::FindDirectChildrenOnly);
    if (painel)
        painel->atualiza(); // the window's line or date may have changed since
    else
        painel = new TF_PainelTurno(estacao, janela);
    painel->show();
    painel->raise();
    painel->activateWindow();
    return painel;
}

QString TF_PainelTurno::descricaoLinha() const {
    return m_estacao->linhaAtual().value(QStringLiteral("DESCRICAO")).toString();
}

QDate TF_PainelTurno::diaDoPainel() const {
    // The window opens on the calendar date: while it shows today, the day is the production
    // day running now. A date the operator picked is shown as it is.
    const QDate janela = m_estacao->dataProducao();
    // An invalid date is treated like today's and leads to the running production day.
    if (janela.isValid() && janela != relogio::hoje())
        return janela;
    return relogio::diaProducao(relogio::agora(), inicioDia());
}

QTime TF_PainelTurno::inicioDia() const {
    return Turnos::horaInicioDia(
        m_estacao->parametros().value(QStringLiteral("HORA_INICIO_DIA")).toString());
}

// Index 0 of the combo box is the whole day and index i is m_turnos[i - 1]; the index arithmetic
// elsewhere relies on this. Both views of the day come from one reading of the setting, so they
// agree.
void TF_PainelTurno::carregaTurnos(const QDate& dia) {
    m_dia = dia;
    const QList<QTime> inicios = Turnos::configurados();
    m_turnos = Turnos::doDia(dia, inicioDia(), inicios);
    m_diaInteiro = Turnos::diaInteiro(dia, inicioDia(), inicios);
    // clear() and addItem() change the current index; unblocked, that would call escolhido and
    // start a read on a half-filled list. Afterwards index 0 is current until the caller restores
    // another.
    const QSignalBlocker bloqueio(cbTurno);
    cbTurno->clear();
    cbTurno->addItem(m_diaInteiro.descricao());
    for (const Turno& t : m_turnos)
        cbTurno->addItem(t.descricao());
}

// Returns a combo box index, or -1 when the day shown is not running now. Starts are inclusive and
// ends exclusive: with shifts at 06:00, 14:00 and 22:00, exactly 14:00 gives 2.
int TF_PainelTurno::indiceEmCurso() const {
    const QDateTime agora = relogio::agora();
    if (m_turnos.size() <= 1) // one shift: the whole day stands for it
        return m_diaInteiro.inicio <= agora && agora < m_diaInteiro.fim ? 0 : -1;
    for (qsizetype i = 0; i < m_turnos.size(); ++i)
        if (m_turnos[i].inicio <= agora && agora < m_turnos[i].fim)
            return static_cast<int>(i + 1);
    return -1;
}

void TF_PainelTurno::escolhido(int indice) {
    // Choosing the running shift keeps following the clock; any other choice stays put.
    m_segueRelogio = indice == indiceEmCurso();
    atualiza();
}

Turno TF_PainelTurno::turnoEscolhido() const {
    const int i = cbTurno->currentIndex();
    // Index 0 and an empty selection (-1) both give the whole day.
    return i >= 1 && i <= m_turnos.size() ? m_turnos[i - 1] : m_diaInteiro;
}

const DadosTurno& TF_PainelTurno::dados() const {
    // The caller receives a reference, so the empty figures need a lifetime beyond this call.
    static const DadosTurno nenhum;
    return m_figuras ? m_figuras->dados : nenhum;
}

void TF_PainelTurno::mostraTitulo() {
    setWindowTitle(tr("Painel do Turno - %1 - %2 - %3")
                       .arg(descricaoLinha(), m_dia.toString(QStringLiteral("dd/MM/yyyy")),
                            turnoEscolhido().descricao()));
}

void TF_PainelTurno::retranslate() {
    btnAtualizar->setText(tr("Atualizar"));
    btnImprimir->setText(tr("Imprimir"));
    // Texts are replaced in place rather than refilled, which keeps the operator's selection and
    // changes no index. The count check covers a combo box that does not match m_turnos.
    if (cbTurno->count() == m_turnos.size() + 1) {
        cbTurno->setItemText(0, m_diaInteiro.descricao());
        for (qsizetype i = 0; i < m_turnos.size(); ++i)
            cbTurno->setItemText(static_cast<int>(i + 1), m_turnos[i].descricao());
    }
    mostraTitulo();
}

void TF_PainelTurno::atualiza() {
    // The day moves with the clock, or with the window's date: its shifts replace the old
    // day's. An operator's choice of shift stays; otherwise the running shift is shown.
    const QDate dia = diaDoPainel();
    if (dia != m_dia) {
        const int escolhidoAntes = cbTurno->currentIndex();
        carregaTurnos(dia);
        // The choice is carried over by position: shift 2 stays shift 2 on the new day. If the new
        // day has fewer shifts and the index is gone, the whole day remains selected.
        if (!m_segueRelogio && escolhidoAntes >= 0 && escolhidoAntes < cbTurno->count()) {
            const QSignalBlocker bloqueio(cbTurno);
            cbTurno->setCurrentIndex(escolhidoAntes);
        }
    }
    if (m_segueRelogio) {
        const int emCurso = indiceEmCurso();
        // A result of -1 leaves the selection alone, for instance on a past date.
        if (emCurso >= 0 && emCurso != cbTurno->currentIndex()) {
            const QSignalBlocker bloqueio(cbTurno);
            cbTurno->setCurrentIndex(emCurso);
        }
    }
    mostraTitulo(); // the window's line may have changed too
    const Turno t = turnoEscolhido();
    const int linha = m_estacao->linhaAtual().value(QStringLiteral("ID_LINHA_PRODUCAO")).toInt();
    // Line, day and shift travel with the figures, so the status text and the printout describe
    // what was read even if the selection has moved on since.
    m_pedido = Figuras{};
    m_pedido.dados.filtro = FiltroTurno{linha, t.inicio, t.fim};
    m_pedido.linha = descricaoLinha();
    m_pedido.dia = m_dia;
    m_pedido.turno = t;
    if (m_lendo) {
        m_pendente = true; // the newest request is read once the running one is done
        return;
    }
    dispara();
}

void TF_PainelTurno::dispara() {
    // The thread is made on the first read and kept for later ones. m_leitor only serves as a
    // context object: calls queued on it run in the thread it was moved to.
    if (!m_thread) {
        m_thread = db::startReaderThread(QStringLiteral("PainelTurno"));
        m_leitor = new QObject;
        m_leitor->moveToThread(m_thread);
    }
    m_lendo = true;
    m_pendente = false;
    QMetaObject::invokeMethod(
        m_leitor,
        [this, figuras = m_pedido]() mutable {
            QString erro;
            try {
                figuras.dados = leDadosTurno(figuras.dados.filtro);
                figuras.lidasEm = relogio::agora();
            } catch (...) {
                // An exception must not escape into the thread's event loop, so it travels back as
                // text; an empty text means success.
                erro = exceptionMessage(std::current_exception());
            }
            // Delivered only while the panel lives: its destructor waits for this thread.
            QMetaObject::invokeMethod(
                this, [this, figuras = std::move(figuras), erro] { recebe(figuras, erro); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void TF_PainelTurno::recebe(const Figuras& figuras, const QString& erro) {
    guarded([&] {
        // Figures and errors alike are dropped here and `lido` is not emitted. m_lendo stays true
        // across the new read, so three requests during one read lead to a single further one.
        if (m_pendente) {
            dispara(); // what was read is already out of date
            return;
        }
        m_lendo = false;
        if (erro.isEmpty()) {
            // Kept for printing too, so charts, status text and report change together. A failed
            // read leaves m_figuras untouched, and what is on screen can still be printed.
            m_figuras = figuras;
            vista->mostra(figuras.dados);
            btnImprimir->setEnabled(true);
            lblSituacao->setText(tr("%1 · %2 · %3 · atualizado às %4")
                                     .arg(figuras.linha,
                                          figuras.dia.toString(QStringLiteral("dd/MM/yyyy")),
                                          figuras.turno.descricao(),
                                          figuras.lidasEm.toString(QStringLiteral("HH:mm:ss"))));
            lblSituacao->setStyleSheet(QString());
        } else {
            // The last figures stay; the next minute tries again.
            lblSituacao->setText(tr("Banco de dados inacessível - nova tentativa em instantes...") +
                                 QStringLiteral(" (") + erro + QLatin1Char(')'));
            lblSituacao->setStyleSheet(QStringLiteral("color: rgb(204, 0, 0)"));
        }
        Q_EMIT lido();
    });
}

std::optional<report::RelatorioBandas> TF_PainelTurno::relatorio() const {
    // What is printed is what is on screen, under its own line, day and shift.
    if (!m_figuras)
        return std::nullopt;
    // The issue time is that of printing, not the time the figures were read. Before the first
    // successful read there is no report.
    return relatorioTurno(m_figuras->dados, m_figuras->linha, m_figuras->dia, m_figuras->turno,
                          RetornaLogotipoEmpresa(), relogio::agora());
}

void TF_PainelTurno::imprime() {
    guarded([this] {
        if (const std::optional<report::RelatorioBandas> r = relatorio()) {
            // The report's sections carry their own copies of the figures, so a later refresh does
            // not alter a report already built.
            TF_Preview preview(this);
            preview.Execute(*r);
        }
    });
}

void TF_PainelTurno::changeEvent(QEvent* event) {
    // Buttons, shift names and title change at once; the charts and the status text are built from
    // translated strings in recebe and follow with the next successful read.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

} // namespace zenta
