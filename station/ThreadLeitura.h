#pragma once

#include "EstacaoProducao.h"
#include "QuedaBanco.h"
#include "peripherals/Balanca.h"
#include "peripherals/ParametrizacaoPeriferico.h"
#include "plc/ConfirmacaoDevida.h"
#include "station/caixa/TextosErro.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QHash>
#include <QSemaphore>
#include <QThread>
#include <QVariant>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <random>

namespace zenta {

class DispositivosLeitorBalanca;
class LigacaoOPC;
namespace db {
class Transaction;
}

// The station's worker: one cycle per box until it is asked to stop or a fault ends it. Built
// (not started) on the UI thread by the station; it ends, notifies the station
// (ExecutarDepoisThread) and is then deleted by it. It never touches a widget: everything it
// tells the window is queued through the station.
class TThreadLeitura : public QThread {
    Q_OBJECT
public:
    // Builds the thread for the station's current line and opens the line's links. Errors of
    // the set-up propagate; the station then stays stopped.
    explicit TThreadLeitura(EstacaoProducao* estacao);
    ~TThreadLeitura() override;

    // Asks the thread to stop and wakes it wherever it waits.
    void Terminate();
    bool Terminated() const { return isInterruptionRequested(); }
    void DesconectarThread();
    void LimparVariaveis();

    EstacaoProducao* estacao() const { return m_estacao; }

    // ---- fields of the cycle (read and written on the reader thread once it runs)
    QString vEsteira; // "Asuan", "Aplipack", "Torfresma" or anything else (reader and scale)
    QString vERRO;
    QString FRetorno;
    QString FStringAnterior;
    int vImprimiEtiquetaErro = 0;
    int vLinhaProducao = 0;
    QString numero_op;
    double vIdLoteEntrada = 0;
    QVariant data_producao;
    QVariant data_Validade;
    QVariant data_abate;
    double idioma_padrao = 0;
    double idioma = 0;
    QVariant utiliza_rendimento;
    std::atomic<bool> pesagemAtiva{false}; // also cleared by the UI thread on stop
    int vLimite = 0;                       // weighing time, ms
    bool layout_padrao = true;
    QString FCodigoProduto, FNumeroCaixa, FTemperatura, FTipoLinha, FPecas, FSequencialProduto;
    QString FPeso; // the weight part of the box string, grams
    double FPesoUN = 0, vPesoPadraoReal = 0, vIdProcesso = 0, vEmpresa = 0;
    // The current row of Q_LinhaProducao (the box's line).
    Registro linhaProducao;

    // ---- the box's identity, order and dates (pre-label and order steps)
    QString Operacao, v_origem, Origem; // the line's tipo_processo, and the origin derived
    double codigo_almoxarifado = 0;
    bool producao = false, reprocessa = false, reimpressao = false;
    double generica = 0;
    double parametro_lote = 0;
    QString operacao_lote, numero_lote;
    double tipo_movimento = 0;
    QVariant data_impressa;
    QDate p_data;
    QString sexo;
    bool utilizaControlePC = false;
    bool reclassifica = false;
    // Movement kinds of the box (registration): production, reprocessing, reclassification.
    QString v_especieMovimento, v_especieReprocessamento, v_especieReclassificacao;
    // The ORDEM_PRODUCAO parameter of Q_DetalhesProduto: the box's order (0 = none).
    double ordem_producao = 0;
    // The first row of Q_OrdemProducao (empty when it has none) and the row of
    // Q_DetalhesProduto (empty when the product has no details for the origin).
    Registro ordemProducao;
    Registro detalhesProduto;
    bool detalhesProdutoAberto = false;
    // The pre-label row read by the pre-label step (AMOSTRA, DATA_COLETA_AMOSTRA, ...).
    Registro preEtiqueta;
    // The company's parameters (Q_Parametros re-opened for vEmpresa) and the production date
    // the order search used.
    Registro parametrosEmpresa;
    QDate vDataProducaoBusca;

    // ---- weights, limits and tare (kg)
    double peso_minimo = 0, peso_maximo = 0, peca_minima = 0, peca_maxima = 0;
    double pesopadraoMinimo = 0, pesopadraoMaximo = 0;
    double p_tara = 0, p_pesoCarretilha = 0, p_pesoGancheira = 0;
    double peso_embalagem_externa = 0, tara_embalagem = 0, vUtilizaEmbalagemPlastica = 0;
    double peso_embalagem_agregado = 0, taraAgregada = 0, vTaraTotalRecipiente = 0;

