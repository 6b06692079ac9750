#include "EstacaoProducao.h"

#include "Codepage1252.h"
#include "EtiquetasEstacao.h"
#include "GradeProducao.h"
#include "ThreadLeitura.h"
#include "db/ConnectionSettings.h"
#include "db/Query.h"
#include "plugin/RotinasBanco.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>

Q_LOGGING_CATEGORY(lcStation, "zenta.station", QtWarningMsg)

namespace zenta {

namespace {

// A conveyor message longer than this is cut: no valid box string comes near it, and the
// record keeps what identifies the fault.
constexpr qsizetype kMaxMensagemEsteira = 1024;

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

// Runs `fn` on the station's (UI) thread, after whatever was queued before it.
template <class F> void naThreadDaEstacao(EstacaoProducao* estacao, F&& fn) {
    QMetaObject::invokeMethod(estacao, std::forward<F>(fn), Qt::QueuedConnection);
}

} // namespace

EstacaoProducao::EstacaoProducao(QObject* parent)
    : QObject(parent), m_grade(new GradeProducao(this)),
      m_etiquetas(std::make_unique<EtiquetasEstacao>(this)) {
    setImpressaoErro([this](int qtd, double idioma, const QString& numero) {
        return m_etiquetas->ImpressaoErro(qobject_cast<TThreadLeitura*>(QThread::currentThread()),
                                          qtd, idioma, numero);
    });
    m_timer.setInterval(1500000);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Every 25 minutes an Asuan line stops and starts again with a new thread.
        btnInicioClick();
        btnInicioClick();
    });
}

EstacaoProducao::~EstacaoProducao() {
    FormClose();
    fechaEsteira();
}

QString EstacaoProducao::textoParado() {
    return tr("Parado");
}

