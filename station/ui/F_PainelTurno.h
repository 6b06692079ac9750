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
class QThread;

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
// while open, always for the window's current line and date, on a thread of its own: the UI
// thread serves the conveyor, whose replies never wait for a day's statements. A database
// outage is shown, the last figures stay on screen.
class TF_PainelTurno : public QDialog {
    Q_OBJECT
public:
    explicit TF_PainelTurno(EstacaoProducao* estacao, QWidget* parent = nullptr);
    ~TF_PainelTurno() override;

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
    // Whether a read is running or asked for; `lido` follows each read shown.
    bool lendo() const { return m_lendo; }

public Q_SLOTS:
    void atualiza();
    void imprime();

Q_SIGNALS:
    void lido();

protected:
    void changeEvent(QEvent* event) override;

private:
    void carregaTurnos();
    void retranslate();
    void mostraTitulo();
    QString descricaoLinha() const;
    void dispara();
    void recebe(const DadosTurno& dados, const QString& erro);

    EstacaoProducao* m_estacao;
    QList<Turno> m_turnos;
    Turno m_diaInteiro;
    QDate m_dia;
    DadosTurno m_dados;
    QTimer m_timer;
    QThread* m_thread = nullptr;
    QObject* m_leitor = nullptr; // lives on m_thread: the reads run there
    FiltroTurno m_filtro;        // what the next read reads
    QString m_descricaoTurno;
    bool m_lendo = false;
    bool m_pendente = false; // asked for while a read was running
};

} // namespace zenta
