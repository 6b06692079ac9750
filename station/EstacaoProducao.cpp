/*
 * Runs a production station: it loads the selectable lines from the database, starts and stops one
 * current reader thread, and gives that thread its data, log, progress line, labels and conveyor
 * links. FormShow comes first, since later steps read the current line row. A start then goes
 * through iniciaThread and ControlarProcesso, and the end of a thread comes back through
 * ExecutarDepoisThread, which frees it and may start a successor. Widget-facing state stays on the
 * UI thread; calls from the reader thread are queued there, and query rows it reads are copied
 * under m_mutex.
 */
#include "EstacaoProducao.h"

#include "GradeProducao.h"
#include "ThreadLeitura.h"
#include "db/ConnectionSettings.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Relogio.h"
#include "peripherals/Codepage1252.h"
#include "plugin/ErrorHandler.h"
#include "plugin/RotinasBanco.h"
#include "station/caixa/EtiquetasEstacao.h"
#include "station/esteira/EsteiraAplipack.h"
#include "station/esteira/EsteiraTorfresma.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QSettings>

// Only warnings and above pass by default, so the info lines Monitoragem writes reach the log
// output only when a logging rule enables this category.
Q_LOGGING_CATEGORY(lcStation, "zenta.station", QtWarningMsg)

namespace zenta {

namespace {

// Copies the whole result before returning, so the rows outlive the query and can be handed to
// another thread. No rows gives an empty list, which callers turn into an empty record with
// value(0).
QList<Registro> abreConsulta(const QString& nome, const QVariantMap& parametros = {}) {
    db::Query q;
    q.add(EstacaoProducao::consulta(nome));
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    QList<Registro> linhas;
    for (; !q.eof(); q.next())
        linhas.append(q.row());
    return linhas;
}

// Runs `fn` on the station's (UI) thread, after whatever was queued before it. A fault there
// goes to the error dialog: nothing may leave a call of the event loop.
template <class F> void naThreadDaEstacao(EstacaoProducao* estacao, F&& fn) {
    // Queued even when the caller is already on the station's thread, so `fn` runs after the
    // caller returns to the event loop. With the station as context object, Qt drops calls still
    // waiting when it is destroyed.
    QMetaObject::invokeMethod(
        estacao, [fn = std::forward<F>(fn)]() mutable { guarded(fn); }, Qt::QueuedConnection);
}

} // namespace

EstacaoProducao::EstacaoProducao(QObject* parent)
    : QObject(parent), m_progresso(textoParado()), m_grade(new GradeProducao(this)),
      m_etiquetas(std::make_unique<EtiquetasEstacao>(this)),
      m_aplipack(new EsteiraAplipack(vRetornossClientAutomatizacao, this)),
      m_torfresma(new EsteiraTorfresma(vRetornossServerAutomatizacao, this)) {
    // The labels need to know which reader thread asked: the routine runs on the caller's thread,
    // and the cast gives null when that is not a TThreadLeitura.
    setImpressaoErro([this](int qtd, double idioma, const QString& numero) {
        return m_etiquetas->ImpressaoErro(qobject_cast<TThreadLeitura*>(QThread::currentThread()),
                                          qtd, idioma, numero);
    });
    connect(m_aplipack, &EsteiraAplipack::registro, this, &EstacaoProducao::Monitoragem);
    connect(m_torfresma, &EsteiraTorfresma::registro, this, &EstacaoProducao::Monitoragem);
    // The grid also signals a refresh that went well, with an empty text; only failures reach the
    // log.
    connect(m_grade, &GradeProducao::atualizada, this, [this](const QString& erro) {
        if (!erro.isEmpty())
            Monitoragem(tr("Falha ao atualizar a grade: %1").arg(erro));
    });
    m_timer.setInterval(1500000);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Every 25 minutes an Asuan line stops and starts again with a new thread.
        guarded([this] {
            // While the station runs, this click takes the stop path and clears vReiniciaThread.
            // The old thread may still be winding down when reiniciaSozinha replaces m_thread, so
            // its end later finds itself no longer current and only frees it.
            btnInicioClick();
            reiniciaSozinha();
        });
    });
}

