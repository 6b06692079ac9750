/*
 * Builds the station's window and keeps it in step with the EstacaoProducao it owns, which answers
 * for the line, date, progress and running state. Operator input goes to the station from the
 * controls' handlers; the station answers with signals, and the window copies its state back into
 * the line and date controls with their signals blocked, so that an update does not return as a
 * new choice. mostraEstado() ends most of these paths and derives the start button, the locked
 * fields and the title bar buttons. The first show runs the station's FormShow(); closing, done()
 * and destruction run its FormClose().
 */
#include "U_ProducaoAutomatizada.h"

#include "F_CaixasSemEtiqueta.h"
#include "F_PainelTurno.h"
#include "FaixaTempos.h"
#include "db/Relogio.h"

#include "forms/RelatorioErros.h"
#include "forms/U_Preview.h"
#include "plugin/RotinasBanco.h"

#include "VisaoEtiqueta.h"
#include "db/ConnectionSettings.h"
#include "plugin/ErrorHandler.h"
#include "plugin/ui/F_MensagemPadrao.h"
#include "station/EstacaoProducao.h"
#include "station/GradeProducao.h"
#include "station/caixa/ReimpressaoCaixa.h"
#include <QAction>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScroller>
#include <QSettings>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace zenta {

const QColor TF_ProducaoAutomatizada::kCorPronto{0, 128, 0};
const QColor TF_ProducaoAutomatizada::kCorRodando{204, 0, 0};
const QColor TF_ProducaoAutomatizada::kCorBloqueado{160, 160, 164};

namespace {

// Changes one role on a copy of the widget's own palette, so the colours set earlier for other
// roles stay.
void pinta(QWidget* widget, QPalette::ColorRole papel, const QColor& cor) {
    QPalette pal = widget->palette();
    pal.setColor(papel, cor);
    widget->setPalette(pal);
}

QFrame* quadradoLegenda(const char* nome, const QColor& cor, QWidget* parent) {
    auto* quadrado = new QFrame(parent);
    quadrado->setObjectName(QString::fromLatin1(nome));
    quadrado->setFrameStyle(QFrame::Box | QFrame::Plain);
    quadrado->setFixedSize(16, 16);
    // Without this the frame would not paint its Window colour, and the legend panel would show
    // through the square.
    quadrado->setAutoFillBackground(true);
    pinta(quadrado, QPalette::Window, cor);
    return quadrado;
}

// The empty date: the editor's minimum shows as blank and stands for "no date picked".
const QDate kSemData{1900, 1, 1};

// The log keeps its last lines only (setting estacao/linhas_log): a station runs for days.
int linhasLog() {
    const QSettings settings(db::InstallationSettings::load().settingsFile, QSettings::IniFormat);
    bool ok = false;
    const int linhas = settings.value(QStringLiteral("estacao/linhas_log")).toInt(&ok);
    // A missing or non-numeric setting leaves ok false, and zero or a negative number fails the
    // second test: "abc", 0 and -5 all give 5000, while 200 gives 200. Zero must not get through,
    // because setMaximumBlockCount() takes it as no limit.
    return ok && linhas > 0 ? linhas : 5000;
}

} // namespace

