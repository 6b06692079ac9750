/*
 * Runs a request's labels one after another on a pool thread: numbering, validation, registration
 * options, the two layouts, then the window's refresh. CriarEtq starts a job that deletes itself
 * and returns the ProcessoEtiqueta it shares with that job. Execute takes the printing lock when
 * the run needs it, calls executaEtiquetas and signals the end. Flags such as validouEtq and
 * etiquetaImpressa carry the outcome from step to step and are reset for every label. Window steps
 * go through naJanela, which swallows their exceptions, so a display failure does not fail a
 * label.
 */
#include "GeraEtiquetaTesteira.h"

#include "NumeroCaixa.h"
#include "ValidarDadosEtiqueta.h"

#include <QLoggingCategory>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

Q_LOGGING_CATEGORY(lcLabels, "zenta.labels", QtInfoMsg)

namespace zenta::labels {

namespace {

// The process-wide printing lock, on a cache line of its own.
struct alignas(64) TFixCriticalSection {
    std::mutex mutex;
    char FDummy[96] = {};
};
TFixCriticalSection g_travaImpressao;

QThreadPool& poolPadrao() {
    // Allocated and never deleted: a QThreadPool destructor waits for its threads, which process
    // exit would then have to do.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        // Threads stay, with their connections; the ceiling is high so that a run never
        // waits for a thread (it may wait for the printing lock, as it should).
        p->setExpiryTimeout(-1);
        p->setMaxThreadCount(64);
        return p;
    }();
    return *pool;
}

} // namespace

bool ProcessoEtiqueta::processoTerminado() const {
    std::lock_guard lock(m_mutex);
    return m_fim;
}

void ProcessoEtiqueta::espera() const {
    std::unique_lock lock(m_mutex);
    // The predicate covers spurious wakeups and a wait that begins after the run has ended.
    m_cv.wait(lock, [this] { return m_fim; });
}

void ProcessoEtiqueta::conclui() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so that a waiter between testing m_fim and falling asleep cannot
        // miss the notification.
        m_fim = true;
    }
    m_cv.notify_all();
}

std::shared_ptr<ProcessoEtiqueta> TGeraEtiquetaTesteira::CriarEtq(const TEtiqueta& etq,
                                                                  bool etqInterna,
                                                                  JanelaEtiqueta* janela,
                                                                  QThreadPool* pool) {
    auto processo = std::make_shared<ProcessoEtiqueta>();
    auto* job = new TGeraEtiquetaTesteira(etq, etqInterna, janela, processo);
    QThreadPool& p = pool ? *pool : poolPadrao();
    // A run starts at once: when every thread is busy the pool grows by one.
    if (p.activeThreadCount() >= p.maxThreadCount())
        p.setMaxThreadCount(p.maxThreadCount() + 1);
    p.start([job] {
        job->Execute();
        delete job; // frees itself at the end of the run
    });
    return processo;
}

TGeraEtiquetaTesteira::TGeraEtiquetaTesteira(const TEtiqueta& etq, bool etqInterna,
                                             JanelaEtiqueta* janela,
                                             std::shared_ptr<ProcessoEtiqueta> processo)
    : etiqueta(etq), m_janela(janela), m_processo(std::move(processo)) {
    // An internal request prints once and keeps its quantity aside: asked for 12,
    // quantidadeEtiquetasInternas becomes 12, qtdEtiquetas becomes 1 and the loop makes one turn.
    // Other requests lose the internal-label parameters.
    if (etqInterna) {
        etiqueta.etiquetaInterna = true;
        quantidadeEtiquetasInternas = etiqueta.qtdEtiquetas;
        etiqueta.qtdEtiquetas = 1;
    } else {
        etiqueta.Q_ParametrosAdicionais = nullptr;
        etiqueta.atualizarQuantidadeEtiquetasInternasImpressas = false;
        etiqueta.etiquetaInterna = false;
    }
    dataBaseNameThread = etiqueta.dataBaseName.trimmed();
    if (dataBaseNameThread.isEmpty())
        dataBaseNameThread = QStringLiteral("data_base");
}

TGeraEtiquetaTesteira::~TGeraEtiquetaTesteira() = default;

void TGeraEtiquetaTesteira::naJanela(const std::function<void()>& passo) {
    // A window step never ends the run: its failures are its own.
    const auto protegido = [&passo] {
        try {
            passo();
        } catch (...) {
        }
    };
    // The guard wraps the step itself, so exceptions are caught wherever the window runs it and
    // none has to cross JanelaEtiqueta. Without a window the step runs right here.
    if (m_janela)
        m_janela->naJanela(protegido);
    else
        protegido();
}

void TGeraEtiquetaTesteira::MostrarMensagem() {
    qCWarning(lcLabels).noquote() << mensagemSincronizada;
    if (m_janela)
        m_janela->ExibirMensagemPadrao(mensagemSincronizada, tamanhoFonteMsg, disparaSomErro);
}