void EstacaoProducao::FormShow() {
    m_monitorar = true;
    Q_EMIT logLimpo();
    m_linhas = abreConsulta(QStringLiteral("Q_Empresa"));
    {
        const auto aplipack = abreConsulta(QStringLiteral("Q_ValidaTodasLinhasAplipack"));
        const auto torfresma = abreConsulta(QStringLiteral("Q_ValidaTodasLinhasTorfresma"));
        QMutexLocker lock(&m_mutex);
        m_todasAplipack = aplipack;
        m_todasTorfresma = torfresma;
    }
    Q_EMIT linhasCarregadas();
    setIndiceLinha(m_linhas.isEmpty() ? -1 : 0);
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
    return linhaAtual().value(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT")).toString() ==
                   QLatin1String("Asuan")
               ? tr("Produção Automática - Asuan")
               : tr("Produção Automática - Conexão Balança/Leitor Serial");
}

bool EstacaoProducao::podeIniciar() const {
    const QString linha = linhaAtual().value(QStringLiteral("DESCRICAO")).toString();
    return !m_nomeEstacao.isEmpty() && !linha.isEmpty() && m_data.isValid();
}

// ---- start and stop

void EstacaoProducao::iniciaThread() {
    vErroThread = false;
    auto* thread = new TThreadLeitura(this); // a failing set-up propagates: stays stopped
    if (vErroThread) {
        thread->DesconectarThread();
        delete thread;
        ControlarProcesso(0);
        return;
    }
    m_thread = thread;
    connect(thread, &QThread::finished, this, [this, thread] { ExecutarDepoisThread(thread); });
    ControlarProcesso(1);
}

void EstacaoProducao::btnInicioClick() {
    if (!m_rodando) {
        iniciaThread();
    } else {
        vReiniciaThread = false;
        ControlarProcesso(0);
    }
}

void EstacaoProducao::ControlarProcesso(int Acao) {
    TThreadLeitura* thread = m_thread;
    const QString esteira = thread ? thread->vEsteira : QString();
    if (Acao == 1) {
        vReiniciaThread = m_reinicia.load();
        m_rodando = true;
        mostraProgresso(tr("Aguardando a pesagem..."));
        if (esteira == QLatin1String("Asuan"))
            m_timer.start();
        if (thread) {
            thread->LimparVariaveis();
            const QVariant rendimento = RetornaConfiguracao(QStringLiteral("utiliza_rendimento"));
            thread->utiliza_rendimento = rendimento.isNull() ? QVariant(0) : rendimento;
            thread->idioma = 0;
            if (!thread->isRunning() && !thread->isFinished())
                thread->start();
        }
    } else {
        m_rodando = false;
        mostraProgresso(textoParado());
        if (esteira == QLatin1String("Asuan"))
            m_timer.stop();
        else if (esteira == QLatin1String("Aplipack") || esteira == QLatin1String("Torfresma"))
            fechaEsteira();
        if (thread && !thread->Terminated()) {
            thread->DesconectarThread();
            thread->Terminate();
            Monitoragem(tr("Finalizando Processo"));
        }
    }
    Q_EMIT estadoMudou();
}

void EstacaoProducao::ExecutarDepoisThread(TThreadLeitura* thread) {
    if (thread == m_thread) {
        mostraProgresso(textoParado());
        if (vErroThread)
            ControlarProcesso(0);
        if (vReiniciaThread) {
            m_thread = nullptr; // the ended thread is no longer current
            iniciaThread();
        }
        if (m_thread == thread)
            m_thread = nullptr;
    }
    thread->wait();
    delete thread;
}

void EstacaoProducao::FormClose() {
    if (!m_thread)
        return;
    vReiniciaThread = false;
    TThreadLeitura* thread = m_thread;
    thread->Terminate();
    // The thread's last queued calls and its end notification run while we wait.
    while (m_thread == thread)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
}

// ---- services to the reader thread

void EstacaoProducao::Monitoragem(const QString& FMsg) {
    if (!m_monitorar)
        return;
    const QString linha =
        QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss:zzz")) +
        QStringLiteral(": ") + FMsg;
    qCDebug(lcStation).noquote() << FMsg;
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
    naThreadDaEstacao(this, [this] { btnatualizarClick(); });
}

void EstacaoProducao::btnatualizarClick() {
    m_grade->carrega(m_data, linhaAtual().value(QStringLiteral("ID_LINHA_PRODUCAO")).toInt());
}

bool EstacaoProducao::ImpressaoErro(int qtd, double idioma, const QString& NumeroCaixa) {
    std::function<bool(int, double, const QString&)> imprime;
    {
        QMutexLocker lock(&m_mutex);
        imprime = m_impressaoErro;
    }
    if (!imprime)
        return false;
    try {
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
    if (QThread::currentThread() == thread()) {
        Q_EMIT mensagemErro(mensagem);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, mensagem] { Q_EMIT mensagemErro(mensagem); }, Qt::BlockingQueuedConnection);
}

void EstacaoProducao::acordaCampos() {
    for (CampoTroca* campo :
         {&vRetornoComPortLeitor, &vRetornoComPortBalanca, &vRetornossClientBalanca,
          &vRetornossClientAutomatizacao, &vRetornossServerAutomatizacao})
        campo->acorda();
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

bool EstacaoProducao::abreClienteEsteira(const QString& host, quint16 porta) {
    if (!m_cliente) {
        m_cliente = new QTcpSocket(this);
        connect(m_cliente, &QTcpSocket::readyRead, this,
                &EstacaoProducao::ssClientAutomatizacaoRead);
        // Socket errors are ignored: a dropped link shows as no more messages.
        connect(m_cliente, &QTcpSocket::errorOccurred, this, [](QAbstractSocket::SocketError) {});
    }
    if (m_cliente->state() != QAbstractSocket::ConnectedState) {
        m_cliente->abort();
        QThread::msleep(250);
        m_cliente->connectToHost(host, porta);
    }
    // VerificarConexaoSocket: a short wait with the event loop running.
    if (m_cliente->state() != QAbstractSocket::ConnectedState) {
        QEventLoop espera;
        QTimer::singleShot(600, &espera, &QEventLoop::quit);
        connect(m_cliente, &QTcpSocket::connected, &espera, &QEventLoop::quit);
        connect(m_cliente, &QTcpSocket::errorOccurred, &espera, &QEventLoop::quit);
        espera.exec();
    }
    if (m_cliente->state() == QAbstractSocket::ConnectedState)
        return true;
    Q_EMIT advertencia(tr("Porta de Comunicação parametrizada \"%1\" não existe ou está "
                          "indisponível.")
                           .arg(host + QLatin1Char(':') + QString::number(porta)));
    return false;
}

bool EstacaoProducao::abreServidorEsteira(quint16 porta, const QString& hostPermitido) {
    if (!m_servidor) {
        m_servidor = new QTcpServer(this);
        connect(m_servidor, &QTcpServer::newConnection, this, &EstacaoProducao::novaConexaoEsteira);
    }
    if (m_servidor->isListening())
        return true;
    // The conveyor is on the plant network: all interfaces unless the installation names one.
    const QSettings settings(db::InstallationSettings::load().settingsFile, QSettings::IniFormat);
    const QString endereco = settings.value(QStringLiteral("esteira/endereco")).toString();
    m_hostPermitido = hostPermitido.trimmed();
    QThread::msleep(250);
    const QHostAddress escuta =
        endereco.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(endereco);
    if (!m_servidor->listen(escuta, porta)) {
        Q_EMIT advertencia(tr("Não foi possível abrir a porta de comunicação \"") +
                           m_servidor->errorString());
        return false;
    }
    return true;
}

void EstacaoProducao::novaConexaoEsteira() {
    while (QTcpSocket* conexao = m_servidor->nextPendingConnection()) {
        // Only the line's conveyor may hand boxes to the station when its address is known.
        if (!m_hostPermitido.isEmpty()) {
            bool permitido = QHostAddress(m_hostPermitido).isEqual(conexao->peerAddress());
            if (!permitido && QHostAddress(m_hostPermitido).isNull()) {
                const QHostInfo info = QHostInfo::fromName(m_hostPermitido);
                for (const QHostAddress& a : info.addresses())
                    permitido = permitido || a.isEqual(conexao->peerAddress());
            }
            if (!permitido) {
                Monitoragem(tr("Conexão recusada de %1: não é a esteira da linha.")
                                .arg(conexao->peerAddress().toString()));
                conexao->abort();
                conexao->deleteLater();
                continue;
            }
        }
        conexao->setParent(this);
        m_conexoes.append(conexao);
        connect(conexao, &QTcpSocket::readyRead, this,
                [this, conexao] { ssServerAutomatizacaoClientRead(conexao); });
        connect(conexao, &QTcpSocket::errorOccurred, this, [](QAbstractSocket::SocketError) {});
        connect(conexao, &QTcpSocket::disconnected, this, [this, conexao] {
            m_conexoes.removeAll(conexao);
            conexao->deleteLater();
        });
    }
}

void EstacaoProducao::ssClientAutomatizacaoRead() {
    QString texto = decodifica1252(m_cliente->readAll());
    // Trim blanks and control characters at both ends.
    qsizetype inicio = 0, fim = texto.size();
    while (inicio < fim && texto[inicio].unicode() <= 32)
        ++inicio;
    while (fim > inicio && texto[fim - 1].unicode() <= 32)
        --fim;
    vRetornossClientAutomatizacao.set(
        texto.mid(inicio, std::min(fim - inicio, kMaxMensagemEsteira)));
}

void EstacaoProducao::ssServerAutomatizacaoClientRead(QTcpSocket* conexao) {
    const QByteArray bytes = conexao->readAll();
    if (bytes.size() > kMaxMensagemEsteira)
        Monitoragem(tr("Mensagem da esteira com %1 bytes cortada em %2.")
                        .arg(bytes.size())
                        .arg(kMaxMensagemEsteira));
    vRetornossServerAutomatizacao.set(decodifica1252(bytes.left(kMaxMensagemEsteira)));
}

bool EstacaoProducao::esteiraConectada() const {
    for (const QPointer<QTcpSocket>& conexao : m_conexoes)
        if (conexao && conexao->state() == QAbstractSocket::ConnectedState)
            return true;
    return false;
}

void EstacaoProducao::respondeEsteira(const QString& texto) {
    naThreadDaEstacao(this, [this, texto] {
        for (const QPointer<QTcpSocket>& conexao : std::as_const(m_conexoes)) {
            if (conexao && conexao->state() == QAbstractSocket::ConnectedState) {
                conexao->write(codifica1252(texto));
                conexao->flush();
                return; // the first connection only
            }
        }
    });
}

void EstacaoProducao::fechaEsteira() {
    if (m_cliente) {
        m_cliente->abort();
        m_cliente->close();
    }
    for (const QPointer<QTcpSocket>& conexao : std::as_const(m_conexoes))
        if (conexao)
            conexao->abort();
    m_conexoes.clear();
    if (m_servidor)
        m_servidor->close();
}

void EstacaoProducao::fechaEsteiraDe(const TThreadLeitura* dono) {
    naThreadDaEstacao(this, [this, dono] {
        // A thread that ended after a newer one started leaves the newer one's links alone.
        if (dono == m_thread || m_thread == nullptr)
            fechaEsteira();
    });
}

} // namespace zenta
