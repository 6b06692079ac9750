#pragma once

#include "CampoTroca.h"
#include "OrcamentoTempo.h"
#include "station/esteira/FilaEsteira.h"
#include "station/leitor/FilaLeitor.h"

#include <QDate>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QTimer>
#include <QVariantMap>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace zenta {

class EsteiraAplipack;
class EsteiraTorfresma;
class EtiquetasEstacao;
class GradeProducao;
class TThreadLeitura;

// One row of a query; column names in upper case.
using Registro = QVariantMap;

// The production station without its widgets: what the operator picked, the start/stop state,
// the hand-over fields the device handlers fill and the reader thread reads, the conveyor
// links, and the services the reader thread asks of the window (log, progress line, grid
// refresh, error labels). Lives on the UI thread; the window is a view over it and tests drive
// it directly.
class EstacaoProducao : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool rodando READ rodando NOTIFY estadoMudou)
public:
    explicit EstacaoProducao(QObject* parent = nullptr);
    ~EstacaoProducao() override;

    // ---- what the window shows and the operator picks (UI thread)
    // Loads the lines, the server date, the station name and the company parameters.
    void FormShow();
    const QList<Registro>& linhas() const { return m_linhas; }
    int indiceLinha() const { return m_indiceLinha; }
    // Moves the current line row (Q_EmpresaAfterScroll): reloads the processes of the line.
    void setIndiceLinha(int indice);
    // A copy of the current line row; empty before FormShow. Safe from any thread.
    Registro linhaAtual() const;
    QDate dataProducao() const;
    void setDataProducao(const QDate& data);
    QString nomeEstacao() const;
    void setNomeEstacao(const QString& nome); // tests; FormShow sets it from the computer
    bool reiniciaAutomaticamente() const { return m_reinicia; } // cbReiniciaThread; any thread
    void setReiniciaAutomaticamente(bool reinicia) { m_reinicia = reinicia; }
    bool monitorar() const { return m_monitorar; } // cbMonitorar
    void setMonitorar(bool monitorar) { m_monitorar = monitorar; }
    // The window caption, by the supplier of the line row FormShow found first.
    QString titulo() const;

    // ---- start and stop (UI thread)
    // HabilitarBotaoInicio: station name, line and date all present.
    bool podeIniciar() const;
    bool rodando() const { return m_rodando; } // button caption "Parar"
    QString progresso() const { return m_progresso; }
    // The progress text of a stopped station (shown in red).
    static QString textoParado();
    void btnInicioClick(); // also F10 (when podeIniciar) and the restart timer
    void ControlarProcesso(int Acao);
    void ExecutarDepoisThread(TThreadLeitura* thread);
    // Stops the station and waits for the reader thread to end, running the calls it queues.
    void FormClose();
    TThreadLeitura* ThreadLeituraAtual() const { return m_thread; }
    // The Asuan restart timer (25 minutes); tests shorten it.
    QTimer& TimerThread() { return m_timer; }

    // ---- services to the reader thread (any thread; carried to the UI thread in call order)
    void Monitoragem(const QString& FMsg);
    void mostraProgresso(const QString& texto);
    void pedeAtualizacaoGrade();
    // Prints error labels for a failed box; false when it could not.
    bool ImpressaoErro(int qtd, double idioma, const QString& NumeroCaixa);
    // Installed by the label layer; without it no error label is printed.
    void setImpressaoErro(std::function<bool(int, double, const QString&)> imprime);
    // The station's label runs: window steps, messages and the threads they run on.
    EtiquetasEstacao& etiquetas() const { return *m_etiquetas; }
    // Shows an error box (mensagemErro) and returns once the operator closed it; another
    // thread waits for that. Without a window it returns at once.
    void mostraErro(const QString& mensagem);
    // A box's stage times: kept with the last few hundred (no statement); every hundred boxes
    // a log line. The window hears temposMudou, at most once per burst of boxes.
    void registraTempos(const TemposCaixa& caixa);
    const OrcamentoTempo& tempos() const { return m_tempos; }

    // ---- grid (UI thread)
    GradeProducao* grade() const { return m_grade; }
    // The operator's refresh: the whole day again. After a box only newer records are read.
    void btnatualizarClick();

    // ---- hand-over fields (written by the device handlers, read by the reader thread)
    FilaLeitor vRetornoComPortLeitor; // every code read, in order, for the boxes to come
    CampoTroca vRetornoComPortBalanca;
    CampoTroca vRetornossClientBalanca;
    // The conveyors' messages queue: none overwrites another.
    FilaEsteira vRetornossClientAutomatizacao; // Aplipack
    FilaEsteira vRetornossServerAutomatizacao; // Torfresma
    void acordaCampos();

    std::atomic<bool> vErroThread{false};
    std::atomic<bool> vReiniciaThread{false};
    std::atomic<int> codControleConexao{10};
    std::atomic<int> codigoSIF{0};
    // The last conveyor message taken (Aplipack, Torfresma); outlives the reader threads and is
    // used only by the current one.
    QString vControleValor;

    // ---- what the reader thread reads (copies; safe from any thread)
    // The statement text of the window's query `nome` (Q_LinhaProducao, Q_Aux, ...).
    static QString consulta(const QString& nome);
    Registro parametros() const;         // Q_Parametros
    Registro parametrosProducao() const; // Q_ParametrosProducao
    QList<Registro> processos() const;   // Q_Processo
    QList<Registro> validaTodasLinhasAplipack() const;
    QList<Registro> validaTodasLinhasTorfresma() const;

    // ---- conveyor links (UI thread). The reader thread opens them when it is built and
    // closes them through `fechaEsteiraDe`, which may be called from any thread. The message
    // pause, the queue size and the server's address come from the settings ("esteira/...").
    EsteiraAplipack& esteiraAplipack() const { return *m_aplipack; }
    EsteiraTorfresma& esteiraTorfresma() const { return *m_torfresma; }
    // Aplipack: connects to host:port; false when not connected in time (the link keeps trying).
    bool abreClienteEsteira(const QString& host, quint16 porta);
    // Torfresma: listens on port (address from the settings, all interfaces by default); only
    // connections from `hostPermitido` are accepted when it is set. False, after the warning
    // naming address and port, when the port cannot be opened.
    bool abreServidorEsteira(quint16 porta, const QString& hostPermitido);
    void fechaEsteira();
    // Closes the links on behalf of the thread that opened them (any thread): nothing when a
    // newer thread has taken over.
    void fechaEsteiraDe(const TThreadLeitura* dono);
    // Torfresma reply on the connection `origem` came from (any thread; sent in call order).
    void respondeEsteira(const MensagemEsteira& origem, const QString& texto);
    // Torfresma: a repeated message gets the replies its first arrival got (any thread).
    void repeteRespostaEsteira(const MensagemEsteira& repetida);
    bool esteiraConectada() const; // a Torfresma conveyor is connected (UI thread)
    // What the reader and scale line opened, for `pronta` (UI thread, while the thread is built).
    void dispositivosAbertos(const QString& descricao) { m_ligacoes = descricao; }

