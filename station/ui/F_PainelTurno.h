#pragma once

#include "report/RelatorioBandas.h"
#include "station/turno/DadosTurno.h"
#include "station/turno/Turnos.h"

#include <QDialog>
#include <QTimer>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace zenta {

class EstacaoProducao;

// The shift's figures drawn as the shift report draws them, at screen scale.
class VistaTurno : public QWidget {
    Q_OBJECT
public:
    explicit VistaTurno(QWidget* parent = nullptr);
    void mostra(const DadosTurno& dados);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double mm() const;
    QList<report::Celula> m_secoes;
};

// The shift panel: boxes per hour, refusals by code, weights and giveaway of the station's
// selected line and date, for one shift or the whole day. Read on demand and every minute
// while open, on the window's own connection, always for the window's current line and date;
// a database outage is shown, the last figures stay on screen.
class TF_PainelTurno : public QDialog {
    Q_OBJECT
public:
    explicit TF_PainelTurno(EstacaoProducao* estacao, QWidget* parent = nullptr);

    // Opens the window's panel, or refreshes the one already open and brings it to the front.
    static TF_PainelTurno* abre(EstacaoProducao* estacao, QWidget* janela);

    QComboBox* cbTurno;
    QPushButton* btnAtualizar;
    QPushButton* btnImprimir;
    QLabel* lblSituacao;
    VistaTurno* vista;

    const DadosTurno& dados() const { return m_dados; }
    Turno turnoEscolhido() const;
    QTimer& timer() { return m_timer; }

public Q_SLOTS:
    void atualiza();
    void imprime();

protected:
    void changeEvent(QEvent* event) override;

private:
    void carregaTurnos();
    void retranslate();
    void mostraTitulo();
    QString descricaoLinha() const;

    EstacaoProducao* m_estacao;
    QList<Turno> m_turnos;
    Turno m_diaInteiro;
    QDate m_dia;
    DadosTurno m_dados;
    QTimer m_timer;
};

} // namespace zenta
