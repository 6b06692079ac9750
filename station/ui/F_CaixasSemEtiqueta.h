#pragma once

#include "station/caixa/CaixasSemEtiqueta.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class QTableWidget;

namespace zenta {

class EstacaoProducao;

// The boxes of the station's lines registered in the last 24 hours whose label failed or went
// out unconfirmed, whatever day they were produced on: the operator picks one or more and
// reprints them (the grid's reprint, box by box). The list is read again after every run; a
// label that failed again stays listed and the operator is told why.
class TF_CaixasSemEtiqueta : public QDialog {
    Q_OBJECT
public:
    explicit TF_CaixasSemEtiqueta(EstacaoProducao* estacao, QWidget* parent = nullptr);

    // Opens the window's list, or brings the one already open to the front, read again.
    static TF_CaixasSemEtiqueta* abre(EstacaoProducao* estacao, QWidget* janela);

    QTableWidget* grdCaixas;    // one row per box, in the order of caixas()
    QLabel* lblSituacao;        // how many boxes, or why they could not be read
    QPushButton* btnReimprimir; // also F6
    QPushButton* btnAtualizar;
    QPushButton* btnFechar;

    const QList<CaixaSemEtiqueta>& caixas() const { return m_caixas; }

public Q_SLOTS:
    void atualiza();
    void reimprimeSelecionadas();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void retranslate();
    void mostra();
    void mostraSituacao();
    // Reprints `caixa`; what the operator must hear about it, empty when it printed.
    QString reimprime(const CaixaSemEtiqueta& caixa);

    QPointer<EstacaoProducao> m_estacao;
    QList<CaixaSemEtiqueta> m_caixas;
    QString m_falhaLeitura; // why the last read failed; empty when it worked
    bool m_reimprimindo = false;
};

} // namespace zenta