Q_SIGNALS:
    void linhasCarregadas();
    void linhaMudou(int indice);
    void dataMudou(const QDate& data);
    void progressoMudou(const QString& texto);
    void estadoMudou(); // rodando(), podeIniciar()
    void logLimpo();
    void linhaLog(const QString& linha); // a time-stamped line for the progress log
    // Asks the window to show a warning box (peripheral warnings); shown modally.
    void advertencia(const QString& mensagem);
    // Asks the window to show an error box (error icon, OK button); shown modally.
    void mensagemErro(const QString& mensagem);
    // The station started and its links are open: "listening on address:port", "connected to
    // host:port" or the devices opened. The one place that knows the station is ready.
    void pronta(const QString& ligacoes);
    // Asks the window to show a label message (ExibirMensagemPadrao); a label run waits.
    void mensagemPadrao(const QString& mensagem, int tamanhoFonte, bool tocarSom);
    void temposMudou(); // tempos() has newer boxes

private:
    void iniciaThread();
    // Shows the station stopped, with no thread of its own started.
    void mostraParada();
    // A start nobody asked for (after a fault, the Asuan line's periodic restart): a failure
    // is logged and shown, and the start tried again after kEsperaReinicio.
    void reiniciaSozinha();
    void atualizaGrade(bool completa);
    void carregaParametros();
    void configuraEsteiras();

    QList<Registro> m_linhas;
    int m_indiceLinha = -1;
    QDate m_data;
    QString m_nomeEstacao;
    std::atomic<bool> m_reinicia{false};
    static constexpr std::chrono::milliseconds kEsperaReinicio{5000};
    bool m_reinicioPendente = false; // a failed unattended start waits to be tried again
    std::atomic<bool> m_monitorar{false};
    bool m_rodando = false;
    bool m_tituloAsuan = false;
    std::atomic<bool> m_gradePedida{false};
    std::atomic<bool> m_temposPedidos{false};
    OrcamentoTempo m_tempos;
    QString m_progresso;
    TThreadLeitura* m_thread = nullptr;
    QTimer m_timer;
    GradeProducao* m_grade = nullptr;

    mutable QMutex m_mutex; // guards the copies below, read by the reader thread
    Registro m_linhaAtual;
    Registro m_parametros;
    Registro m_parametrosProducao;
    QList<Registro> m_processos;
    QList<Registro> m_todasAplipack;
    QList<Registro> m_todasTorfresma;
    std::function<bool(int, double, const QString&)> m_impressaoErro;
    std::unique_ptr<EtiquetasEstacao> m_etiquetas;

    EsteiraAplipack* m_aplipack;
    EsteiraTorfresma* m_torfresma;
    QString m_ligacoes; // what the thread being built opened
};

} // namespace zenta