// The order of the steps matters. criaControles() makes the check boxes that criaLegenda() lays
// out, and criaGrade() makes the action that the top row's button uses. Signals are connected once
// the widgets exist, and the station's present values are then copied in by hand, because whatever
// it announced before that had no listener here.
TF_ProducaoAutomatizada::TF_ProducaoAutomatizada(QWidget* parent)
    : QDialog(parent), m_estacao(new EstacaoProducao(this)) {
    setObjectName(QStringLiteral("F_ProducaoAutomatizada"));
    // No native window exists yet, so this goes through setWindowFlags(), which hides nothing
    // before the first show.
    aplicaBotoesJanela(false);
    resize(1024, 700);
    setWindowState(Qt::WindowMaximized);

    criaControles();
    criaGrade();
    criaLegenda();

    auto* topo = new QHBoxLayout;
    auto* campos = new QGridLayout;
    campos->addWidget(lblLinhaProducao, 0, 0);
    campos->addWidget(DBLookupComboBox1, 1, 0);
    campos->addWidget(lblDataProducao, 0, 1);
    campos->addWidget(cxDateEdit1, 1, 1);
    campos->addWidget(lblEstacao, 0, 2);
    campos->addWidget(edtestacao, 1, 2);
    campos->setColumnStretch(0, 3);
    campos->setColumnStretch(2, 2);
    topo->addLayout(campos, 1);
    topo->addWidget(btnatualizar, 0, Qt::AlignBottom);
    topo->addWidget(btnTabelaErros, 0, Qt::AlignBottom);
    btnPainelTurno = new QToolButton(this);
    btnPainelTurno->setObjectName(QStringLiteral("btnPainelTurno"));
    btnPainelTurno->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    topo->addWidget(btnPainelTurno, 0, Qt::AlignBottom);
    const auto abrePainel = [this] {
        guarded([this] { TF_PainelTurno::abre(m_estacao, this); });
    };
    connect(btnPainelTurno, &QToolButton::clicked, this, abrePainel);
    connect(new QShortcut(QKeySequence(Qt::Key_F9), this), &QShortcut::activated, this, abrePainel);
    btnCaixasSemEtiqueta = new QToolButton(this);
    btnCaixasSemEtiqueta->setObjectName(QStringLiteral("btnCaixasSemEtiqueta"));
    // The button takes its icon, text and tooltip from the action and triggers it when clicked.
    // The click, F7 and the grid's context menu therefore share the one connection made in
    // ligaEstacao(), and retranslate() only has to set the action's text.
    btnCaixasSemEtiqueta->setDefaultAction(actCaixasSemEtiqueta);
    topo->addWidget(btnCaixasSemEtiqueta, 0, Qt::AlignBottom);
    topo->addWidget(pnInicio);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(edtprogresso);
    lblTempos = new FaixaTempos(this);
    layout->addWidget(lblTempos);
    // The signal only says that the times changed; the summary is read from the station at that
    // moment. The label is the connection's context object, so the connection ends with it.
    connect(m_estacao, &EstacaoProducao::temposMudou, lblTempos,
            [this] { lblTempos->mostra(m_estacao->tempos().resumo()); });
    // The label on screen sits beside the grid and follows its current row.
    auto* gradeEtiqueta = new QSplitter(Qt::Horizontal, this);
    gradeEtiqueta->addWidget(cxGrid1);
    pnEtiqueta = new VisaoEtiqueta(gradeEtiqueta);
    pnEtiqueta->acompanhaGrade(cxGrid1, m_estacao->grade());
    gradeEtiqueta->addWidget(pnEtiqueta);
    gradeEtiqueta->setStretchFactor(0, 3);
    gradeEtiqueta->setStretchFactor(1, 1);
    layout->addWidget(gradeEtiqueta, 1);
    layout->addWidget(pnlLog);
    layout->addWidget(pnLegenda);

    ligaEstacao();
    retranslate();
    mostraData(m_estacao->dataProducao());
    mostraProgresso(m_estacao->progresso());
    mostraEstado();

    // The window sees F10 before its controls do.
    qApp->installEventFilter(this);
}

// The filter goes first, so that no application event enters a window being torn down. FormClose()
// runs while the station can still report to the window; only then are its connections to the
// window cut. The station is deleted here because, as a child object, it would otherwise live
// until the base class destructors, when this class's members are already gone.
TF_ProducaoAutomatizada::~TF_ProducaoAutomatizada() {
    qApp->removeEventFilter(this);
    // A window destroyed without being closed still stops its station first.
    FormClose();
    disconnect(m_estacao, nullptr, this, nullptr);
    delete m_estacao;
}