// The order matters: the reader thread must have ended before the links close. The conveyor
// objects are children of this one, but ~QObject would delete them only after this class's
// members, the queues among them, are gone; hence the explicit deletes.
EstacaoProducao::~EstacaoProducao() {
    FormClose();
    fechaEsteira();
    // Before the queues they fill go away.
    delete m_aplipack;
    delete m_torfresma;
}

QString EstacaoProducao::textoParado() {
    return tr("Parado");
}

void EstacaoProducao::FormShow() {
    m_monitorar = true;
    Q_EMIT logLimpo();
    m_linhas = abreConsulta(QStringLiteral("Q_Empresa"));
    {
        // Both queries run before the lock is taken, so a thread asking for a copy never waits on
        // the database.
        const auto aplipack = abreConsulta(QStringLiteral("Q_ValidaTodasLinhasAplipack"));
        const auto torfresma = abreConsulta(QStringLiteral("Q_ValidaTodasLinhasTorfresma"));
        QMutexLocker lock(&m_mutex);
        m_todasAplipack = aplipack;
        m_todasTorfresma = torfresma;
    }
    Q_EMIT linhasCarregadas();
    // Must come before the caption and carregaParametros, which both read the row it makes
    // current. With no lines, -1 publishes an empty row and an empty process list.
    setIndiceLinha(m_linhas.isEmpty() ? -1 : 0);
    // The caption follows the first line row once; picking another line leaves it.
    m_tituloAsuan = linhaAtual().value(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT")).toString() ==
                    QLatin1String("Asuan");
    m_data = DataHoraServidor().date();
    Q_EMIT dataMudou(m_data);
    m_nomeEstacao = RetornaNomeEstacao();
    carregaParametros();
    m_progresso = tr("Aguardando iniciar o processo...");
    Q_EMIT progressoMudou(m_progresso);
    m_timer.stop();
    m_timer.setInterval(1500000);
    codControleConexao = 10;
    Q_EMIT estadoMudou();
}

// Reads the parameters for the company of the current row; setIndiceLinha does not reload them.
// Only the first row of each query counts, and a query without rows leaves an empty record.
void EstacaoProducao::carregaParametros() {
    const QVariant empresa = linhaAtual().value(QStringLiteral("CODIGO_EMPRESA"));
    const auto parametros =
        abreConsulta(QStringLiteral("Q_Parametros"), {{QStringLiteral("codigo_empresa"), empresa}});
    const auto producao = abreConsulta(QStringLiteral("Q_ParametrosProducao"),
                                       {{QStringLiteral("codigo_empresa"), empresa},
                                        {QStringLiteral("nome_estacao"), RetornaNomeEstacao()}});
    QMutexLocker lock(&m_mutex);
    m_parametros = parametros.value(0);
    m_parametrosProducao = producao.value(0);
}

// An index past the end means no line: with three lines, 3 becomes -1. The row and its processes
// are replaced under one lock, after the query, and the signals go out once it is released,
// because linhaAtual takes the same non-recursive mutex.
void EstacaoProducao::setIndiceLinha(int indice) {
    if (indice >= m_linhas.size())
        indice = -1;
    m_indiceLinha = indice;
    const Registro linha = m_linhas.value(indice);
    QList<Registro> processos;
    if (indice >= 0)
        processos = abreConsulta(QStringLiteral("Q_Processo"),
                                 {{QStringLiteral("id_linha_producao"),
                                   linha.value(QStringLiteral("ID_LINHA_PRODUCAO"))}});
    {
        QMutexLocker lock(&m_mutex);
        m_linhaAtual = linha;
        m_processos = processos;
    }
    Q_EMIT linhaMudou(indice);
    Q_EMIT estadoMudou();
}

Registro EstacaoProducao::linhaAtual() const {
    QMutexLocker lock(&m_mutex);
    return m_linhaAtual;
}

QDate EstacaoProducao::dataProducao() const {
    return m_data;
}

void EstacaoProducao::setDataProducao(const QDate& data) {
    m_data = data;
    Q_EMIT dataMudou(data);
    Q_EMIT estadoMudou();
}

QString EstacaoProducao::nomeEstacao() const {
    return m_nomeEstacao;
}

void EstacaoProducao::setNomeEstacao(const QString& nome) {
    m_nomeEstacao = nome;
    Q_EMIT estadoMudou();
}

QString EstacaoProducao::titulo() const {
    return m_tituloAsuan ? tr("Produção Automática - Asuan")
                         : tr("Produção Automática - Conexão Balança/Leitor Serial");
}

bool EstacaoProducao::podeIniciar() const {
    const QString linha = linhaAtual().value(QStringLiteral("DESCRICAO")).toString();
    return !m_nomeEstacao.isEmpty() && !linha.isEmpty() && m_data.isValid();
}

// ---- start and stop

void EstacaoProducao::iniciaThread() {
    // Cleared before the thread is built, because building it opens the links and a failure there
    // is reported through this flag, tested below.
    vErroThread = false;
    m_ligacoes.clear();
    // All or nothing: every read the thread needs is done before the station shows it runs; a
    // failure on the way closes what the thread opened and leaves the station stopped.
    std::unique_ptr<TThreadLeitura> thread(new TThreadLeitura(this));
    try {
        if (!vErroThread) {
            const QVariant rendimento = RetornaConfiguracao(QStringLiteral("utiliza_rendimento"));
            thread->LimparVariaveis();
            // A setting without a value counts as 0, so the thread never sees a null here.
            thread->utiliza_rendimento = rendimento.isNull() ? QVariant(0) : rendimento;
            thread->idioma = 0;
        }
    } catch (...) {
        thread->DesconectarThread();
        thread.reset();
        mostraParada();
        throw;
    }
    if (vErroThread) {
        // A link that did not open: after its warning the station shows it is stopped.
        thread->DesconectarThread();
        thread.reset();
        mostraParada();
        return;
    }
    // From here no smart pointer owns the thread: ExecutarDepoisThread frees it after it ends, or
    // FormClose if it never ran.
    m_thread = thread.release();
    // Connected before ControlarProcesso starts the thread, so even a very short run reports its
    // end. The pointer is captured because m_thread may already name a successor when the
    // notification arrives on the UI thread.
    connect(m_thread, &QThread::finished, this,
            [this, t = m_thread] { guarded([&] { ExecutarDepoisThread(t); }); });
    ControlarProcesso(1);
    Q_EMIT pronta(m_ligacoes);
}

void EstacaoProducao::mostraParada() {
    m_rodando = false;
    mostraProgresso(textoParado());
    Q_EMIT estadoMudou();
}

// Keeps retrying until a start succeeds or the operator steps in: each failure schedules one more
// attempt, 5000 ms later, shown as 5 s in the log. Nothing is thrown to the caller.
void EstacaoProducao::reiniciaSozinha() {
    m_reinicioPendente = false;
    try {
        iniciaThread();
    } catch (...) {
        // Unattended: the station says why and tries again, as it does when the server is away.
        const QString motivo = exceptionMessage(std::current_exception());
        Monitoragem(tr("O reinício automático falhou; nova tentativa em %1 s: %2")
                        .arg(kEsperaReinicio.count() / 1000)
                        .arg(motivo));
        // Replaces the stopped text that iniciaThread may have set before it threw.
        mostraProgresso(tr("O reinício automático falhou - nova tentativa em instantes..."));
        m_reinicioPendente = true;
        QTimer::singleShot(kEsperaReinicio, this, [this] {
            // A click or FormClose in the meantime clears the flag, and a station that is running
            // or still has a thread must not get a second one.
            if (m_reinicioPendente && !m_rodando && !m_thread)
                guarded([this] { reiniciaSozinha(); });
        });
    }
}

void EstacaoProducao::btnInicioClick() {
    m_reinicioPendente = false; // the operator decides from now on
    if (!m_rodando) {
        iniciaThread();
    } else {
        // Cleared before stopping, otherwise ExecutarDepoisThread would take the end of this
        // thread as a reason to start another.
        vReiniciaThread = false;
        ControlarProcesso(0);
    }
}

// 1 starts, any other value stops. Stopping does not wait: m_thread stays set until
// ExecutarDepoisThread handles the thread's end. A null thread is accepted; then only the shown
// state changes.
void EstacaoProducao::ControlarProcesso(int Acao) {
    TThreadLeitura* thread = m_thread;
    const QString esteira = thread ? thread->vEsteira : QString();
    if (Acao == 1) {
        // The restart choice is copied at the start; setReiniciaAutomaticamente alone does not
        // change this copy during a run.
        vReiniciaThread = m_reinicia.load();
        m_rodando = true;
        mostraProgresso(tr("Aguardando a pesagem..."));
        if (esteira == QLatin1String("Asuan"))
            m_timer.start();
        // Starts only a thread that has not run yet; one that is running or finished is left
        // alone.
        if (thread && !thread->isRunning() && !thread->isFinished())
            thread->start();
    } else {
        m_rodando = false;
        mostraProgresso(textoParado());
        if (esteira == QLatin1String("Asuan"))
            m_timer.stop();
        else if (esteira == QLatin1String("Aplipack") || esteira == QLatin1String("Torfresma"))
            fechaEsteira();
        // An Asuan thread drops its ready flag on its way out: the window never waits on the
        // PLC.
        if (thread && !thread->Terminated()) {
            // Reached once per thread: a second stop, such as the one after a fault, finds it
            // already terminated and skips this.
            thread->DesconectarThread();
            thread->Terminate();
            Monitoragem(tr("Finalizando Processo"));
        }
    }
    Q_EMIT estadoMudou();
}

void EstacaoProducao::ExecutarDepoisThread(TThreadLeitura* thread) {
    // Freed (after it ended) also when starting its successor fails.
    const std::unique_ptr<TThreadLeitura> terminada(thread);
    // A thread that was already replaced is only freed; the progress text and state now belong to
    // its successor.
    if (thread == m_thread) {
        mostraProgresso(textoParado());
        // Shows the station stopped after a fault but, unlike btnInicioClick, leaves
        // vReiniciaThread as it is, so the restart below still happens.
        if (vErroThread)
            ControlarProcesso(0);
        if (vReiniciaThread) {
            m_thread = nullptr; // the ended thread is no longer current
            reiniciaSozinha();
        }
        // After a restart m_thread holds the successor, which must stay. The old object is still
        // alive here, so the new one cannot have the same address.
        if (m_thread == thread)
            m_thread = nullptr;
    }
}

void EstacaoProducao::FormClose() {
    m_reinicioPendente = false;
    if (!m_thread)
        return;
    // Without this, ExecutarDepoisThread could start a successor during the wait below; m_thread
    // would then differ from `thread`, and the loop would end with a new thread running.
    vReiniciaThread = false;
    TThreadLeitura* thread = m_thread;
    if (!thread->isRunning() && !thread->isFinished()) {
        // Never started: nothing will ever say it ended.
        m_thread = nullptr;
        thread->DesconectarThread();
        delete thread;
        return;
    }
    thread->Terminate();
    // The thread's last queued calls and its end notification run while we wait.
    while (m_thread == thread)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
}

// ---- services to the reader thread

void EstacaoProducao::Monitoragem(const QString& FMsg) {
    qCInfo(lcStation).noquote() << FMsg; // a plant's log file keeps it (zenta-host --log)
    if (!m_monitorar)
        return;
    // Stamped on the calling thread, so the line shows when the event happened and not when the UI
    // thread got to it.
    const QString linha = relogio::agora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss:zzz")) +
                          QStringLiteral(": ") + FMsg;
    naThreadDaEstacao(this, [this, linha] { Q_EMIT linhaLog(linha); });
}

void EstacaoProducao::mostraProgresso(const QString& texto) {
    auto mostra = [this, texto] {
        m_progresso = texto;
        Q_EMIT progressoMudou(texto);
    };
    // From the UI thread at once: whatever a reader thread queued before has already run by
    // the time the UI thread acts on that thread's end.
    if (QThread::currentThread() == thread())
        mostra();
    else
        naThreadDaEstacao(this, mostra);
}

void EstacaoProducao::pedeAtualizacaoGrade() {
    // A burst of boxes queues one refresh, and it only asks: the grid reads on its own thread.
    if (m_gradePedida.exchange(true))
        return;
    naThreadDaEstacao(this, [this] {
        // Cleared before the refresh, so a box arriving while it is being asked for queues another
        // one and is not missed.
        m_gradePedida = false;
        atualizaGrade(false);
    });
}

void EstacaoProducao::registraTempos(const TemposCaixa& caixa) {
    if (const std::optional<QString> linha = m_tempos.registra(caixa))
        Monitoragem(*linha);
    if (m_temposPedidos.exchange(true))
        return;
    naThreadDaEstacao(this, [this] {
        m_temposPedidos = false;
        Q_EMIT temposMudou();
    });
}

void EstacaoProducao::btnatualizarClick() {
    atualizaGrade(true);
}

void EstacaoProducao::atualizaGrade(bool completa) {
    m_grade->atualiza(m_data, linhaAtual().value(QStringLiteral("ID_LINHA_PRODUCAO")).toInt(),
                      completa);
}

bool EstacaoProducao::ImpressaoErro(int qtd, double idioma, const QString& NumeroCaixa) {
    std::function<bool(int, double, const QString&)> imprime;
    {
        QMutexLocker lock(&m_mutex);
        // Copied under the lock and called outside it: the routine may take long, and calling any
        // getter that locks m_mutex from inside would deadlock.
        imprime = m_impressaoErro;
    }
    if (!imprime)
        return false;
    try {
        // An idioma of 0, the value iniciaThread gives a new thread, goes on as 14; 3 stays 3. An
        // exception while printing counts as not printed.
        return imprime(qtd, idioma == 0 ? 14 : idioma, NumeroCaixa);
    } catch (...) {
        return false;
    }
}

void EstacaoProducao::setImpressaoErro(std::function<bool(int, double, const QString&)> imprime) {
    QMutexLocker lock(&m_mutex);
    m_impressaoErro = std::move(imprime);
}

void EstacaoProducao::mostraErro(const QString& mensagem) {
    // A blocking queued call to one's own thread would deadlock, so the UI thread emits directly.
    // A reader thread waiting below can still finish during FormClose, whose loop keeps processing
    // events.
    if (QThread::currentThread() == thread()) {
        Q_EMIT mensagemErro(mensagem);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, mensagem] { Q_EMIT mensagemErro(mensagem); }, Qt::BlockingQueuedConnection);
}

