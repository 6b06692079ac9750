#pragma once

#include "EstacaoProducao.h"
#include "TextosErro.h"
#include "peripherals/Balanca.h"
#include "peripherals/ParametrizacaoPeriferico.h"

#include <QHash>
#include <QThread>
#include <QVariant>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace zenta {

class DispositivosLeitorBalanca;
class LigacaoOPC;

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
    double FPeso = 0, FPesoUN = 0, vPesoPadraoReal = 0, vIdProcesso = 0, vEmpresa = 0;
    // The current row of Q_LinhaProducao (the box's line).
    Registro linhaProducao;
    // Set by the registration step once the box is registered and its label requested.
    bool caixaRegistrada = false;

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
    // Writes the text to the slot's item once (Asuan lines only; any thread).
    void EscreveItemOPC(int slot, const QString& valor);
    // Appends the character whose code a data item's text holds; an empty text and 0 (the
    // filler of the registers a short box string leaves unused) append nothing. False when the
    // text is not a character code.
    static bool acrescentaCaractere(QString& caixa, const QString& valor);

    // The box steps a to g, run in order while vERRO is empty. The steps of later stages of
    // the station are added here as they are built.
    using Passo = std::function<void(TThreadLeitura&)>;
    static QList<Passo>& passosDaCaixa();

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
    double gravaRegistro(const QString& mensagem, int idLinha);
    void registraErro();
    void registraExcecao(const QString& mensagem);
    void Aguardando();
    void Sincronizar();
    void ExecutaBotaoAtualizar();
    void fechaPerifericos();
    void VerificarLeitorBalanca();
    void CriaListaBalanca();
    QObject* ObterBalancaLista(int Index) const;
    void SetarConfiguracaoBalanca();
    void SetarConfiguracaoBalancaGenerica();
    void SetarConfiguracaoLeitor();
    void PreparaPLC();
    void ConectaServidorOPC(const QString& servidor);
    void AdicionaItemOPC(const QString& nome, int slot);
    void falhaPreparacaoPLC(Erro codigo, bool registra);
    QString GetValueAsuan();
    QString leCaixaAsuan();
    void AguardandoAsuan();
    void SincronizarAsuan();
    void DesconectaPLC();
    // Sleeps until `tempo` passes or the thread is asked to stop; true when asked to stop.
    bool esperaParada(std::chrono::milliseconds tempo);

    EstacaoProducao* m_estacao;
    QHash<QString, QString> m_consultas;
    Registro m_balancaPadrao; // the row of Q_Balanca
    bool m_listaBalancaCriada = false;
    std::unique_ptr<DispositivosLeitorBalanca> m_dispositivos;
    std::shared_ptr<LigacaoOPC> m_plc;
    std::chrono::milliseconds m_intervaloPLC{20}; // between two polls of the data-ready item
    bool m_plcFalhou = false;                     // the last poll of the data-ready item failed
    std::mutex m_mutexParada;
    std::condition_variable m_parada; // signalled by Terminate
};

} // namespace zenta