// Creates the controls without captions. Those are set in retranslate(), so the first display and
// a later language change use the same code.
void TF_ProducaoAutomatizada::criaControles() {
    lblLinhaProducao = new QLabel(this);
    lblLinhaProducao->setObjectName(QStringLiteral("lblLinhaProducao"));
    DBLookupComboBox1 = new QComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setEditable(false);
    lblLinhaProducao->setBuddy(DBLookupComboBox1);

    lblDataProducao = new QLabel(this);
    lblDataProducao->setObjectName(QStringLiteral("lblDataProducao"));
    cxDateEdit1 = new QDateEdit(this);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxDateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cxDateEdit1->setCalendarPopup(true);
    cxDateEdit1->setMinimumDate(kSemData);
    // The single space is needed: an empty string switches the special text off, and the editor
    // would then show 01/01/1900.
    cxDateEdit1->setSpecialValueText(QStringLiteral(" "));
    lblDataProducao->setBuddy(cxDateEdit1);

    lblEstacao = new QLabel(this);
    lblEstacao->setObjectName(QStringLiteral("lblEstacao"));
    edtestacao = new QLineEdit(this);
    edtestacao->setObjectName(QStringLiteral("edtestacao"));
    edtestacao->setReadOnly(true);
    edtestacao->setEnabled(false);
    lblEstacao->setBuddy(edtestacao);

    edtprogresso = new QLineEdit(this);
    edtprogresso->setObjectName(QStringLiteral("edtprogresso"));
    edtprogresso->setReadOnly(true);
    edtprogresso->setFocusPolicy(Qt::NoFocus);
    QFont fonte = edtprogresso->font();
    fonte.setPointSize(16);
    fonte.setBold(true);
    edtprogresso->setFont(fonte);

    pnInicio = new QFrame(this);
    pnInicio->setObjectName(QStringLiteral("pnInicio"));
    pnInicio->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnInicio->setAutoFillBackground(true);
    pnInicio->setMinimumSize(150, 56);
    btnInicio = new QPushButton(pnInicio);
    btnInicio->setObjectName(QStringLiteral("btnInicio"));
    // Most styles paint no background for a flat button unless it is pressed, so the colour that
    // mostraEstado() gives pnInicio shows behind the white caption.
    btnInicio->setFlat(true);
    btnInicio->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QFont fonteInicio = btnInicio->font();
    fonteInicio.setPointSize(14);
    fonteInicio.setBold(true);
    btnInicio->setFont(fonteInicio);
    pinta(btnInicio, QPalette::ButtonText, Qt::white);
    auto* inicio = new QVBoxLayout(pnInicio);
    inicio->setContentsMargins(2, 2, 2, 2);
    inicio->addWidget(btnInicio);

    btnatualizar = new QToolButton(this);
    btnatualizar->setObjectName(QStringLiteral("btnatualizar"));
    btnatualizar->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    btnTabelaErros = new QToolButton(this);
    btnTabelaErros->setObjectName(QStringLiteral("btnTabelaErros"));
    btnTabelaErros->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));

    cbReiniciaThread = new QCheckBox(this);
    cbReiniciaThread->setObjectName(QStringLiteral("cbReiniciaThread"));
    cbReiniciaThread->setChecked(false);
    cbReiniciaThread->hide();
    cbMonitorar = new QCheckBox(this);
    cbMonitorar->setObjectName(QStringLiteral("cbMonitorar"));
    cbMonitorar->hide();

    pnlLog = new QFrame(this);
    pnlLog->setObjectName(QStringLiteral("pnlLog"));
    mmMonitorar = new QPlainTextEdit(pnlLog);
    mmMonitorar->setObjectName(QStringLiteral("mmMonitorar"));
    mmMonitorar->setReadOnly(true);
    mmMonitorar->setMaximumBlockCount(linhasLog());
    auto* log = new QVBoxLayout(pnlLog);
    log->setContentsMargins(0, 0, 0, 0);
    log->addWidget(mmMonitorar);
    pnlLog->hide();
}