// Covers all five hand-over fields; one added to the class needs its wake-up here too, or a thread
// waiting on it would sleep on.
void EstacaoProducao::acordaCampos() {
    for (CampoTroca* campo : {&vRetornoComPortBalanca, &vRetornossClientBalanca})
        campo->acorda();
    vRetornoComPortLeitor.acorda();
    vRetornossClientAutomatizacao.acorda();
    vRetornossServerAutomatizacao.acorda();
}

Registro EstacaoProducao::parametros() const {
    QMutexLocker lock(&m_mutex);
    return m_parametros;
}
Registro EstacaoProducao::parametrosProducao() const {
    QMutexLocker lock(&m_mutex);
    return m_parametrosProducao;
}
QList<Registro> EstacaoProducao::processos() const {
    QMutexLocker lock(&m_mutex);
    return m_processos;
}
QList<Registro> EstacaoProducao::validaTodasLinhasAplipack() const {
    QMutexLocker lock(&m_mutex);
    return m_todasAplipack;
}
QList<Registro> EstacaoProducao::validaTodasLinhasTorfresma() const {
    QMutexLocker lock(&m_mutex);
    return m_todasTorfresma;
}

// ---- conveyor links

void EstacaoProducao::configuraEsteiras() {
    // Read again each time a link is set up, so a changed file takes effect without restarting the
    // program. A missing, non-numeric, zero or negative value leaves the current pause or queue
    // size in place.
    const QSettings settings(db::InstallationSettings::load().settingsFile, QSettings::IniFormat);
    bool ok = false;
    const int pausa = settings.value(QStringLiteral("esteira/pausa_ms")).toInt(&ok);
    if (ok && pausa > 0) {
        m_aplipack->setPausa(pausa);
        m_torfresma->setPausa(pausa);
    }
    const int fila = settings.value(QStringLiteral("esteira/fila")).toInt(&ok);
    if (ok && fila > 0) {
        vRetornossClientAutomatizacao.setCapacidade(fila);
        vRetornossServerAutomatizacao.setCapacidade(fila);
    }
}

