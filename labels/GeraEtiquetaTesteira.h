#pragma once

#include "Etiqueta.h"
#include "EtiquetaZPL.h"
#include "Impressora.h"

#include <QSqlRecord>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class QThreadPool;

namespace zenta::labels {

// The completion signal of one label run. The waiter owns it, so it stays valid after the
// run (and the job object) has ended.
class ProcessoEtiqueta {
public:
    bool processoTerminado() const;
    // Blocks until the run has ended.
    void espera() const;
    // Asks the run to end; honoured between labels.
    void Terminate() { m_terminar = true; }
    bool terminacaoPedida() const { return m_terminar; }
    // Labels of the run that were to be printed and were not (a run that failed as a whole
    // counts one).
    int falhas() const { return m_falhas; }
    // Labels sent; of them, those no printer or queue confirmed.
    int impressas() const { return m_impressas; }
    int naoConfirmadas() const { return m_naoConfirmadas; }
    // The run's outcome: failed when any label failed, else unconfirmed when any was not
    // confirmed, else printed.
    EstadoEtiqueta estado() const {
        if (m_falhas > 0)
            return EstadoEtiqueta::Falhou;
        return m_naoConfirmadas > 0 ? EstadoEtiqueta::NaoConfirmada : EstadoEtiqueta::Impressa;
    }

private:
    friend class TGeraEtiquetaTesteira;
    void conclui();

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    bool m_fim = false;
    std::atomic<bool> m_terminar{false};
    std::atomic<int> m_falhas{0};
    std::atomic<int> m_impressas{0};
    std::atomic<int> m_naoConfirmadas{0};
};

// One run of box labels for a request: numbering, registration options, printing of the
// primary and secondary layouts, and the window's gauge, status bar and queries. Runs on a
// pool of long-lived threads that keep their database connections; every run starts at once.
// Runs that write to a port or file (usaSpoolImpressora false) hold the process-wide printing
// lock for their whole run, so their output never interleaves.
class TGeraEtiquetaTesteira {
public:
    // Starts the run at once. `janela` (may be null) is the requester's window; `pool` the
    // threads to run on (null: the process's label pool). The job frees itself at the end.
    static std::shared_ptr<ProcessoEtiqueta> CriarEtq(const TEtiqueta& etq, bool etqInterna,
                                                      JanelaEtiqueta* janela = nullptr,
                                                      QThreadPool* pool = nullptr);

    ~TGeraEtiquetaTesteira();
    TGeraEtiquetaTesteira(const TGeraEtiquetaTesteira&) = delete;
    TGeraEtiquetaTesteira& operator=(const TGeraEtiquetaTesteira&) = delete;

    // Published for the completion signal's owner (kept for callers written against it).
    bool processoTerminado() const { return FprocessoTerminado; }

    TLoteAbate* loteAbate = nullptr; // nothing in this subsystem sets or reads it

private:
    TGeraEtiquetaTesteira(const TEtiqueta& etq, bool etqInterna, JanelaEtiqueta* janela,
                          std::shared_ptr<ProcessoEtiqueta> processo);
    void Execute();
    void executaEtiquetas();
    QString NovoNumeroCaixa();
    // Checks the label against the production records (ValidarDadosEtiqueta.cpp); sets
    // validouEtq.
    void ValidarDadosEtiqueta();
    void naJanela(const std::function<void()>& passo);
    void MostrarMensagem();
    void mensagem(const QString& texto, int tamanhoFonte);
    void refazConsulta(ConsultaJanela* consulta);
    void AtualizarSaldoProducao();
    void AtualizarBuscaPallet();

    // ---- layouts (ImprimirLayout.cpp)
    bool ImprimirLayout(bool secundario);
    bool imprimeLayoutNovo(double id, const QString& sqlLayout);
    bool imprimeLayoutTexto(double id, const struct CabecalhoLayout& cabecalho);
    QString MontarColunaLayout(const QVariantMap& campo, const QSqlRecord& origem);
    QVariant empresaDaLinha();
    QVariant balancaDaEstacao();
    bool ImprimirArquivo(const QString& arquivo, const QString& porta);
    int ImprimirArquivoSpooler(const QString& arquivo, const QString& impressora);

    // ---- persistence (PersistenciaEtiqueta.cpp)
    void RegistrarLoteEntrada();
    void CancelarImpressao(const QString& motivo);
    bool AlocarPrateleira();
    void AtualizarLoteAbate();
    void MarcarRegistroAbateImpresso(const TEtiqueta& etq);
    void marcaSegundaVia(int valor);
    void registraSegundaVia();

    bool validouEtq = false;
    bool etiquetaImpressa = false;
    bool naoConfirmada = false;   // the current label went out without confirmation
    bool registroGravado = false; // this label's registration committed
    bool Impressaodll = false;
    QString mensagemSincronizada;
    int tamanhoFonteMsg = 0;
    bool disparaSomErro = false;
    int quantidadeEtiquetasInternas = 0;
    bool abortaExecucao = false; // a failure that ends the run silently

protected:
    TEtiqueta etiqueta;
    QString dataBaseNameThread;
    std::atomic<bool> FprocessoTerminado{false};

private:
    JanelaEtiqueta* m_janela;
    std::shared_ptr<ProcessoEtiqueta> m_processo;
};

// Raised inside a run to end it without a further message.
struct AbortoSilencioso {};

} // namespace zenta::labels