void TF_ProducaoAutomatizada::criaGrade() {
    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(m_estacao->grade());
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The line's screens are often touch screens: a finger drags the grid.
    QScroller::grabGesture(cxGrid1->viewport(), QScroller::TouchGesture);
    cxGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    cxGrid1->setSortingEnabled(false);
    cxGrid1->setWordWrap(false);
    cxGrid1->verticalHeader()->hide();
    actReimprimir = new QAction(cxGrid1);
    actReimprimir->setObjectName(QStringLiteral("actReimprimir"));
    actReimprimir->setShortcut(QKeySequence(Qt::Key_F6));
    // The action belongs to the grid, but with this context its key works while another control of
    // the window has the focus.
    actReimprimir->setShortcutContext(Qt::WindowShortcut);
    cxGrid1->addAction(actReimprimir);
    actCaixasSemEtiqueta = new QAction(cxGrid1);
    actCaixasSemEtiqueta->setObjectName(QStringLiteral("actCaixasSemEtiqueta"));
    actCaixasSemEtiqueta->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    actCaixasSemEtiqueta->setShortcut(QKeySequence(Qt::Key_F7));
    actCaixasSemEtiqueta->setShortcutContext(Qt::WindowShortcut);
    cxGrid1->addAction(actCaixasSemEtiqueta);
    // The context menu is built from the actions added to the grid above, so an action added there
    // appears in the menu with no further code.
    cxGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    cxGrid1->horizontalHeader()->setSectionsMovable(false);
    cxGrid1->horizontalHeader()->setHighlightSections(false);
    const QList<GradeProducao::Coluna>& colunas = GradeProducao::colunas();
    for (int i = 0; i < colunas.size(); ++i) {
        // The position in colunas() is used as the model's column number, so both must keep the
        // same order. The declared width is a minimum for the pre-label column: if ten zeros
        // measure 80 pixels, the column needs 96, so a declared 60 becomes 96 and a declared 120
        // stays.
        int largura = colunas.at(i).largura;
        // The pre-label number is read whole, whatever the font.
        if (QLatin1String(colunas.at(i).campo) == QLatin1String("ID_PRE_ETIQUETA"))
            largura = std::max(
                largura,
                cxGrid1->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16);
        cxGrid1->setColumnWidth(i, largura);
    }
}

// Takes the colours of the squares from GradeProducao's constants instead of repeating them, so a
// change of colour there reaches the legend too.
void TF_ProducaoAutomatizada::criaLegenda() {
    pnLegenda = new QFrame(this);
    pnLegenda->setObjectName(QStringLiteral("pnLegenda"));
    pnLegenda->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    lblLegendas = new QLabel(pnLegenda);
    lblLegendas->setObjectName(QStringLiteral("lblLegendas"));
    QFont negrito = lblLegendas->font();
    negrito.setBold(true);
    lblLegendas->setFont(negrito);
    pnERROR_9999 = quadradoLegenda("pnERROR_9999", GradeProducao::kCorErroGeral, pnLegenda);
    lblErrosGerais = new QLabel(pnLegenda);
    lblErrosGerais->setObjectName(QStringLiteral("lblErrosGerais"));
    pnERROR_0005 = quadradoLegenda("pnERROR_0005", GradeProducao::kCorCaixaUsada, pnLegenda);
    lblCaixaUtilizada = new QLabel(pnLegenda);
    lblCaixaUtilizada->setObjectName(QStringLiteral("lblCaixaUtilizada"));
    lblF10 = new QLabel(pnLegenda);
    lblF10->setObjectName(QStringLiteral("lblF10"));
    lblF10->setFont(negrito);
    lblF10->hide();
    lblPararAsuan = new QLabel(pnLegenda);
    lblPararAsuan->setObjectName(QStringLiteral("lblPararAsuan"));
    lblPararAsuan->hide();

    auto* legenda = new QHBoxLayout(pnLegenda);
    legenda->addWidget(lblLegendas);
    legenda->addSpacing(8);
    legenda->addWidget(pnERROR_9999);
    legenda->addWidget(lblErrosGerais);
    legenda->addSpacing(16);
    legenda->addWidget(pnERROR_0005);
    legenda->addWidget(lblCaixaUtilizada);
    legenda->addStretch();
    // The check boxes were created as children of the window; adding them here moves them into
    // pnLegenda. Hidden widgets take no room in the layout.
    legenda->addWidget(cbReiniciaThread);
    legenda->addWidget(cbMonitorar);
    legenda->addWidget(lblF10);
    legenda->addWidget(lblPararAsuan);
}