bool EstacaoProducao::abreClienteEsteira(const QString& host, quint16 porta) {
    configuraEsteiras();
    QThread::msleep(250);
    if (m_aplipack->abre(host, porta)) {
        m_ligacoes = QStringLiteral("connected to ") + m_aplipack->endereco();
        return true;
    }
    qCWarning(lcStation).noquote() << "conveyor not reachable:" << m_aplipack->erro();
    // The link keeps trying (EsteiraAplipack) and says so in the log: the station starts.
    m_ligacoes = QStringLiteral("connecting to ") + m_aplipack->endereco();
    return false;
}

bool EstacaoProducao::abreServidorEsteira(quint16 porta, const QString& hostPermitido) {
    // A server still listening is kept as it is: neither the settings nor the arguments are
    // applied again.
    if (m_torfresma->escutando()) {
        m_ligacoes = QStringLiteral("listening on ") + m_torfresma->endereco();
        return true;
    }
    configuraEsteiras();
    // The conveyor is on the plant network: all interfaces unless the installation names one.
    const QSettings settings(db::InstallationSettings::load().settingsFile, QSettings::IniFormat);
    const QString endereco = settings.value(QStringLiteral("esteira/endereco")).toString();
    QThread::msleep(250);
    // QHostAddress parses a numeric address and does not look up host names.
    const QHostAddress escuta =
        endereco.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(endereco);
    if (m_torfresma->abre(escuta, porta, hostPermitido)) {
        m_ligacoes = QStringLiteral("listening on ") + m_torfresma->endereco();
        return true;
    }
    qCWarning(lcStation).noquote() << "conveyor port not opened:" << m_torfresma->erro();
    Q_EMIT advertencia(tr("Não foi possível abrir a porta de comunicação \"") +
                       m_torfresma->erro());
    return false;
}

