#pragma once

#include "EstacaoProducao.h"
#include "QuedaBanco.h"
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
    RegistroProducao montaRegistro(const QString& mensagem, int idLinha) const;
    // The database went away in the middle of a box: the box gets its "500" reply and its
    // record waits; the thread then waits for the server, writes what waited and carries on.
    void bancoInacessivel(const QString& mensagem);
    int linhaDoRegistro() const; // the box's line, or the station's while it is not known
    void registraErro();
    void registraExcecao(const QString& mensagem);
    void Aguardando();
    void Sincronizar();
    void ExecutaBotaoAtualizar();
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

    EstacaoProducao* m_estacao;
    QHash<QString, QString> m_consultas;
    Registro m_balancaPadrao; // the row of Q_Balanca
    bool m_listaBalancaCriada = false;
    std::unique_ptr<DispositivosLeitorBalanca> m_dispositivos;
    MensagemEsteira m_mensagemEsteira; // the conveyor message of the cycle
    RegistrosPendentes m_pendentes;
    EsperaBanco m_esperaBanco;
    double m_idEmGravacao = 0; // id of the record being written, until it is written
};

} // namespace zenta