// Connects both directions: first the station's signals to the methods that show them, then the
// operator's controls to the station. It needs the controls, the grid and its actions to exist, so
// the constructor calls it after building them.
void TF_ProducaoAutomatizada::ligaEstacao() {
    EstacaoProducao* e = m_estacao;
    connect(e, &EstacaoProducao::linhasCarregadas, this, &TF_ProducaoAutomatizada::carregaLinhas);
    connect(e, &EstacaoProducao::linhaMudou, this, &TF_ProducaoAutomatizada::mostraLinha);
    connect(e, &EstacaoProducao::dataMudou, this, &TF_ProducaoAutomatizada::mostraData);
    connect(e, &EstacaoProducao::progressoMudou, this, &TF_ProducaoAutomatizada::mostraProgresso);
    connect(e, &EstacaoProducao::estadoMudou, this, &TF_ProducaoAutomatizada::mostraEstado);
    connect(e, &EstacaoProducao::logLimpo, mmMonitorar, &QPlainTextEdit::clear);
    connect(e, &EstacaoProducao::linhaLog, mmMonitorar, &QPlainTextEdit::appendPlainText);
    connect(e, &EstacaoProducao::advertencia, this, &TF_ProducaoAutomatizada::mostraAdvertencia);
    connect(e, &EstacaoProducao::mensagemErro, this, &TF_ProducaoAutomatizada::mostraErro);
    connect(e, &EstacaoProducao::mensagemPadrao, this,
            [this](const QString& mensagem, int tamanhoFonte, bool tocarSom) {
                guarded([&] { ExibirMensagemPadrao(mensagem, tamanhoFonte, tocarSom); });
            });

    connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this, [this](int indice) {
        guarded([&] {
            // An index equal to the station's own is not a new choice, so it is not sent back.
            if (indice != m_estacao->indiceLinha())
                m_estacao->setIndiceLinha(indice);
        });
        mostraEstado();
    });
    connect(cxDateEdit1, &QDateEdit::dateChanged, this, [this](const QDate& dia) {
        // The editor cannot hold an invalid date, so its minimum stands in for one: 01/01/1900
        // goes to the station as QDate(), and mostraData() makes the opposite change. The
        // comparison below must use the converted value, or an empty date would look different
        // from the station's empty date.
        const QDate escolhida = dia == kSemData ? QDate() : dia;
        guarded([&] {
            if (escolhida != m_estacao->dataProducao())
                m_estacao->setDataProducao(escolhida);
        });
        mostraEstado();
    });
    connect(btnInicio, &QPushButton::clicked, this, [this] {
        guarded([this] { m_estacao->btnInicioClick(); });
        // Read after the click has been handled, so the caption, colour and locks show the state
        // the station ended in, not the one that was asked for.
        mostraEstado();
    });
    connect(btnatualizar, &QToolButton::clicked, this,
            [this] { guarded([this] { m_estacao->btnatualizarClick(); }); });
    connect(btnTabelaErros, &QToolButton::clicked, this,
            &TF_ProducaoAutomatizada::btnTabelaErrosClick);
    connect(actReimprimir, &QAction::triggered, this,
            &TF_ProducaoAutomatizada::reimprimeSelecionada);
    connect(actCaixasSemEtiqueta, &QAction::triggered, this,
            [this] { guarded([this] { TF_CaixasSemEtiqueta::abre(m_estacao, this); }); });
    connect(cbReiniciaThread, &QCheckBox::toggled, this,
            [this](bool marcado) { m_estacao->setReiniciaAutomaticamente(marcado); });
    connect(cbMonitorar, &QCheckBox::toggled, this, &TF_ProducaoAutomatizada::cbMonitorarClick);
    // This covers any change of the text; mostraProgresso() also calls the slot itself.
    connect(edtprogresso, &QLineEdit::textChanged, this,
            &TF_ProducaoAutomatizada::edtprogressoChange);
}

