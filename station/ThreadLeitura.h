#pragma once

#include "EstacaoProducao.h"
#include "TextosErro.h"
#include "peripherals/Balanca.h"
#include "peripherals/ParametrizacaoPeriferico.h"

#include <QHash>
#include <QThread>
#include <QVariant>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>

namespace zenta {

class DispositivosLeitorBalanca;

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

    // ---- box context of the resolution, weight and lot steps, read by the registration
    // The current row of Q_DetalhesProduto (product and order item of the box).
    Registro detalhesProduto;
    QString Operacao, Origem, v_origem, operacao_lote;
    QVariant codigo_almoxarifado, parametro_lote, numero_lote, data_impressa, p_data;
    int generica = 0;
    bool reprocessa = false, reclassifica = false, reimpressao = false, utilizaControlePC = false;
    double p_tara = 0, tara_embalagem = 0, peso_embalagem_externa = 0, taraAgregada = 0;
    double p_pesoCarretilha = 0, p_pesoGancheira = 0, peso_embalagem_agregado = 0;
    double peso_minimo = 0, peso_maximo = 0;
    QString v_especieMovimento, v_especieReprocessamento, v_especieReclassificacao;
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

    // The box steps a to g, run in order while vERRO is empty. The steps of later stages of
    // the station are added here as they are built.
    using Passo = std::function<void(TThreadLeitura&)>;
    static QList<Passo>& passosDaCaixa();
    // The station's own steps, in cycle order (tests put them back after replacing some).
    static QList<Passo> passosPadrao();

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

    EstacaoProducao* m_estacao;
    QHash<QString, QString> m_consultas;
    Registro m_balancaPadrao; // the row of Q_Balanca
    bool m_listaBalancaCriada = false;
    std::unique_ptr<DispositivosLeitorBalanca> m_dispositivos;
};

} // namespace zenta