    // ---- separation lot and sample of the box
    Registro destinoOP;           // the row of Q_DestinoOP (empty: no separation)
    Registro loteSeparacao;       // the current lot as Q_LoteSeparacao read it
    double vMediaPesoLiquido = 0; // average box of the lot
    double vPesoLote = 0;         // lot weight so far
    double vIdLoteSeparacao = 0;
    int vSequenciaEtiqueta = 0; // the box's sequence in its lot
    bool vLoteCheio = false;
    int vQtdAmostras = 0;             // samples already selected in the lot
    QList<int> vPosicoesAmostra;      // random sample positions of the current lot
    std::mt19937 vGeradorAleatorio;   // seeded when the thread starts
    double vLoteSemColetaAvisado = 0; // the lot whose refused middle boxes the log named
    // The lot step's transaction while its box goes on to registration: the box's place in
    // its lot and its stock entry commit together or not at all (RegistraCaixa takes it).
    std::unique_ptr<db::Transaction> transacaoLote;
    // Set by the registration step once the box is registered and its label requested.
    bool caixaRegistrada = false;
    // Said after vERRO in the cycle's error record (not in the conveyor's reply).
    QString complementoErro;
    // The stage times of the box in hand (the station keeps them: OrcamentoTempo).
    CronometroCaixa cronometro;

    // ---- reader and scale lines
    peripherals::TParametrizacaoPeriferico parametroPeriferico; // the default scale item
    peripherals::TBalanca objBalanca;
    double Peso_Gravar = 0; // last weight read, kg
    bool vHabilitado_UE = false;
    // One scale frame to a weight text (kg), while a weighing is active; empty otherwise.
    QString LeituraGenerica(const QString& vString);
    // The devices of the reader and the scale (UI thread); null on conveyor lines.
    DispositivosLeitorBalanca* dispositivos() const { return m_dispositivos.get(); }

    // ---- Asuan lines: the PLC link (GetValueAsuan.cpp)
    QString TagServer; // tag server, e.g. "modbus-tcp://10.0.0.5:502/1"
    QString TagIdent;  // data-ready item the PLC sets to 1 ("DTR")
    QString TagRead;   // base name of the 32 data items, TagRead[k]
    QString TagWrite;  // station-ready item ("DSR")
    int QtdeTagLeitura = 31;
    const std::shared_ptr<LigacaoOPC>& ligacaoOPC() const { return m_plc; }
    // Writes the text to the slot's item (Asuan lines only), once more on a new link when the
    // first write fails; false when neither went through.
    bool EscreveItemOPC(int slot, const QString& valor);
    // The box string the 32 data items' texts hold, one character code each. Zeros (or empty
    // texts) after the last character are the filler of a short string; anything else that is
    // not a character code makes the box invalid: `motivo` then says why, and the string keeps
    // every position, the bad ones shown as U+FFFD.
    struct CaixaAsuan {
        QString caixa;
        QString motivo; // empty for a valid box
    };
    static CaixaAsuan montaCaixaAsuan(const QStringList& valores, const QString& tagDados);

    // The box steps a to g, run in order while vERRO is empty; tests may replace them.
    using Passo = std::function<void(TThreadLeitura&)>;
    static QList<Passo>& passosDaCaixa();
    // The station's own steps in the cycle's order (what passosDaCaixa starts with): product,
    // pre-label, weight and pieces, details, checks, separation lot; registration follows.
    static QList<Passo> passosPadrao();
    // A text as a record column can hold it: cut to the column's size, and NUL characters
    // (which a conveyor may send, and PostgreSQL text cannot hold) shown as the replacement
    // character.
    static QString textoDoRegistro(const QString& texto);
    // Runs passosDaCaixa on FRetorno on the calling thread, each while vERRO is empty.
    void executaPassosDaCaixa();

    // ---- the box steps (each runs on the reader thread, only while vERRO is empty)
    void PassoProduto();       // product code
    void PassoPreEtiqueta();   // pre-label, line, company, SIF
    void PassoPesoPecas();     // weight and pieces of the box string
    void PassoDetalhes();      // operation, origin, storage location, CarregaDetalhesProduto
    void PassoConferencias();  // pieces, net and standard weight, remaining raw material
    void PassoLoteSeparacao(); // separation lot and sample
    // The destination samples its lots without a random draw: a box no rule selects is
    // refused (ERROR_0018), and the operator log says so once per lot.
    bool semColetaAleatoria() const;
    void recusaSemColetaAleatoria();
    // The lot part of PassoLoteSeparacao, inside its transaction and lock.
    void colocaNoLote(double sequencial);