void TF_ProducaoAutomatizada::retranslate() {
    setWindowTitle(m_estacao->titulo());
    lblLinhaProducao->setText(tr("Linha de Produção"));
    actReimprimir->setText(tr("Reimprimir etiqueta da caixa (F6)"));
    actCaixasSemEtiqueta->setText(tr("Caixas sem etiqueta (F7)"));
    lblDataProducao->setText(tr("Data de Produção"));
    lblEstacao->setText(tr("Estação de Trabalho"));
    btnatualizar->setToolTip(tr("Atualiza Informações"));
    btnTabelaErros->setToolTip(tr("Tabela de Erros PLC/ERP"));
    btnPainelTurno->setToolTip(tr("Painel do Turno (F9)"));
    lblLegendas->setText(tr("Legendas:"));
    lblErrosGerais->setText(tr("Erros gerais"));
    lblCaixaUtilizada->setText(tr("Caixa já utilizada"));
    lblF10->setText(tr("F10"));
    lblPararAsuan->setText(tr("- Parar Automação Asuan"));
    cbReiniciaThread->setText(tr("Reiniciar Processo Automaticamente"));
    cbMonitorar->setText(tr("Monitorar"));
    // This caption depends on the running state, so the choice made in mostraEstado() is repeated
    // here; a fixed text would show the wrong action after a language change during a run.
    btnInicio->setText(m_estacao->rodando() ? tr("Parar") : tr("Iniciar"));
    // The column titles come from the model, so repainting the header makes it ask for them again.
    cxGrid1->horizontalHeader()->viewport()->update();
}

void TF_ProducaoAutomatizada::carregaLinhas() {
    {
        // Refilling the box moves its current index: clear() takes it to -1 and the first
        // addItem() to 0. Unblocked, those steps could reach setIndiceLinha() as if the operator
        // had chosen them. The inner braces end the blocking before mostraEstado() runs.
        const QSignalBlocker bloqueio(DBLookupComboBox1);
        DBLookupComboBox1->clear();
        for (const Registro& linha : m_estacao->linhas())
            DBLookupComboBox1->addItem(linha.value(QStringLiteral("DESCRICAO")).toString(),
                                       linha.value(QStringLiteral("ID_LINHA_PRODUCAO")));
        // The station's choice is put back last, once its item exists. An index of -1 leaves the
        // box with no line chosen.
        DBLookupComboBox1->setCurrentIndex(m_estacao->indiceLinha());
    }
    mostraEstado();
}

void TF_ProducaoAutomatizada::mostraLinha(int indice) {
    {
        // The station already holds this index, so the box only follows it and must not report it
        // as a choice.
        const QSignalBlocker bloqueio(DBLookupComboBox1);
        DBLookupComboBox1->setCurrentIndex(indice);
    }
    mostraEstado();
}

void TF_ProducaoAutomatizada::mostraData(const QDate& dia) {
    {
        const QSignalBlocker bloqueio(cxDateEdit1);
        // setDate() ignores an invalid date, which would leave the previous day on screen;
        // kSemData shows as blank instead.
        cxDateEdit1->setDate(dia.isValid() ? dia : kSemData);
    }
    mostraEstado();
}

void TF_ProducaoAutomatizada::mostraProgresso(const QString& texto) {
    edtprogresso->setText(texto);
    // setText() emits textChanged only when the text differs, so the direct call makes sure the
    // colour is also set when the same text comes twice.
    edtprogressoChange();
}

void TF_ProducaoAutomatizada::edtprogressoChange() {
    // The stopped state is recognised by its wording alone: the line turns red only when the text
    // equals textoParado() exactly, and any addition to it would be drawn in black.
    const bool parado = edtprogresso->text() == EstacaoProducao::textoParado();
    pinta(edtprogresso, QPalette::Text, parado ? QColor(Qt::red) : QColor(Qt::black));
}