void TGeraEtiquetaTesteira::mensagem(const QString& texto, int tamanhoFonte) {
    mensagemSincronizada = texto;
    tamanhoFonteMsg = tamanhoFonte;
    disparaSomErro = true;
    MostrarMensagem();
}

void TGeraEtiquetaTesteira::Execute() {
    std::unique_lock<std::mutex> trava(g_travaImpressao.mutex, std::defer_lock);
    try {
        // Locked inside the try, so that a failure to lock also ends as a failed run.
        if (!etiqueta.usaSpoolImpressora)
            trava.lock();
        executaEtiquetas();
    } catch (const std::exception& ex) {
        // Ends the run without a message to the operator; plant IT finds why in the log.
        qCWarning(lcLabels).noquote() << "label run ended:" << ex.what();
        // Adds to failures already counted: a run with one refused label that throws on the next
        // reports 2. One failure is enough for estado() to return Falhou, even if earlier labels
        // printed.
        ++m_processo->m_falhas;
    } catch (...) {
        // Failures of a run were reported where they happened; the run just ends.
        ++m_processo->m_falhas;
    }
    FprocessoTerminado = true;
    if (trava.owns_lock())
        trava.unlock();
    // Both handlers fall through to here, so espera() returns after a failed run too. It comes
    // after the unlock, so this run no longer holds the printing lock when a waiter wakes.
    m_processo->conclui();
}

void TGeraEtiquetaTesteira::executaEtiquetas() {
    FprocessoTerminado = false;
    etiqueta.iteracaoEtiquetas = 0;
    naJanela([this] {
        if (etiqueta.BarraStatus) {
            etiqueta.BarraStatus->limpaPaineis();
            etiqueta.BarraStatus->setTextoSimples(QStringLiteral("Etiquetas : 1 de ") +
                                                  QString::number(etiqueta.qtdEtiquetas));
        }
    });
    // Zero or fewer labels run as one. This has to come before the gauge's maximum and `total` are
    // taken from the quantity.
    if (etiqueta.qtdEtiquetas <= 0)
        etiqueta.qtdEtiquetas = 1;
    naJanela([this] {
        if (etiqueta.BarraProgressao) {
            etiqueta.BarraProgressao->setMaximo(etiqueta.qtdEtiquetas);
            etiqueta.BarraProgressao->setPosicao(0);
        }
    });
    const int total = etiqueta.qtdEtiquetas;
    for (int i = 0; i < total; ++i) {
        // A label already begun is finished. Stopping on request adds no failure; the counts cover
        // the labels run so far.
        if (m_processo->terminacaoPedida())
            return;
        ++etiqueta.iteracaoEtiquetas;
        // A number given by the request serves the first label only. With "123" and three labels,
        // the first keeps "123" and the other two draw new numbers; with an empty number all three
        // draw one. "ISENTO", in any case, stays on every label.
        if (etiqueta.numeroCaixa.toUpper() != QLatin1String("ISENTO") &&
            (etiqueta.numeroCaixa.isEmpty() || etiqueta.iteracaoEtiquetas > 1))
            etiqueta.numeroCaixa = NovoNumeroCaixa();
        // A value left from the previous label would leak into this one: a stale naoConfirmada,
        // for instance, would count a confirmed label as unconfirmed.
        validouEtq = true;
        etiquetaImpressa = false;
        naoConfirmada = false;
        registroGravado = false;
        etiqueta.retornoValidacaoTesteira = true;
        if (etiqueta.validaTesteira) {
            ValidarDadosEtiqueta();
            // A refused label is one the run was to print and did not.
            if (!validouEtq && etiqueta.imprimeTesteira)
                ++m_processo->m_falhas;
            if (etiqueta.etiquetaRetornoMateriaPrima) {
                // Works on the run's own copy of the request: a label of 25 against a return
                // weight of 100 leaves 75. A refusal then ends the whole run, without trying the
                // labels that remain.
                etiqueta.pesoRetornoMateriaPrima -= etiqueta.pesoLiquido;
                etiqueta.qtdeEtiquetaRetorno -= 1;
                if (!validouEtq)
                    return;
            }
        }
        if (validouEtq && etiqueta.geraLoteEntrada) {
            etiqueta.producao = 1;
            RegistrarLoteEntrada();
        }
        if (etiqueta.atualizaLoteAbate == 1)
            AtualizarLoteAbate();
        // The order of the tests matters: a shelf is sought only for a label that is still valid.
        // A failed allocation makes it invalid, which skips its printing.
        if (validouEtq && etiqueta.atualizaPrateleira && !AlocarPrateleira())
            validouEtq = false;
        if (validouEtq && etiqueta.imprimeTesteira) {
            if (etiqueta.seta2ViaImpressa) {
                marcaSegundaVia(1);
                registraSegundaVia();
            }
            bool impresso = false;
            {
                // The block limits the write-ahead step to the two layouts. The step is installed
                // per thread, so ImprimirLayout has to send on this thread for it to run. The
                // secondary layout is tried only after the primary succeeded, and both count as
                // one label.
                const AntesDeEnviar escritaAntes(etiqueta.antesDeEnviar);
                impresso = ImprimirLayout(false);
                if (impresso)
                    impresso = ImprimirLayout(true);
            }
            if (!impresso && etiqueta.seta2ViaImpressa)
                marcaSegundaVia(0);
            if (impresso) {
                ++m_processo->m_impressas;
                if (naoConfirmada)
                    ++m_processo->m_naoConfirmadas;
            } else
                ++m_processo->m_falhas;
        }
        etiqueta.retornoValidacaoTesteira = validouEtq;
        naJanela([this] {
            if (etiqueta.BarraProgressao)
                etiqueta.BarraProgressao->setPosicao(etiqueta.BarraProgressao->posicao() + 1);
        });
        naJanela([this] {
            if (etiqueta.BarraStatus)
                etiqueta.BarraStatus->setTextoSimples(QStringLiteral("Etiquetas Impressas: ") +
                                                      QString::number(etiqueta.iteracaoEtiquetas) +
                                                      QStringLiteral(" de ") +
                                                      QString::number(etiqueta.qtdEtiquetas));
        });
        // Each refresh is a window step of its own, so a query that throws does not keep the next
        // one from being refreshed.
        naJanela([this] { refazConsulta(etiqueta.Q_Rastreabilidade); });
        naJanela([this] { refazConsulta(etiqueta.Q_Resumo); });
        AtualizarBuscaPallet();
        naJanela([this] { AtualizarSaldoProducao(); });
        if (validouEtq && (etiquetaImpressa || !etiqueta.imprimeTesteira)) {
            if (etiqueta.pnlConfirmaPesagem) {
                naJanela([this] {
                    etiqueta.pnlConfirmaPesagem->setVisivel(true);
                    etiqueta.pnlConfirmaPesagem->repinta();
                });
                // The pause is on the run's thread, between two window steps, so the window is
                // free to paint the panel. It lengthens the run: ten confirmed labels take 8 s
                // more, with the printing lock still held if the run has it.
                QThread::msleep(800);
                naJanela([this] { etiqueta.pnlConfirmaPesagem->setVisivel(false); });
            }
        } else {
            // Replaces the value set above: a label that passed validation but did not print ends
            // as false.
            etiqueta.retornoValidacaoTesteira = etiquetaImpressa;
        }
    }
}