    void CarregaDetalhesProduto(const QString& codigoProduto);
    void BuscaOrdemProducao(const QString& codigoProduto);
    void BuscaOrdemPrioridade();
    void DefineDatasProducao();
    void CalculaTara();
    // The production date for the order search: the server's date, or the day before when
    // the day of the company starts later than the transaction's time ("HH24:MI" texts).
    static QDate dataProducaoBusca(const QString& horaInicioDia, const QString& horaTransacao,
                                   const QDate& dataServidor);
    // The `per` random sample positions of a new lot of `caixas` boxes whose first box is a
    // sample (1) or not (0): each within the lot's width after the previous one.
    static QList<int> sorteiaPosicoesAmostra(int per, int caixas, int primeira,
                                             std::mt19937& gerador);

    // ---- helpers the steps use
    // The statement text of the window's query `nome` (CriaQuerys).
    QString consulta(const QString& nome) const { return m_consultas.value(nome); }
    void erro(Erro codigo) { vERRO = textoErro(codigo); }
    void Monitoragem(const QString& texto) const { m_estacao->Monitoragem(texto); }
    // Opens Q_LinhaProducao for `idLinha`; false (and linhaProducao empty) when no row.
    bool abreLinhaProducao(int idLinha);
    bool pararPedido() const { return isInterruptionRequested(); }

    // GetValue: the box string of the next box, or empty; sets vERRO on failure.
    QString GetValue();
    static QString CompletaZerosEsquerda(const QString& texto, int largura);

protected:
    void run() override; // Execute

private:
    void CriaQuerys();
    void LiberaQuerys();
    void VerificarPerifericos();
    QString GetValueAplipack();
    QString GetValueTorfresma();
    QString GetValueLeitorBalanca();
    void processaCaixa();
    void regravaPendentes();
    // Opens the journal of records waiting for the database and writes those an earlier run
    // left there, saying how many.
    void abreDiarioPendentes();
    double gravaRegistro(const QString& mensagem, int idLinha);
    RegistroProducao montaRegistro(const QString& mensagem, int idLinha) const;
    // The database went away in the middle of a box: the box gets its "500" reply and its
    // record waits; the thread then waits for the server, writes what waited and carries on.
    void bancoInacessivel(const QString& mensagem);
    // Waits one interval for the server; on a conveyor line every message that arrives
    // meanwhile is answered "500" at once and its record waits too. False when asked to stop.
    bool esperaNaQueda(const QString& mensagem);
    void respondeNaQueda(const MensagemEsteira& recebida, const QString& mensagem);
    // A database fault other than a lost connection: only this box is refused.
    void erroBanco(const QString& mensagem);
    // Runs a refusal; a connection lost while recording it takes the outage route.
    void recusaOuQueda(const std::function<void()>& recusa);
    // A box answered "500" was not taken: sent again, it is processed anew.
    void esqueceCaixa();
    // The message just taken from `fila` waited too long: answered "500" and recorded, not
    // processed. False when it is fresh.
    bool mensagemVencida(const FilaEsteira& fila, const MensagemEsteira& recebida);
    int linhaDoRegistro() const; // the box's line, or the station's while it is not known
    void registraErro();
    // A box text with a field that is no number: recorded on the box's line as the general
    // error with `motivo`, answered "500", and the cycle goes on.
    void caixaInvalida(const QString& motivo);
    // The error record `mensagem`, the error label when the line prints one, the reply.
    void registraRecusa(const QString& mensagem, const QString& resposta);
    void registraExcecao(const QString& mensagem);
    void Aguardando();
    void Sincronizar();
    void ExecutaBotaoAtualizar();
    // When the box in hand reached the station, where its link says (conveyor queues).
    RelogioCaixa::time_point chegadaDaCaixa() const;
    // Torfresma: a reply on the connection of the message in hand; other lines get none.
    void respondeEsteira(const QString& texto);
    // A conveyor message not processed because it repeats the last one.
    void mensagemRepetida(const MensagemEsteira& repetida);
    void fechaPerifericos();
    void VerificarLeitorBalanca();
    void CriaListaBalanca();
    QObject* ObterBalancaLista(int Index) const;
    // False, after a warning, when the device did not open.
    bool SetarConfiguracaoBalanca();
    void SetarConfiguracaoBalancaGenerica();
    bool SetarConfiguracaoLeitor();
    void PreparaPLC();
    void ConectaServidorOPC(const QString& servidor);
    void AdicionaItemOPC(const QString& nome, int slot);
    void falhaPreparacaoPLC(Erro codigo, bool registra);
    QString GetValueAsuan();
    QString leCaixaAsuan();
    QString leDadosAsuan();
    // Logs the lines of a data read, unless `lida` repeats the box string the wait last read.
    void registraLeitura(const QStringList& linhas, const QString& lida);
    void AguardandoAsuan();
    void SincronizarAsuan();
    // Writes what the handshake still owes the PLC, in order; false when the link refused.
    bool confirmaHandshake();
    // A failed exchange with the PLC: logged once per distinct failure; the first of an
    // outage is recorded (`codigo` and the failure) and shown.
    void falhaLigacaoPLC(Erro codigo, const QString& falha);
    void ligacaoPLCRestabelecida();
    // Before its first write, a thread waits until the thread it replaces released its link,
    // and takes over what that one still owed the PLC.
    void esperaLigacaoAnterior();
    // While the station waits, its ready item is read back now and then and written 1 again
    // when found at 0 (a PLC restarted, or another writer).
    void mantemPronto();
    // Before raising ready after a box: found at 1 although this station wrote 0, another
    // writer (a second station on the same PLC) is said in the log.
    void verificaOutroEscritor();
    // At start, the items are read once: an address the PLC refuses stops the station.
    bool verificaEnderecosPLC();
    // The PLC refused `tag` with exception `excecao`: 1 to 3 (a tag the PLC does not have, a
    // function or value it does not take) is a configuration fault: recorded, shown, and the
    // station stops. True when it was one.
    bool falhaConfiguracaoPLC(Erro codigo, const QString& tag, int excecao);
    // The PLC shows again the box just taken, or the box a replaced thread or process owed:
    // confirmed taken, never registered again.
    void confirmaRepetida(const QString& caixa, bool registra);
    void guardaConfirmacaoDevida();
    void DesconectaPLC();
    // Sleeps until `tempo` passes or the thread is asked to stop; true when asked to stop.
    bool esperaParada(std::chrono::milliseconds tempo);