// HabilitarBotaoInicio and the running state, as the station reports them.
void TF_ProducaoAutomatizada::mostraEstado() {
    // Both values are read once, so that the caption, the colour and the locks below agree with
    // each other.
    const bool rodando = m_estacao->rodando();
    const bool podeIniciar = m_estacao->podeIniciar();
    btnInicio->setText(rodando ? tr("Parar") : tr("Iniciar"));
    // A running station can always be stopped.
    pnInicio->setEnabled(rodando || podeIniciar);
    // Running is tested first: with rodando true and podeIniciar false the panel is enabled and
    // red. Stopped and able to start gives green, and neither gives a disabled grey panel.
    // Disabling the panel disables the button inside it and also makes eventFilter() refuse to act
    // on F10.
    pinta(pnInicio, QPalette::Window,
          rodando ? kCorRodando : (podeIniciar ? kCorPronto : kCorBloqueado));
    // Line and date stay fixed during a run; they open again on the first call after the station
    // has stopped.
    DBLookupComboBox1->setEnabled(!rodando);
    cxDateEdit1->setEnabled(!rodando);
    if (edtestacao->text() != m_estacao->nomeEstacao())
        edtestacao->setText(m_estacao->nomeEstacao());
    aplicaBotoesJanela(rodando);
}

// No close button while the station runs. The flags of a shown window change in place:
// QWidget::setWindowFlags would hide it, which ends a modal run.
void TF_ProducaoAutomatizada::aplicaBotoesJanela(bool rodando) {
    Qt::WindowFlags flags =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint;
    if (!rodando)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // mostraEstado() calls this on every update, so most calls find the flags already right and
    // must leave the window alone.
    if (windowFlags() == flags)
        return;
    if (QWindow* janela = windowHandle(); janela && testAttribute(Qt::WA_WState_Created)) {
        // Both calls are needed. overrideWindowFlags() only records the flags in the widget, which
        // the comparison above relies on next time, and setFlags() applies them to the native
        // window.
        overrideWindowFlags(flags);
        janela->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
}

void TF_ProducaoAutomatizada::mostraAdvertencia(const QString& mensagem) {
    QMessageBox caixa(QMessageBox::Warning, tr(".:: Advertência ::."), mensagem, QMessageBox::Ok,
                      this);
    // exec() runs its own event loop: timers and other events are still handled while the message
    // is open, and the caller continues only after the operator closes it.
    caixa.exec();
}

void TF_ProducaoAutomatizada::mostraErro(const QString& mensagem) {
    QMessageBox caixa(QMessageBox::Critical, windowTitle(), mensagem, QMessageBox::Ok, this);
    caixa.exec();
}

void TF_ProducaoAutomatizada::reimprimeSelecionada() {
    if (m_reimprimindo)
        return; // the window's events run while the label prints
    // Set before the work begins, because a second F6 can arrive from the events handled during
    // it.
    m_reimprimindo = true;
    guarded([this] {
        // The row the operator sees highlighted: focus alone (Tab) makes a row current
        // without choosing it, and a label printed for it would be another box's.
        const QModelIndexList escolhidas = cxGrid1->selectionModel()->selectedRows();
        // Exactly one selected row is required. The grid shows the model directly, with no proxy,
        // so the view's row number is also the record's. An empty or non-numeric id converts to 0
        // and ends in the same message as having no selection.
        const qint64 id = escolhidas.size() == 1
                              ? m_estacao->grade()
                                    ->registro(escolhidas.first().row())
                                    .value(QStringLiteral("ID_PRODUCAO_AUTOMATICA"))
                                    .toLongLong()
                              : 0;
        if (id == 0) {
            mostraAdvertencia(tr("Selecione na grade a caixa cuja etiqueta será reimpressa."));
            return;
        }
        const Reimpressao r = ReimprimeEtiqueta(*m_estacao, id);
        if (!r.erro.isEmpty())
            mostraAdvertencia(r.erro);
        // The grid is refreshed after a failed reprint too, once the operator has closed the
        // warning.
        m_estacao->btnatualizarClick();
    });
    // The return inside the lambda leaves only the lambda, so the flag is cleared after a refused
    // selection as well. If it stayed set, F6 would do nothing from then on.
    m_reimprimindo = false;
}

void TF_ProducaoAutomatizada::btnTabelaErrosClick() {
    guarded([this] {
        // Without a logo the report prints all the same.
        const report::RelatorioBandas relatorio =
            ppRListError(Q_ListError(), RetornaLogotipoEmpresa(), relogio::agora());
        TF_Preview preview(this);
        preview.Execute(relatorio);
    });
}

void TF_ProducaoAutomatizada::cbMonitorarClick() {
    // The old text is cleared before monitoring is switched on, so lines the station writes in
    // response are kept. Switching it off leaves the log readable.
    if (cbMonitorar->isChecked())
        mmMonitorar->clear();
    m_estacao->setMonitorar(cbMonitorar->isChecked());
}

void TF_ProducaoAutomatizada::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_mostrada)
        return;
    // Set before FormShow(), so that a further show event arriving during it, or any later one,
    // does not start the station's opening steps again.
    m_mostrada = true;
    // The box starts unchecked, so this emits toggled and, through cbMonitorarClick(), switches
    // monitoring on before FormShow() runs; the log can then receive lines from the opening steps.
    cbMonitorar->setChecked(true);
    guarded([this] { m_estacao->FormShow(); });
    setWindowTitle(m_estacao->titulo());
    carregaLinhas();
    mostraData(m_estacao->dataProducao());
    mostraProgresso(m_estacao->progresso());
    {
        // The box now takes the value the station holds after opening. Unblocked, a difference
        // would send that same value back through cbMonitorarClick().
        const QSignalBlocker bloqueio(cbMonitorar);
        cbMonitorar->setChecked(m_estacao->monitorar());
    }
    mostraEstado();
}