void TGeraEtiquetaTesteira::ValidarDadosEtiqueta() {
    ValidacaoEtiqueta validacao(
        etiqueta, dataBaseNameThread,
        [this](const QString& texto, int tamanhoFonte) { mensagem(texto, tamanhoFonte); });
    validouEtq = validacao.ValidarDadosEtiqueta();
}

void TGeraEtiquetaTesteira::refazConsulta(ConsultaJanela* consulta) {
    if (!consulta)
        return;
    consulta->close();
    consulta->open();
}

void TGeraEtiquetaTesteira::AtualizarBuscaPallet() {
    if (!etiqueta.Q_BuscaPallet)
        return;
    // Lives on this stack and is read right after naJanela, so the window must have run the step
    // by the time naJanela returns. The step catches its own failures because naJanela would
    // swallow them unseen; only a failed open is reported.
    bool falhou = false;
    naJanela([this, &falhou] {
        try {
            etiqueta.Q_BuscaPallet->close();
        } catch (...) {
        }
        try {
            etiqueta.Q_BuscaPallet->open();
        } catch (...) {
            falhou = true;
        }
    });
    if (falhou)
        mensagem(QStringLiteral("Problemas com a impressão da Etiqueta Pallet!"), 20);
}

void TGeraEtiquetaTesteira::AtualizarSaldoProducao() {
    ConsultaJanela* q = etiqueta.Q_SaldoProducao;
    if (!q)
        return;
    // Remembers the selected product so that the selection survives the reopening. A query that
    // was closed has none to restore, and one that comes back empty is left closed.
    const QString codigo =
        q->aberta() ? q->valor(QStringLiteral("CODIGO_PRODUTO")).toString() : QString();
    q->close();
    q->open();
    if (!codigo.isEmpty())
        q->localiza(QStringLiteral("CODIGO_PRODUTO"), codigo);
    if (q->vazia())
        q->close();
}

QString TGeraEtiquetaTesteira::NovoNumeroCaixa() {
    // Passed in with the current factory code; whatever the call leaves in it becomes the run's
    // code, for this label and the later ones.
    QString fabrica = etiqueta.codigoFabricaCodBar;
    const QString numero =
        NovoNumeroCaixaDaLinha(etiqueta.idLinhaProducao, dataBaseNameThread, &fabrica);
    etiqueta.codigoFabricaCodBar = fabrica;
    return numero;
}

} // namespace zenta::labels
