/*
 * Runs the production station's box cycle on a worker thread: it takes a box string, passes it
 * through an ordered list of steps that ends in registration, and answers the conveyor. vERRO
 * steers the cycle: once set, the remaining steps are skipped and the box is recorded as refused.
 * An invalid box or a database refusal costs one box, a lost connection parks the record in
 * m_pendentes until the server is back, and other exceptions end the thread. The constructor
 * prepares settings, query texts and links before run starts, and the end of run closes the links
 * however the loop ended.
 */
#include "ThreadLeitura.h"

#include "CaixaInvalida.h"
#include "DiarioPendentes.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "plugin/ErrorHandler.h"
#include "station/caixa/RegistroCaixa.h"
#include "station/caixa/StringCaixa.h"
#include "station/esteira/EnquadradorEsteira.h"
#include "station/esteira/EsteiraTorfresma.h"
#include "station/leitor/LeitorBalanca.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStation)
#include <QDateTime>

namespace zenta {

namespace {

// The longest text a record column takes.
constexpr qsizetype kMaxTextoRegistro = 4000;

} // namespace

// The limit counts QChar units, and the replacement swaps one unit for one, so the result cannot
// grow past the limit again. A text of 4005 units with a NUL at index 10 comes out with 4000 units
// and U+FFFD at index 10.
QString TThreadLeitura::textoDoRegistro(const QString& texto) {
    QString t = texto.left(kMaxTextoRegistro);
    t.replace(QChar(0), QChar(QChar::ReplacementCharacter));
    return t;
}

// The order is part of the contract, because later steps work on fields that earlier ones filled.
// RegistraCaixa is a free function among member pointers; std::function calls both kinds with the
// thread as its argument.
QList<TThreadLeitura::Passo> TThreadLeitura::passosPadrao() {
    return {&TThreadLeitura::PassoProduto,
            &TThreadLeitura::PassoPreEtiqueta,
            &TThreadLeitura::PassoPesoPecas,
            &TThreadLeitura::PassoDetalhes,
            &TThreadLeitura::PassoConferencias,
            &TThreadLeitura::PassoLoteSeparacao,
            RegistraCaixa};
}

// The static list is shared by every thread object in the process and handed out by reference
// without a lock. Replace its steps before a reader thread runs, not while one is iterating over
// it.
QList<TThreadLeitura::Passo>& TThreadLeitura::passosDaCaixa() {
    static QList<Passo> passos = passosPadrao();
    return passos;
}

void TThreadLeitura::executaPassosDaCaixa() {
    for (const Passo& passo : passosDaCaixa()) {
        // Checked ahead of each step, so an error set by one step also keeps registration from
        // running, and an error already present on entry runs no step at all.
        if (!vERRO.isEmpty())
            return;
        passo(*this);
    }
}

// vLinhaProducao is still 0 here, so linhaDoRegistro answers with the station's current line. The
// query texts are loaded before the warnings and the link set-up, which receive or use this
// half-built thread and may ask it for them.
TThreadLeitura::TThreadLeitura(EstacaoProducao* estacao) : m_estacao(estacao) {
    const Registro linha = estacao->linhaAtual();
    vEsteira = linha.value(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT")).toString();
    vImprimiEtiquetaErro = linha.value(QStringLiteral("IMPRIME_ETIQUETA_ERRO")).toInt();
    Q_EMIT estacao->logLimpo();
    CriaQuerys();
    // The database the records of an outage belong to, taken from the connection that is open
    // now: the thread's own may not open while the server is away.
    {
        const QSqlDatabase banco = db::ConnectionRegistry::database();
        m_chaveAntigaBanco = DiarioPendentes::chaveAntiga(banco);
        m_identidadeBanco = DiarioPendentes::chaveDoBanco(banco);
        // Without an identity the old key stands in, so the journal is then opened with the same
        // key as both its current and its former one.
        if (m_identidadeBanco.isEmpty())
            m_identidadeBanco = m_chaveAntigaBanco;
    }
    // On start, before the thread reads its first box.
    AvisaCaixasSemEtiqueta(*this, linhaDoRegistro());
    AvisaResolucaoSemImpressora(*this);
    // Every value other than Asuan goes this way, the two conveyor kinds and the plain reader with
    // scale included.
    if (vEsteira != QLatin1String("Asuan")) {
        VerificarPerifericos();
    } else {
        PreparaPLC();
    }
}

// A QThread must not be destroyed while it runs. Terminate comes first because wait has no time
// limit and would block for as long as the loop kept going; on a thread that was not started, wait
// returns at once.
TThreadLeitura::~TThreadLeitura() {
    Terminate();
    wait();
}

void TThreadLeitura::Terminate() {
    // The flag goes up before the wake-ups: a waiter that wakes tests it, and would go back to
    // sleep if it were not yet set. The three calls below reach different waits, so a new kind of
    // wait needs its own wake-up here.
    requestInterruption();
    m_estacao->acordaCampos();
    m_esperaBanco.acorda();
    m_parada.release();
}

// The texts are copied once per thread and looked up by name through consulta. A name absent from
// this list gives an empty text there rather than an error, so a step that uses a new query needs
// its name added here.
void TThreadLeitura::CriaQuerys() {
    for (const char* nome : {"Q_LinhaProducao",
                             "Q_Aux",
                             "Q_InsereProducao_Automatica",
                             "Q_InsereProducao_Pendente",
                             "PreEtiquetaPorCodigo",
                             "PreEtiquetaPorNumero",
                             "Q_Balanca",
                             "Q_ListaBalanca",
                             "Q_DetalhesProduto",
                             "Q_OrdemProducao",
                             "Q_Prioridade_OP",
                             "Q_OrdemProducaoDefault",
                             "Q_Tara",
                             "Q_ValidarEtiqueta",
                             "Q_DestinoOP",
                             "Q_LoteSeparacao",
                             "Q_PreEtiquetaQtdAmostra",
                             "Q_InsereLoteSeparacao",
                             "Q_PreEtiqueta",
                             "Q_AlteraPreEtiqueta",
                             "Q_BuscaOPAtiva",
                             "Q_Parametros"})
        m_consultas.insert(QString::fromLatin1(nome),
                           EstacaoProducao::consulta(QString::fromLatin1(nome)));
}

void TThreadLeitura::LiberaQuerys() {
    m_consultas.clear();
}

// Runs at the start of each cycle, before GetValue fills the fields again. A field added for a
// step belongs here too, or its value leaks into the next box. FStringAnterior is left alone
// because it has to outlive the box.
void TThreadLeitura::LimparVariaveis() {
    vERRO.clear();
    FCodigoProduto.clear();
    FNumeroCaixa.clear();
    FTemperatura.clear();
    FTipoLinha.clear();
    FPecas.clear();
    FPeso.clear();
    FPesoUN = 0;
    FSequencialProduto.clear();
    FRetorno.clear();
    numero_op.clear();
    data_producao = QVariant();
    data_Validade = QVariant();
    data_abate = QVariant();
    vIdLoteEntrada = 0;
    vPesoPadraoReal = 0;
    vIdProcesso = 0;
    vEmpresa = 0;
    layout_padrao = true;
    caixaRegistrada = false;
    complementoErro.clear();
    // The rows of the previous box's queries never serve this one.
    ordem_producao = 0;
    ordemProducao.clear();
    detalhesProduto.clear();
    detalhesProdutoAberto = false;
    preEtiqueta.clear();
    destinoOP.clear();
    loteSeparacao.clear();
    // The reader's codes are not cleared: one read during this box is the next box's.
    m_estacao->vRetornoComPortBalanca.clear();
}

bool TThreadLeitura::abreLinhaProducao(int idLinha) {
    db::Query q;
    q.add(consulta(QStringLiteral("Q_LinhaProducao")));
    q.bind(QStringLiteral("id_linha_producao"), idLinha);
    q.open();
    // Emptied when there is no row, so a failed lookup cannot leave the previous line's settings
    // in place for this box.
    linhaProducao = q.eof() ? Registro() : q.row();
    return !q.eof();
}

// Three levels of handling: the innermost try keeps the loop going after a refusal or an outage,
// the middle one ends the loop and reports the fault to the station, and the outermost protects
// the clean-up from a failure in that report.
void TThreadLeitura::run() {
    try {
        try {
            abreDiarioPendentes();
            FStringAnterior.clear();
            Aguardando();
            vGeradorAleatorio.seed(
                static_cast<std::mt19937::result_type>(QDateTime::currentMSecsSinceEpoch()));
            const bool guardaAnterior =
                vEsteira == QLatin1String("Asuan") || vEsteira == QLatin1String("Torfresma");
            while (!Terminated()) {
                try {
                    // Old records go first, while no box is in hand, so that the retry does not
                    // delay the reply to a box already taken.
                    regravaPendentes();
                    LimparVariaveis();
                    FRetorno = GetValue();
                    if (!FRetorno.isEmpty()) {
                        cronometro.inicia(chegadaDaCaixa());
                        Monitoragem(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") +
                                    FRetorno);
                        Sincronizar();
                        // Stored before processing, so it also stands after a refusal made through
                        // vERRO. The routes that answer 500 after an exception undo it with
                        // esqueceCaixa.
                        if (guardaAnterior)
                            FStringAnterior = FRetorno;
                        processaCaixa();
                    }
                    // Covers an error from GetValue, where FRetorno may be empty, as well as one
                    // set by a step. processaCaixa returns without replying in the second case, so
                    // the record and the reply are made once, here.
                    if (!vERRO.isEmpty()) {
                        if (guardaAnterior)
                            FStringAnterior = FRetorno;
                        registraErro();
                    }
                    if (cronometro.ativo())
                        m_estacao->registraTempos(cronometro.termina());
                } catch (const CaixaInvalida& e) {
                    const QString motivo = e.motivo();
                    // An exception thrown inside a handler is not caught by the handlers beside
                    // it. Without this wrapper, a connection lost while recording the refusal
                    // would reach the outer catch and end the thread instead of waiting for the
                    // server.
                    recusaOuQueda([&] { caixaInvalida(motivo); });
                } catch (const db::ConnectionLost& e) {
                    bancoInacessivel(e.message());
                } catch (const db::DbError& e) {
                    const QString mensagem = e.message();
                    recusaOuQueda([&] { erroBanco(mensagem); });
                }
            }
        } catch (...) {
            const QString mensagem = exceptionMessage(std::current_exception());
            Monitoragem(QStringLiteral("ERRO: \"except on E : Exception do\"") + mensagem);
            erro(Erro::E9999);
            // The reply and the station's flags come before registraExcecao, which writes to the
            // database and may throw. If it does, the conveyor has its answer and the station
            // already knows whether to restart.
            respondeEsteira(EsteiraTorfresma::resposta500(vERRO, mensagem));
            esqueceCaixa();
            m_estacao->vErroThread = true;
            m_estacao->vReiniciaThread = m_estacao->reiniciaAutomaticamente();
            registraExcecao(mensagem);
            ExecutaBotaoAtualizar();
        }
    } catch (...) {
        // A fault while recording the fault: the clean-up below still runs.
    }
    pesagemAtiva = false;
    fechaPerifericos();
    if (m_pendentes.tamanho() > 0) {
        // Stopped during an outage: one last try, and what is still lost goes to the log.
        const auto log = [this](const QString& t) {
            Monitoragem(t);
            qCWarning(lcStation).noquote() << t;
        };
        try {
            m_pendentes.grava(consulta(QStringLiteral("Q_InsereProducao_Pendente")), log);
        } catch (...) {
            // What is left is said below.
        }
        m_pendentes.descarta(log);
    }
    m_pendentes.fechaDiario();
    Monitoragem(QStringLiteral("Finally do execute \"LiberaQuerys\""));
    LiberaQuerys();
    Monitoragem(QStringLiteral("Finally do execute \"Terminate\""));
    // Also needed when an exception ended the loop: nobody asked for a stop then, yet Terminated
    // has to be true from here on.
    requestInterruption();
    // Comes last because the final attempt at the pending records uses this connection. Qt ties a
    // database connection to the thread that created it, so it has to be closed from this one.
    db::ConnectionRegistry::closeThreadConnection();
}

// Called on the reader thread before the first box. If the journal cannot be opened or read, the
// station works on with pending records in memory. Records found in it are written at once, and a
// server that is away leaves them for regravaPendentes or the outage loop.
void TThreadLeitura::abreDiarioPendentes() {
    const auto log = [this](const QString& t) {
        Monitoragem(t);
        qCWarning(lcStation).noquote() << t;
    };
    auto diario = std::make_unique<DiarioPendentes>();
    QString falha;
    if (!diario->abre(DiarioPendentes::arquivoPadrao(), m_identidadeBanco, &falha,
                      {m_chaveAntigaBanco})) {
        log(tr("Registros pendentes só em memória; arquivo indisponível: %1").arg(falha));
        return;
    }
    qsizetype guardados = 0;
    try {
        guardados = m_pendentes.usaDiario(std::move(diario));
    } catch (const std::exception& e) {
        // The station's own disk is no reason to stop the line.
        m_pendentes.fechaDiario();
        log(tr("Registros pendentes só em memória; arquivo indisponível: %1")
                .arg(QString::fromUtf8(e.what())));
        return;
    }
    if (guardados == 0)
        return;
    try {
        const int gravados =
            m_pendentes.grava(consulta(QStringLiteral("Q_InsereProducao_Pendente")), log);
        log(tr("%n registro(s) pendente(s) de uma execução anterior regravado(s) ao iniciar.",
               nullptr, gravados));
    } catch (const db::ConnectionLost&) {
        log(tr("%n registro(s) pendente(s) aguardam o banco de dados.", nullptr,
               static_cast<int>(m_pendentes.tamanho())));
    }
}

void TThreadLeitura::regravaPendentes() {
    // Records the station's disk kept from the last replay: the server is there, so one more
    // try now and then, between boxes.
    if (m_pendentes.tamanho() == 0 || !m_proximaRegravacao.hasExpired())
        return;
    // Rearmed before the attempt, so a failed one also waits a full interval and a struggling
    // server is not tried again at every turn of the loop. The timer starts at 0, which makes the
    // first call with something pending go straight through.
    m_proximaRegravacao.setRemainingTime(m_esperaBanco.intervalo());
    try {
        m_pendentes.grava(consulta(QStringLiteral("Q_InsereProducao_Pendente")),
                          [this](const QString& t) { Monitoragem(t); });
    } catch (const db::ConnectionLost&) {
        // Away again: the next box meets it and takes the outage route.
    }
}

// Returning with vERRO set leaves the record and the reply to registraErro in run. The 200 is sent
// after the steps have registered the box, so the conveyor does not hear of a success that is not
// yet stored.
void TThreadLeitura::processaCaixa() {
    executaPassosDaCaixa();
    // A box that no step registered is not answered as a success: it is recorded as a fault.
    if (vERRO.isEmpty() && !caixaRegistrada)
        erro(Erro::E9999);
    if (!vERRO.isEmpty())
        return;
    respondeEsteira(QStringLiteral("200: Transação OK"));
    cronometro.marca(EtapaCaixa::Resposta);
    Aguardando();
    ExecutaBotaoAtualizar();
}

RegistroProducao TThreadLeitura::montaRegistro(const QString& mensagem, int idLinha) const {
    bool numero = false;
    // The pre-label id is filled from a text that reads wholly as a number: " 000123 " gives 123,
    // while "12A" leaves the column unset, as does error E0004 even with a readable number.
    const double numeroPreEtiqueta = FNumeroCaixa.trimmed().toDouble(&numero);
    const bool temPreEtiqueta =
        !FNumeroCaixa.isEmpty() && numero && vERRO != textoErro(Erro::E0004);
    RegistroProducao r;
    r.idLinha = idLinha;
    r.stringPlc = textoDoRegistro(FRetorno);
    r.mensagem = textoDoRegistro(mensagem);
    if (!numero_op.isEmpty())
        r.idTabelaPcp = numero_op.toDouble();
    if (temPreEtiqueta)
        r.idPreEtiqueta = numeroPreEtiqueta;
    if (vIdLoteEntrada > 0)
        r.idLoteEntrada = vIdLoteEntrada;
    r.dataProducao = data_producao;
    return r;
}

double TThreadLeitura::gravaRegistro(const QString& mensagem, int idLinha) {
    RegistroProducao r = montaRegistro(mensagem, idLinha);
    try {
        return gravaRegistroProducao(r, consulta(QStringLiteral("Q_InsereProducao_Automatica")));
    } catch (const db::ConnectionLost&) {
        // Handed to bancoInacessivel through the rethrown exception's route in run. If the write
        // had taken id 812 when the link dropped, the pending record carries 812 too, and the
        // replay can be matched with a row that did get through.
        m_idEmGravacao = r.id; // the record may have gone through with this id
        throw;
    }
}

void TThreadLeitura::bancoInacessivel(const QString& mensagem) {
    const auto log = [this](const QString& t) {
        Monitoragem(t);
    };
    Monitoragem(QStringLiteral("ERRO: \"except on E : Exception do\"") + mensagem);
    erro(Erro::E9999);
    // Recorded as a box the station could not handle, on the line it is shown with; it keeps
    // the id a write in flight took, so that it is written once at most. Kept before the reply:
    // a station killed after answering still has the record.
    RegistroProducao registro = montaRegistro(mensagem, linhaDoRegistro());
    registro.id = m_idEmGravacao;
    // Used up here: a later record must not inherit the id of this one.
    m_idEmGravacao = 0;
    m_pendentes.adiciona(registro, log);
    respondeEsteira(EsteiraTorfresma::resposta500(vERRO, mensagem));
    esqueceCaixa();
    m_estacao->mostraProgresso(tr("Banco de dados inacessível - nova tentativa em instantes..."));

    // A stop request ends the loop with the records still in m_pendentes; run then makes the last
    // attempt and logs what remains.
    while (esperaNaQueda(mensagem)) {
        try {
            const int gravados =
                m_pendentes.grava(consulta(QStringLiteral("Q_InsereProducao_Pendente")), log);
            // The outage counts as over when this probe succeeds as well. While the server is away
            // it throws ConnectionLost, which leads to another pause.
            db::Query teste;
            teste.add(QStringLiteral("select 1 from dual"));
            teste.open();
            Monitoragem(tr("Banco de dados disponível novamente; %n registro(s) pendente(s) "
                           "gravado(s).",
                           nullptr, gravados));
            Aguardando();
            ExecutaBotaoAtualizar();
            return;
        } catch (const db::ConnectionLost&) {
            // Still away: try again after the next pause.
        }
    }
}

bool TThreadLeitura::esperaNaQueda(const QString& mensagem) {
    const auto parar = [this] {
        return pararPedido();
    };
    // The two conveyor kinds have a message queue to serve during the pause; for other lines the
    // pointer stays null and the thread just sleeps.
    FilaEsteira* fila = nullptr;
    if (vEsteira == QLatin1String("Torfresma"))
        fila = &m_estacao->vRetornossServerAutomatizacao;
    else if (vEsteira == QLatin1String("Aplipack"))
        fila = &m_estacao->vRetornossClientAutomatizacao;
    if (!fila)
        return m_esperaBanco.pausa(parar);
    // A conveyor does not wait for the server: a box kept for later would be answered after
    // the conveyor moved on, and the reply would pair with another box.
    const QDeadlineTimer prazo(m_esperaBanco.intervalo());
    MensagemEsteira recebida;
    // One deadline covers the whole pause, so a steady flow of messages cannot put off the next
    // attempt. With an interval of 5 s, messages at 1 s and 3 s are both answered and the pause
    // still ends at 5 s.
    while (fila->proxima(recebida, parar, prazo))
        respondeNaQueda(recebida, mensagem);
    // The queue wait ends in the same way for a deadline and for a stop; this tells the caller
    // which of the two it was.
    return !pararPedido();
}

void TThreadLeitura::respondeNaQueda(const MensagemEsteira& recebida, const QString& mensagem) {
    const MensagemEsteira caixa{aparaMensagem(recebida.texto), recebida.conexao};
    if (caixa.texto.isEmpty())
        return;
    if (caixa.texto == m_estacao->vControleValor) {
        mensagemRepetida(caixa); // answered before the outage: the same reply again
        return;
    }
    Monitoragem(QStringLiteral("Banco de dados inacessível; mensagem respondida sem processar: ") +
                caixa.texto);
    // Built from scratch rather than by montaRegistro, because the thread's fields still describe
    // the box the outage interrupted. Its order, pre-label and dates must not end up on this
    // message's record.
    RegistroProducao registro;
    registro.idLinha = linhaDoRegistro();
    registro.stringPlc = textoDoRegistro(caixa.texto);
    registro.mensagem = textoDoRegistro(textoErro(Erro::E9999) + QLatin1Char('-') + mensagem);
    m_pendentes.adiciona(registro, [this](const QString& t) { Monitoragem(t); });
    // The reply goes to the connection this message came on, not to the one in m_mensagemEsteira.
    // On an Aplipack line the message is recorded without a reply.
    if (vEsteira == QLatin1String("Torfresma"))
        m_estacao->respondeEsteira(caixa,
                                   EsteiraTorfresma::resposta500(textoErro(Erro::E9999), mensagem));
}

void TThreadLeitura::erroBanco(const QString& mensagem) {
    Monitoragem(QStringLiteral("ERRO: \"except on E : Exception do\"") + mensagem);
    erro(Erro::E9999);
    // The server refused this box's work (a lock wait, a constraint): the server is there, so
    // only this box is refused and the line goes on.
    registraRecusa(vERRO + QLatin1Char('-') + mensagem,
                   EsteiraTorfresma::resposta500(vERRO, mensagem));
    // Skipped when registraRecusa loses the connection, but bancoInacessivel then does the same.
    esqueceCaixa();
}

// Just a lost connection is turned into an outage here. Other exceptions from the refusal pass
// through to run's outer handler and end the thread.
void TThreadLeitura::recusaOuQueda(const std::function<void()>& recusa) {
    try {
        recusa();
    } catch (const db::ConnectionLost& e) {
        bancoInacessivel(e.message());
    }
}

// Both memories of the last box have to go together, the station's and the thread's; one left
// behind could still make the resent box look like a repeat.
void TThreadLeitura::esqueceCaixa() {
    m_estacao->vControleValor.clear();
    FStringAnterior.clear();
}

bool TThreadLeitura::mensagemVencida(const FilaEsteira& fila, const MensagemEsteira& recebida) {
    if (!fila.ultimaVencida())
        return false;
    const QString motivo = QStringLiteral("Mensagem da esteira esperou %1 ms; respondida sem "
                                          "processar (a resposta chegaria atrasada)")
                               .arg(fila.idadeDaUltima().count());
    // The cycle's fields take on the late message because montaRegistro reads FRetorno and
    // respondeEsteira reads m_mensagemEsteira. If recording it loses the connection,
    // bancoInacessivel finds them filled and can record and answer this message.
    FRetorno = aparaMensagem(recebida.texto);
    m_mensagemEsteira = {FRetorno, recebida.conexao};
    Monitoragem(QStringLiteral("Caixa recusada: ") + motivo);
    erro(Erro::E9999);
    registraRecusa(vERRO + QLatin1Char('-') + motivo, EsteiraTorfresma::resposta500(vERRO, motivo));
    // Cleared because the refusal is complete: with vERRO still set, run would record and answer
    // the same message a second time.
    vERRO.clear();
    FRetorno.clear();
    m_mensagemEsteira = {};
    return true;
}

int TThreadLeitura::linhaDoRegistro() const {
    return vLinhaProducao != 0
               ? vLinhaProducao
               : m_estacao->linhaAtual().value(QStringLiteral("ID_LINHA_PRODUCAO")).toInt();
}

// With error "X" and complement "Y", the record says "X - Y" and the reply "400: X". Unlike the
// 500 routes, this one does not call esqueceCaixa, so the box stays remembered after its refusal.
void TThreadLeitura::registraErro() {
    cronometro.marca(EtapaCaixa::Resolucao);
    registraRecusa(complementoErro.isEmpty() ? vERRO
                                             : vERRO + QStringLiteral(" - ") + complementoErro,
                   QStringLiteral("400: ") + vERRO);
}

void TThreadLeitura::caixaInvalida(const QString& motivo) {
    Monitoragem(QStringLiteral("Caixa recusada: ") + motivo);
    erro(Erro::E9999);
    // Recorded and answered as the general error with its reason, but only this box is
    // refused: one noisy text must not stop the line.
    registraRecusa(vERRO + QLatin1Char('-') + motivo, EsteiraTorfresma::resposta500(vERRO, motivo));
    esqueceCaixa();
}

// The record comes first because its id is printed on the label, and because a failed write must
// leave before the reply: the route that catches the exception sends its own, and the conveyor
// would otherwise get two for one message.
void TThreadLeitura::registraRecusa(const QString& mensagem, const QString& resposta) {
    const double id = gravaRegistro(mensagem, linhaDoRegistro());
    cronometro.marca(EtapaCaixa::Registro);
    if (vImprimiEtiquetaErro == 1)
        m_estacao->ImpressaoErro(1, idioma_padrao, QString::number(id, 'f', 0));
    cronometro.marca(EtapaCaixa::Etiqueta);
    respondeEsteira(resposta);
    cronometro.marca(EtapaCaixa::Resposta);
    Aguardando();
    ExecutaBotaoAtualizar();
}

void TThreadLeitura::registraExcecao(const QString& mensagem) {
    gravaRegistro(mensagem, vLinhaProducao);
}

// Where it closes a box, this comes after the box's record and reply, so the station does not
// announce itself free while work on the box is still open. Asuan lines have their own routine for
// it, as they do in Sincronizar.
void TThreadLeitura::Aguardando() {
    if (vEsteira == QLatin1String("Aplipack"))
        m_estacao->mostraProgresso(tr("ERP Disponível - Aguardando Retorno Server Aplipack..."));
    else if (vEsteira == QLatin1String("Asuan"))
        AguardandoAsuan();
    else
        m_estacao->mostraProgresso(tr("ERP Disponível - Aguardando..."));
}

void TThreadLeitura::Sincronizar() {
    if (vEsteira == QLatin1String("Aplipack"))
        m_estacao->mostraProgresso(tr("Executando Processo..."));
    else if (vEsteira == QLatin1String("Asuan"))
        SincronizarAsuan();
    else
        m_estacao->mostraProgresso(tr("Lendo Peso..."));
}

void TThreadLeitura::ExecutaBotaoAtualizar() {
    m_estacao->pedeAtualizacaoGrade();
}

// The queues answer for the message taken last, so this must be read before another is taken.
// Lines without a queue give a default time_point, which stands for no known arrival and not for a
// real time.
RelogioCaixa::time_point TThreadLeitura::chegadaDaCaixa() const {
    if (vEsteira == QLatin1String("Torfresma"))
        return m_estacao->vRetornossServerAutomatizacao.chegadaDaUltima();
    if (vEsteira == QLatin1String("Aplipack"))
        return m_estacao->vRetornossClientAutomatizacao.chegadaDaUltima();
    return {};
}

void TThreadLeitura::respondeEsteira(const QString& texto) {
    if (vEsteira == QLatin1String("Torfresma"))
        m_estacao->respondeEsteira(m_mensagemEsteira, texto);
}

void TThreadLeitura::mensagemRepetida(const MensagemEsteira& repetida) {
    Monitoragem(QStringLiteral("Mensagem repetida, não processada de novo: ") + repetida.texto);
    // A conveyor that lost its reply sends again: it gets the first reply, nothing registers.
    if (vEsteira == QLatin1String("Torfresma"))
        m_estacao->repeteRespostaEsteira(repetida);
}

void TThreadLeitura::DesconectarThread() {
    if (vEsteira == QLatin1String("Aplipack") || vEsteira == QLatin1String("Torfresma")) {
        m_estacao->fechaEsteiraDe(this);
    } else if (vEsteira == QLatin1String("Asuan")) {
        DesconectaPLC();
    } else {
        // Cleared before the devices close, so that a weighing in progress stops taking frames.
        // The flag is atomic because this may run on the UI thread while the reader thread is
        // weighing.
        pesagemAtiva = false;
        fechaPerifericos();
    }
}

// Run's clean-up calls this whether the loop was stopped or failed. The device pointer is tested
// because it stays null until the reader and scale have been set up.
void TThreadLeitura::fechaPerifericos() {
    if (vEsteira == QLatin1String("Aplipack") || vEsteira == QLatin1String("Torfresma"))
        m_estacao->fechaEsteiraDe(this);
    else if (vEsteira == QLatin1String("Asuan"))
        DesconectaPLC(); // a thread that ends by itself leaves no connection behind
    else if (m_dispositivos)
        m_dispositivos->fecha(); // this thread's own devices, closed on the UI thread
}

QString TThreadLeitura::CompletaZerosEsquerda(const QString& texto, int largura) {
    return completaZerosEsquerda(texto, largura);
}

} // namespace zenta