// m_fechando stops only a nested call; it does not remember a finished one. Closing a visible
// window runs this from closeEvent(), then again from done(), which QDialog::closeEvent() reaches
// through reject(), and later from the destructor. The station's FormClose() therefore has to
// accept being called repeatedly.
void TF_ProducaoAutomatizada::FormClose() {
    if (m_fechando)
        return;
    m_fechando = true;
    guarded([this] { m_estacao->FormClose(); });
    m_fechando = false;
}

void TF_ProducaoAutomatizada::closeEvent(QCloseEvent* event) {
    FormClose();
    QDialog::closeEvent(event);
}

// accept() and reject() end a dialog without a close event: the station stops there too.
void TF_ProducaoAutomatizada::done(int r) {
    // The station is stopped before QDialog::done() hides the window and ends a modal run, so the
    // caller of exec() gets control back only after that attempt.
    FormClose();
    QDialog::done(r);
}

// The station window is not a dialog to dismiss: Escape must not stop a running line.
void TF_ProducaoAutomatizada::keyPressEvent(QKeyEvent* event) {
    // QDialog would answer Escape with reject(), which leads to done() and so to FormClose().
    // Accepting the event also keeps it from passing to a parent widget.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_ProducaoAutomatizada::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

bool TF_ProducaoAutomatizada::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F10) {
        // The filter sits on the application, so it sees the keys of every object. The cast drops
        // deliveries to the native window object, which would otherwise count the same press
        // twice, and the window() test leaves F10 alone in other dialogs, including those opened
        // from here.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            // A key held down repeats: only the press starts or stops the line.
            if (pnInicio->isEnabled() && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
                guarded([this] { m_estacao->btnInicioClick(); });
                mostraEstado();
            }
            // F10 is consumed for this window even when it starts or stops nothing, as with a
            // repeat or a disabled panel, so no control gives it a meaning of its own.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zenta
