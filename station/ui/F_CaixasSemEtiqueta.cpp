/*
 * Lists the boxes whose label did not print or was not confirmed and reprints those the operator
 * selects. atualiza reads the boxes into m_caixas and mostra redraws the grid from it, so a grid
 * row is an index into m_caixas. reimprimeSelecionadas runs the reprints one after the other, then
 * reads the list again and reports the failures together. Events are still handled while a label
 * prints, so m_reimprimindo blocks a second run and closing, and the objects involved are checked
 * again after each label.
 */
#include "F_CaixasSemEtiqueta.h"

#include "plugin/ErrorHandler.h"
#include "station/EstacaoProducao.h"
#include "station/GradeProducao.h"
#include "station/caixa/ReimpressaoCaixa.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace zenta {

namespace {

constexpr int kColRegistrada = 0;
constexpr int kColNumero = 1;
constexpr int kColPreEtiqueta = 2;
constexpr int kColProduto = 3;
constexpr int kColEtiqueta = 4;
constexpr int kColunas = 5;

} // namespace

TF_CaixasSemEtiqueta::TF_CaixasSemEtiqueta(EstacaoProducao* estacao, QWidget* parent)
    : QDialog(parent), m_estacao(estacao) {
    setObjectName(QStringLiteral("F_CaixasSemEtiqueta"));
    // Closing deletes the dialog, so a closed list is no longer found by abre, which then builds a
    // new one.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 420);
    grdCaixas = new QTableWidget(0, kColunas, this);
    grdCaixas->setObjectName(QStringLiteral("grdCaixas"));
    grdCaixas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCaixas->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdCaixas->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Sorting in the grid would move rows away from their index in m_caixas, and a reprint would
    // then pick the wrong boxes.
    grdCaixas->setSortingEnabled(false);
    grdCaixas->setWordWrap(false);
    grdCaixas->verticalHeader()->hide();
    grdCaixas->horizontalHeader()->setStretchLastSection(false);
    grdCaixas->horizontalHeader()->setSectionResizeMode(kColProduto, QHeaderView::Stretch);
    grdCaixas->setColumnWidth(kColRegistrada, 140);
    grdCaixas->setColumnWidth(kColNumero, 110);
    grdCaixas->setColumnWidth(kColPreEtiqueta, 90);
    grdCaixas->setColumnWidth(kColEtiqueta, 120);
    lblSituacao = new QLabel(this);
    lblSituacao->setObjectName(QStringLiteral("lblSituacao"));
    lblSituacao->setWordWrap(true);
    btnReimprimir = new QPushButton(this);
    btnReimprimir->setObjectName(QStringLiteral("btnReimprimir"));
    btnReimprimir->setShortcut(QKeySequence(Qt::Key_F6));
    // Without this, Enter in the dialog could trigger a button, as QDialog makes its push buttons
    // auto-default.
    btnReimprimir->setAutoDefault(false);
    btnAtualizar = new QPushButton(this);
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    btnAtualizar->setAutoDefault(false);
    btnFechar = new QPushButton(this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setAutoDefault(false);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnReimprimir);
    botoes->addWidget(btnAtualizar);
    botoes->addStretch();
    botoes->addWidget(btnFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSituacao);
    layout->addWidget(grdCaixas, 1);
    layout->addLayout(botoes);

    // Sets the texts and draws an empty grid, as nothing has been read yet; the atualiza at the
    // end of the constructor fills it.
    retranslate();
    connect(btnReimprimir, &QPushButton::clicked, this,
            &TF_CaixasSemEtiqueta::reimprimeSelecionadas);
    connect(btnAtualizar, &QPushButton::clicked, this, [this] { guarded([this] { atualiza(); }); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    // Reprinting is offered only while something is selected. mostra clears the selection, so
    // after a refresh the button stays off until the operator selects again.
    connect(grdCaixas->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { btnReimprimir->setEnabled(grdCaixas->selectionModel()->hasSelection()); });
    btnReimprimir->setEnabled(false);
    atualiza();
}

TF_CaixasSemEtiqueta* TF_CaixasSemEtiqueta::abre(EstacaoProducao* estacao, QWidget* janela) {
    // Searched by type among the direct children, which keeps one list per window. A list in the
    // middle of a run is only brought to the front, since reading again would replace the rows
    // under it.
    auto* lista = janela->findChild<TF_CaixasSemEtiqueta*>(QString(), Qt::FindDirectChildrenOnly);
    if (!lista)
        lista = new TF_CaixasSemEtiqueta(estacao, janela);
    else if (!lista->m_reimprimindo)
        lista->atualiza();
    lista->show();
    lista->raise();
    lista->activateWindow();
    return lista;
}

void TF_CaixasSemEtiqueta::retranslate() {
    setWindowTitle(tr("Caixas sem etiqueta"));
    grdCaixas->setHorizontalHeaderLabels(
        {tr("Registrada em"), tr("Caixa"), tr("Pré-etiqueta"), tr("Produto"), tr("Etiqueta")});
    btnReimprimir->setText(tr("Reimprimir etiquetas (F6)"));
    btnAtualizar->setText(tr("Atualizar"));
    btnFechar->setText(tr("Fechar"));
    mostra();
}

void TF_CaixasSemEtiqueta::atualiza() {
    if (!m_estacao)
        return;
    // Taken from the station at each read, so a change of line there shows on the next refresh.
    const int linha = m_estacao->linhaAtual().value(QStringLiteral("ID_LINHA_PRODUCAO")).toInt();
    try {
        // The assignment happens only once the read has succeeded; if it throws, m_caixas keeps
        // its old rows and m_falhaLeitura the reason. Clearing the reason afterwards is what takes
        // the red message away.
        m_caixas = CaixasSemEtiqueta(LinhasDaEstacao(*m_estacao, linha));
        m_falhaLeitura.clear();
    } catch (...) {
        // The last list read stays on screen: its boxes are still to be checked.
        m_falhaLeitura = exceptionMessage(std::current_exception());
    }
    mostra();
}

void TF_CaixasSemEtiqueta::mostra() {
    // A selection left in place would carry over to whatever boxes land on the same rows.
    grdCaixas->clearSelection();
    grdCaixas->setRowCount(static_cast<int>(m_caixas.size()));
    for (int i = 0; i < grdCaixas->rowCount(); ++i) {
        const CaixaSemEtiqueta& c = m_caixas[i];
        // The order must match the kCol constants, which index the columns. A pre-label number of
        // 0 leaves its cell blank, and a product without a description shows its code alone.
        const QString celulas[kColunas] = {
            c.registrada.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
            c.numeroCaixa,
            c.preEtiqueta != 0 ? QString::number(c.preEtiqueta) : QString(),
            c.descricaoProduto.isEmpty()
                ? c.codigoProduto
                : c.codigoProduto + QStringLiteral(" - ") + c.descricaoProduto,
            GradeProducao::textoEtiqueta(static_cast<int>(c.estado)),
        };
        for (int coluna = 0; coluna < kColunas; ++coluna)
            grdCaixas->setItem(i, coluna, new QTableWidgetItem(celulas[coluna]));
    }
    mostraSituacao();
}

void TF_CaixasSemEtiqueta::mostraSituacao() {
    // A failed read outranks the count, even when older rows are still in the grid. The style is
    // reset below, or the red would outlive the failure.
    if (!m_falhaLeitura.isEmpty()) {
        lblSituacao->setText(tr("Não foi possível listar as caixas sem etiqueta impressa: ") +
                             m_falhaLeitura);
        lblSituacao->setStyleSheet(QStringLiteral("color: rgb(204, 0, 0)"));
        return;
    }
    lblSituacao->setStyleSheet(QString());
    lblSituacao->setText(
        m_caixas.isEmpty()
            ? tr("Nenhuma caixa sem etiqueta nas últimas 24 horas.")
            : tr("Caixas registradas nas últimas 24 horas com etiqueta não impressa ou não "
                 "confirmada: %1. Selecione as caixas e reimprima as etiquetas.")
                  .arg(m_caixas.size()));
}

QString TF_CaixasSemEtiqueta::reimprime(const CaixaSemEtiqueta& caixa) {
    // A label run tells the operator why it failed through the station's message; the last
    // one is the reason kept here.
    QString mensagem;
    // The lambda writes to a local variable by reference, so the connection must be gone before
    // this function returns. The catch below makes sure the disconnect is reached when the reprint
    // throws.
    const QMetaObject::Connection escuta =
        connect(m_estacao, &EstacaoProducao::mensagemPadrao, this,
                [&mensagem](const QString& texto, int, bool) { mensagem = texto.trimmed(); });
    Reimpressao r;
    try {
        r = ReimprimeEtiqueta(*m_estacao, caixa.idRegistro);
    } catch (...) {
        // An exception is turned into a failed label, so one box that throws does not keep the
        // remaining ones from being tried.
        r.estado = labels::EstadoEtiqueta::Falhou;
        r.erro = exceptionMessage(std::current_exception());
    }
    disconnect(escuta);
    switch (r.estado) {
    case labels::EstadoEtiqueta::Impressa:
        return {};
    case labels::EstadoEtiqueta::NaoConfirmada:
        return tr("Caixa %1: etiqueta enviada, sem confirmação da impressora.")
            .arg(caixa.numeroCaixa);
    case labels::EstadoEtiqueta::Falhou:
        break;
    }
    // The most specific reason wins: the reprint's own error, then the last message the station
    // sent during the run, then a general sentence.
    const QString motivo = !r.erro.isEmpty()     ? r.erro
                           : !mensagem.isEmpty() ? mensagem
                                                 : tr("a impressora não imprimiu a etiqueta.");
    return tr("Caixa %1: etiqueta não impressa - %2").arg(caixa.numeroCaixa, motivo);
}

void TF_CaixasSemEtiqueta::reimprimeSelecionadas() {
    // Disabling the buttons is not enough by itself: a change of selection during a run enables
    // btnReimprimir again, so the flag has the last word.
    if (m_reimprimindo || !m_estacao)
        return; // the window's events run while a label prints
    QList<CaixaSemEtiqueta> escolhidas;
    // Copies the boxes, so the run does not depend on m_caixas staying unchanged while labels
    // print.
    for (const QModelIndex& linha : grdCaixas->selectionModel()->selectedRows())
        if (linha.row() < m_caixas.size())
            escolhidas.append(m_caixas[linha.row()]);
    if (escolhidas.isEmpty()) {
        QMessageBox::warning(this, windowTitle(),
                             tr("Selecione as caixas cujas etiquetas serão reimpressas."));
        return;
    }
    // The selection model promises no useful row order, so the labels are sorted to come out by
    // ascending record id, whatever order the rows were clicked in.
    std::sort(escolhidas.begin(), escolhidas.end(),
              [](const CaixaSemEtiqueta& a, const CaixaSemEtiqueta& b) {
                  return a.idRegistro < b.idRegistro;
              });
    // The dialog can be destroyed while a label prints, for instance along with its parent window.
    // This local pointer shows it without touching a member.
    const QPointer<TF_CaixasSemEtiqueta> viva(this);
    m_reimprimindo = true;
    for (QPushButton* b : {btnReimprimir, btnAtualizar, btnFechar})
        b->setEnabled(false);
    QStringList avisos;
    guarded([&] {
        for (const CaixaSemEtiqueta& caixa : escolhidas) {
            const QString aviso = reimprime(caixa);
            // `viva` is tested first because m_estacao is itself a member of the dialog. The
            // return leaves only the lambda; the same test follows after it.
            if (!viva || !m_estacao)
                return;
            if (!aviso.isEmpty())
                avisos.append(aviso);
        }
    });
    if (!viva)
        return;
    // The flag is cleared before the refresh and before the warning box, so the list can be used
    // and closed again from here on. btnReimprimir is left to the selection handler.
    m_reimprimindo = false;
    btnAtualizar->setEnabled(true);
    btnFechar->setEnabled(true);
    // The station's own grid shows label states too, so it is refreshed along with this list.
    guarded([this] {
        atualiza();
        if (m_estacao)
            m_estacao->btnatualizarClick();
    });
    // One box for the whole run, with a line for each label that failed or went unconfirmed; a run
    // without such labels ends silently.
    if (!avisos.isEmpty())
        QMessageBox::warning(this, windowTitle(), avisos.join(QLatin1Char('\n')));
}

void TF_CaixasSemEtiqueta::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// The list stays open until its labels are out: the run is waited for on this window.
void TF_CaixasSemEtiqueta::closeEvent(QCloseEvent* event) {
    // With WA_DeleteOnClose an accepted close would delete the dialog while reimprimeSelecionadas
    // is still running on it.
    if (m_reimprimindo) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape arrives here without a close event, so the run has to be protected in this place as well.
void TF_CaixasSemEtiqueta::reject() {
    if (!m_reimprimindo)
        QDialog::reject();
}

} // namespace zenta