bool EstacaoProducao::esteiraConectada() const {
    return m_torfresma->conectada();
}

void EstacaoProducao::respondeEsteira(const MensagemEsteira& origem, const QString& texto) {
    naThreadDaEstacao(this, [this, origem, texto] { m_torfresma->responde(origem, texto); });
}

void EstacaoProducao::repeteRespostaEsteira(const MensagemEsteira& repetida) {
    // The message is captured by value, since the caller may have moved on before the queued call
    // runs.
    naThreadDaEstacao(this, [this, repetida] {
        if (!m_torfresma->repeteResposta(repetida))
            Monitoragem(tr("Mensagem repetida sem resposta anterior: %1").arg(repetida.texto));
    });
}

void EstacaoProducao::fechaEsteira() {
    m_aplipack->fecha();
    m_torfresma->fecha();
}

void EstacaoProducao::fechaEsteiraDe(const TThreadLeitura* dono) {
    // Ownership is judged when the close runs, not when it was asked for. `dono` is only compared,
    // never dereferenced, so it may already be deleted by then. A null m_thread also allows the
    // close: during a start with no earlier thread left, m_thread is not set yet, and a failed
    // start must still close what it opened.
    const auto fecha = [this, dono] {
        // A thread that ended after a newer one started leaves the newer one's links alone.
        if (dono == m_thread || m_thread == nullptr)
            fechaEsteira();
    };
    // On the UI thread at once: a close left queued would catch the links of the next start.
    if (QThread::currentThread() == thread())
        fecha();
    else
        naThreadDaEstacao(this, fecha);
}

} // namespace zenta