    EstacaoProducao* m_estacao;
    QHash<QString, QString> m_consultas;
    Registro m_balancaPadrao; // the row of Q_Balanca
    bool m_listaBalancaCriada = false;
    std::unique_ptr<DispositivosLeitorBalanca> m_dispositivos;
    MensagemEsteira m_mensagemEsteira; // the conveyor message of the cycle
    RegistrosPendentes m_pendentes;
    QString m_identidadeBanco;             // the database the journal's records are kept for
    QString m_chaveAntigaBanco;            // the same database as earlier versions keyed it
    QDeadlineTimer m_proximaRegravacao{0}; // when records left in memory are tried again
    EsperaBanco m_esperaBanco;
    double m_idEmGravacao = 0; // id of the record being written, until it is written
    std::shared_ptr<LigacaoOPC> m_plc;
    std::shared_ptr<LigacaoOPC> m_plcAnterior;    // the replaced thread's, until it is released
    std::chrono::milliseconds m_intervaloPLC{20}; // between two polls of the data-ready item
    bool m_plcFalhou = false;                     // the link is lost: recorded, being retried
    int m_falhasDados = 0; // data reads of the box shown that failed in a row
    // The handshake writes not yet confirmed by the PLC, in the order they are owed: box taken
    // (station-ready 0, data-ready 0), then station ready (1).
    struct HandshakeDevido {
        bool prontoZero = false;
        bool dadosZero = false;
        bool pronto = false;
        bool algum() const { return prontoZero || dadosZero || pronto; }
    } m_devido;
    // The box a replaced thread or process registered and the PLC may still show: taken
    // again without registering (kept in m_diarioPLC until the PLC moves on).
    QString m_confirmacaoDevida;
    std::unique_ptr<ConfirmacaoDevida> m_diarioPLC; // opened by the reader thread
    bool m_devidaGuardada = false;
    bool m_anteriorRegistrada = false; // FStringAnterior was registered (not refused)
    bool m_prontoBaixado = false;      // the box-taken "0" went through: ready is 0 at the PLC
    bool m_outroEscritorAvisado = false;
    bool m_enderecosVerificados = false;
    quint64 m_possePronto = 0; // this thread's claim on the ready item (PosseDoPronto)
    std::chrono::steady_clock::time_point m_proximaLeituraPronto{};
    std::chrono::steady_clock::time_point m_inicioLeituraPLC{}; // of the current poll
    // What the log already shows of the current wait for a box (GetValueAsuan).
    struct EsperaAsuan {
        bool emCurso = false;
        std::optional<QString> dtr; // the data-ready value logged last
        QString falha;              // the read failure logged last
        QString lida;               // the box string a data read logged last
    } m_esperaAsuan;
    // Released by Terminate and never taken for good: once stopped, every wait ends at once.
    // A semaphore, not a condition variable, because the PLC wait sleeps fifty times a
    // second and a condition variable's mutex costs a further system call at every wake.
    QSemaphore m_parada;
};

} // namespace zenta
