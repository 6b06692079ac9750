#pragma once

#include "C_Form5.h"
#include "report/RelatorioBandas.h"

class QLabel;
class QStandardItemModel;

namespace zenta {

// The accounting inconsistencies the database recorded while an operation failed: a list
// with its row count and a printable report.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);

    // Closes and reopens Q_Inconsistencia; returns its row count.
    int abreQ_Inconsistencia();
    // The report over the rows now listed, header fields filled.
    report::RelatorioBandas Relatorio() const;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    QFrame* ToolButton1;
    QToolButton* B_Imprime;
    QTableView* cxGrid1;
    QLabel* lblTotal;

public Q_SLOTS:
    void B_ImprimeClick();

private:
    void FormCreate();
    void RelatorioBeforePrint(report::RelatorioBandas& relatorio) const;

    QStandardItemModel* m_modelo;
    QStringList m_descricoesCompletas; // the report prints the whole text
};

// The error handler's view of the window: shows it modally only when the query has rows.
void MostrarInconsistenciasContabeis();

} // namespace zenta
