#pragma once

#include "report/RelatorioBandas.h"
#include "station/turno/DadosTurno.h"
#include "station/turno/Turnos.h"

#include <QDialog>
#include <QTimer>
#include <optional>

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
// selected line, for one shift or the whole day. Read on demand and every minute while open,
// always for the window's current line, on a thread of its own: the UI thread serves the
// conveyor, whose replies never wait for a day's statements. A database outage is shown, the
// last figures stay on screen.
//
// The day is the line's production day running now (by the company's `hora_inicio_dia`, so at
// 02:30 it is still yesterday's), or the date the operator picked in the window. The panel
// follows the clock: when a shift ends it moves to the next one, unless the operator chose
// another shift. Its title names the line, day and shift of the figures on screen, and it
// prints exactly those.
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

    // The figures on screen and what they are of; nothing before the first read.
    struct Figuras {
        DadosTurno dados;
        QString linha;
        QDate dia;
        Turno turno;
        QDateTime lidasEm;
    };
    const std::optional<Figuras>& figuras() const { return m_figuras; }
    const DadosTurno& dados() const;
    // The report "Imprimir" prints: the figures on screen; none before the first read.
    std::optional<report::RelatorioBandas> relatorio() const;
    QDate dia() const { return m_dia; }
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
    QDate diaDoPainel() const;
    QTime inicioDia() const; // the company's hora_inicio_dia
    void carregaTurnos(const QDate& dia);
    int indiceEmCurso() const; // the running shift's index in cbTurno, or -1
    void escolhido(int indice);
    void retranslate();
    void mostraTitulo();
    QString descricaoLinha() const;
    void dispara();
    void recebe(const Figuras& figuras, const QString& erro);

    EstacaoProducao* m_estacao;
    QList<Turno> m_turnos;
    Turno m_diaInteiro;
    QDate m_dia;
    std::optional<Figuras> m_figuras;
    QTimer m_timer;
    QThread* m_thread = nullptr;
    QObject* m_leitor = nullptr; // lives on m_thread: the reads run there
    Figuras m_pedido;            // what the next read reads (its figures still empty)
    bool m_segueRelogio = true;  // the running shift is chosen: move on when it ends
    bool m_lendo = false;
    bool m_pendente = false; // asked for while a read was running
};

} // namespace zenta
