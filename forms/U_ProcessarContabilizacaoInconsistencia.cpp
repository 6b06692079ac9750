/*
 * Lists the rows of inconsistencia_contabilizacao in a read-only grid and prints them as a banded
 * report. The constructor builds the window and the report's header texts but loads no rows;
 * abreQ_Inconsistencia fills the grid model and, in step with it, the list of full descriptions.
 * Relatorio reads those two and not the table, so the print holds the rows loaded last.
 * MostrarInconsistenciasContabeis runs the whole sequence: build, query, then show.
 */
#include "U_ProcessarContabilizacaoInconsistencia.h"

#include "db/Query.h"
#include "db/Relogio.h"
#include "plugin/ErrorHandler.h"
#include "plugin/RotinasBanco.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPrinter>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace zenta {

namespace {

struct ColunaGrade {
    const char* campo;
    // Only marked for translation in the table below; the constructor passes it to tr() when it
    // sets the headers.
    const char* titulo;
};

// Grid columns, in order.
constexpr ColunaGrade kColunas[] = {
    {"CODIGO_EMPRESA", QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Empresa")},
    {"DATA", QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Data")},
    {"CHAVE", QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Chave")},
    {"ESPECIE", QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Espécie")},
    {"DOCUMENTO", QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Documento")},
    {"DESCRICAO", QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Descrição")},
};

// Turns a database value into cell text: null gives an empty string, and a date loses its time of
// day.
QString texto(const QVariant& valor) {
    if (valor.isNull())
        return {};
    if (valor.metaType().id() == QMetaType::QDateTime)
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    if (valor.metaType().id() == QMetaType::QDate)
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (valor.metaType().id() == QMetaType::Double) {
        const double d = valor.toDouble();
        // A whole number held as a double goes through an integer, so 1500000.0 reads 1500000,
        // where QVariant's own conversion may write an exponent. A value such as 12.5 falls
        // through to toString().
        if (d == static_cast<double>(static_cast<long long>(d)))
            return QString::number(static_cast<long long>(d));
    }
    return valor.toString();
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent), m_modelo(new QStandardItemModel(this)) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(tr("Inconsistências Contábeis"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(885, 560);

    ToolButton1 = new QFrame(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setFrameShape(QFrame::VLine);
    // Position count() - 1 puts the separator before the bar's last item, not after it.
    barra()->insertWidget(barra()->count() - 1, ToolButton1);
    B_Imprime = botaoBarra("B_Imprime");
    B_Imprime->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    B_Imprime->setText(tr("&Imprime"));
    B_Imprime->setToolTip(tr("Imprimir o relatório"));
    connect(B_Imprime, &QToolButton::clicked, this,
            &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);

    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(m_modelo);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1->verticalHeader()->hide();
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setIndent(6);
    corpo()->addWidget(cxGrid1, 1);
    corpo()->addWidget(lblTotal);

    // The columns must exist before the titles are set: the model refuses header data for a
    // section it does not have.
    m_modelo->setColumnCount(static_cast<int>(std::size(kColunas)));
    for (int i = 0; i < static_cast<int>(std::size(kColunas)); ++i)
        m_modelo->setHeaderData(i, Qt::Horizontal, tr(kColunas[i].titulo));
    lblTotal->setText(tr("Total:") + QLocale().toString(0));
    FormCreate();
}

// Fills the header texts once, at construction, so a window left open past midnight still prints
// the day it was built.
void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
    sEmpresaContabil = RetornaNomeEmpresa(RetornaEmpresa().toDouble());
    // Both ends of the period are the server's date, each read on its own.
    const QString formato = QStringLiteral("dd/MM/yyyy");
    const QString inicio = DataHoraServidor().date().toString(formato);
    sPeriodoContabil = inicio + QStringLiteral(" a ") + DataHoraServidor().date().toString(formato);
}

int TF_ProcessarContabilizacaoInconsistencia::abreQ_Inconsistencia() {
    // Removing the rows keeps the columns and their titles, which clear() would drop along with
    // the data.
    m_modelo->removeRows(0, m_modelo->rowCount());
    m_descricoesCompletas.clear();
    db::Query Q_Inconsistencia;
    Q_Inconsistencia.add(QStringLiteral("select i.*,"));
    // The grid shows at most the first 250 characters; the whole text comes along in i.* as
    // DESCRICAO_ERRO and is kept apart for the report.
    Q_Inconsistencia.add(QStringLiteral("substr(i.descricao_erro, 1, 250) descricao"));
    Q_Inconsistencia.add(QStringLiteral("from zenta_fis.inconsistencia_contabilizacao i"));
    Q_Inconsistencia.add(QStringLiteral("order by i.data,"));
    Q_Inconsistencia.add(QStringLiteral("i.especie"));
    Q_Inconsistencia.open();
    for (; !Q_Inconsistencia.eof(); Q_Inconsistencia.next()) {
        QList<QStandardItem*> itens;
        for (const ColunaGrade& c : kColunas) {
            auto* item =
                new QStandardItem(texto(Q_Inconsistencia.value(QString::fromLatin1(c.campo))));
            const QString campo = QString::fromLatin1(c.campo);
            if (campo == QLatin1String("CODIGO_EMPRESA") || campo == QLatin1String("CHAVE"))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            itens << item;
        }
        m_modelo->appendRow(itens);
        // One entry per model row, in the same order: Relatorio finds the full text by row number,
        // so sorting or removing rows in the model alone would pair texts with the wrong rows.
        m_descricoesCompletas
            << Q_Inconsistencia.value(QStringLiteral("DESCRICAO_ERRO")).toString();
    }
    lblTotal->setText(tr("Total:") + QLocale().toString(m_modelo->rowCount()));
    return m_modelo->rowCount();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(
    report::RelatorioBandas& relatorio) const {
    relatorio.campos = {{tr("Empresa:"), sEmpresaContabil}, {tr("Período:"), sPeriodoContabil}};
}

report::RelatorioBandas TF_ProcessarContabilizacaoInconsistencia::Relatorio() const {
    report::RelatorioBandas r;
    r.tamanho = QPageSize(QPageSize::A4);
    // Left, top, right, bottom: the bottom margin is three times each of the others.
    r.margensMm = QMarginsF(6.35, 6.35, 6.35, 19.05);
    r.titulo = tr("Relação Inconsistências Contabilização");
    r.alinhamentoTitulo = Qt::AlignRight;
    // Same order as kColunas, since the cells below are copied by position.
    r.colunas = {{tr("Empresa"), 18, Qt::AlignRight},  {tr("Data"), 22, Qt::AlignLeft},
                 {tr("Chave"), 24, Qt::AlignRight},    {tr("Espécie"), 24, Qt::AlignLeft},
                 {tr("Documento"), 30, Qt::AlignLeft}, {tr("Descrição"), 0, Qt::AlignLeft}};
    for (int linha = 0; linha < m_modelo->rowCount(); ++linha) {
        QList<report::Celula> celulas;
        // The first five cells come from the grid. The sixth, the description, is taken from the
        // full list: an error text of 400 characters shows 250 in the grid and goes to the report
        // whole.
        for (int coluna = 0; coluna < 5; ++coluna)
            celulas.append(report::Celula{{m_modelo->item(linha, coluna)->text()}, {}, 0, {}, 0});
        celulas.append(report::Celula{{m_descricoesCompletas.value(linha)}, {}, 0, {}, 0});
        r.linhas.append(celulas);
    }
    r.textoRodape = QStringLiteral("Zenta - Sistemas Corporativos - RB");
    r.rotuloEmissao = tr("Emissão:");
    r.emissao = relogio::agora();
    r.formatoPagina = tr("Pag.: %1");
    // Replaces the whole list of header fields, so a field put into campos before this call would
    // be lost.
    RelatorioBeforePrint(r);
    return r;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    guarded([this] {
        QPrinter printer(QPrinter::HighResolution);
        // The report is built anew at each click and goes to the default printer without a dialog.
        // A result of 0 is turned into an exception that names the printer and leaves the lambda
        // for guarded().
        if (Relatorio().imprime(printer) == 0)
            throw std::runtime_error(tr("Não foi possível imprimir o relatório na impressora %1.")
                                         .arg(printer.printerName())
                                         .toStdString());
    });
}

void MostrarInconsistenciasContabeis() {
    // The query has to run before exec(), because the constructor leaves the grid empty.
    TF_ProcessarContabilizacaoInconsistencia janela;
    if (janela.abreQ_Inconsistencia() > 0)
        janela.exec();
}

} // namespace zenta
