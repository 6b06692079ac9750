#pragma once

// The label request (TEtiqueta) and the slaughter lot it carries, with the window elements a
// request may refer to. The label thread reaches those elements only on the window thread.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace zenta::labels {

// ---- window elements a request may refer to (absent = null: the work tied to it is skipped)

class BarraProgressoEtiqueta {
public:
    virtual ~BarraProgressoEtiqueta() = default;
    virtual void setMaximo(int maximo) = 0;
    virtual void setPosicao(int posicao) = 0;
    virtual int posicao() const = 0;
};

class BarraStatusEtiqueta {
public:
    virtual ~BarraStatusEtiqueta() = default;
    virtual void limpaPaineis() = 0;
    virtual void setTextoSimples(const QString& texto) = 0;
};

// A query of the window: closed and reopened after each label, read row by row.
class ConsultaJanela {
public:
    virtual ~ConsultaJanela() = default;
    virtual void close() = 0;
    virtual void open() = 0;
    virtual bool aberta() const = 0;
    virtual bool vazia() const = 0;
    virtual void primeiro() = 0;
    virtual bool proximo() = 0; // false after the last row
    virtual QVariant valor(const QString& campo) const = 0;
    virtual bool localiza(const QString& campo, const QVariant& valor) = 0;
};

class PainelJanela {
public:
    virtual ~PainelJanela() = default;
    virtual void setVisivel(bool visivel) = 0;
    virtual void repinta() = 0;
};

// What the label thread asks of the window: run a step on the window thread and wait for it,
// and show a message there (ExibirMensagemPadrao). Without a window (null) steps run on the
// label thread and messages only go to the log.
class JanelaEtiqueta {
public:
    virtual ~JanelaEtiqueta() = default;
    virtual void naJanela(const std::function<void()>& passo) = 0;
    virtual void ExibirMensagemPadrao(const QString& mensagem, int tamanhoFonte, bool tocarSom) = 0;
};

// The piece count of one slaughter lot in a box.
class TLoteAbate {
public:
    QVariant idLoteAbate;
    QVariant quantidadePeca;
};

// One box label request. Copied by value into the label thread; element references are
// borrowed from the caller, who keeps them alive until the run has ended.
struct TEtiqueta {
    BarraProgressoEtiqueta* BarraProgressao = nullptr;
    BarraStatusEtiqueta* BarraStatus = nullptr;
    ConsultaJanela* Q_Rastreabilidade = nullptr;
    ConsultaJanela* Q_Resumo = nullptr;
    ConsultaJanela* Q_BuscaPallet = nullptr;
    ConsultaJanela* Q_SaldoProducao = nullptr;
    int iteracaoEtiquetas = 0;
    bool geraLoteEntrada = false;
    bool geraProducaoAutomatica = false;
    bool validaTesteira = false;
    bool seta2ViaImpressa = false;
    QVariant idMotivoSegundaVia;
    bool validaPcPrdRastreabilidade = false;
    bool atualizaPrateleira = false;
    bool usaSpoolImpressora = false;
    bool imprimeTesteira = false;
    bool utilizaRendimento = false;
    bool OrdemProducaoGenerica = false;
    bool retornoValidacaoTesteira = false;
    int qtdEtiquetas = 0;
    bool validaQtdMinima = false;
    int qtdPcMinima = 0;
    bool validaQtdMaxima = false;
    int qtdPcMaxima = 0;
    bool validaPesoMinimoMaximo = false;
    double pesoMinimo = 0;
    double pesoMaximo = 0;
    bool ImprimePallet = false;
    double PreEtiquetaID = 0;
    double PreEtiquetaQtdePecas = 0;
    QString PreEtiquetasLeitura;
    QVariant idLoteEntradaGerado;
    QString origemProcessoLinha;
    QString operacaoProcessoTela;
    double sequencialProduto = 0;
    QString codigoProduto;
    QString unidadeMedidaProduto;
    QString tipoPrateleira;
    QString portaImpressora;
    int qtdPC = 0;
    bool validaTara = false;
    double tara = 0;
    double taraEmbalagem = 0;
    double taraCaixa = 0;
    bool validaPeso = false;
    double pesoLiquido = 0;
    double pesoBruto = 0;
    QDateTime dataProducao;
    QDateTime dataImpressa;
    bool validarDataValidade = false;
    QDateTime dataValidade;
    QVariant dataAbate;
    QVariant dataCongelamento;
    QVariant sexo;
    int producao = 0;
    int reimpressao = 0;
    int reprocessamento = 0;
    int reclassificacao = 0;
    double tipoMovimento = 0;
    QString especieMovimento;
    QString numeroCaixa;
    QString codigoSif;
    double numeroLote = 0;
    double idParametroLote = 0;
    QVariant idLocalProducao;
    QVariant tipoEmbalagem;
    QVariant idOrdemVenda;
    QVariant idTabelaPcp;
    QVariant idItemTabelaPcp;
    QVariant idLoteAnteriorRep;
    QString cracha;
    QVariant idCarcacaPesagem;
    QVariant idLoteEntrada;
    int banda = 0;
    double idLinhaProducao = 0;
    QVariant codigoEmpresa;
    bool validaIdiomaProduto = false;
    QVariant idIdioma;
    double idLayoutImpressao = 0;
    double idLayoutImpressaoSecundaria = 0;
    bool imprimeCodigoFabricaCodBar = false;
    QString codigoFabricaCodBar;
    QString sqlFixaImpressao;
    QVariant codigoCliente;
    QVariant codigoProdutoSimilar;
    QVariant sequencialProdutoSimilar;
    QVariant idPallet;
    QVariant idGancheira;
    short atualizaLoteAbate = 0;
    QString nomeTerminal;
    // Shared so that copies of the request see one list; the thread empties it once used.
    std::shared_ptr<QList<TLoteAbate>> listaLoteAbate;
    double pesoPadraoReal = 0;
    bool utilizaProcessoProducao = false;
    double idProcesso = 0;
    QString agruparProcesso;
    PainelJanela* pnlConfirmaPesagem = nullptr;
    QObject* TimerConfirmaPesagem = nullptr;
    double qtdeVara = 0;
    double idRecipienteIndustrial = 0;
    double taraTotalVara = 0;
    double pesoRecipiente = 0;
    ConsultaJanela* Q_EtiquetaInterna = nullptr;
    QString rastreabilidade;
    ConsultaJanela* Q_ParametrosAdicionais = nullptr;
    bool etiquetaInterna = false;
    bool atualizarQuantidadeEtiquetasInternasImpressas = false;
    QString dataBaseName;
    bool setaImpressaoClassificacaoFinalRastreabilidade = false;
    QString codigoBarrasEtiquetaInterna;
    QVariant idRecepcaoOrigem;
    QVariant idRastreioOrigem;
    bool etiquetaRetornoMateriaPrima = false;
    double pesoRetornoMateriaPrima = 0;
    double qtdeEtiquetaRetorno = 0;
    // Runs on the label thread right before a label's bytes leave (the requester records
    // "sent, not confirmed" there); when it throws the label is not sent.
    std::function<void()> antesDeEnviar;
};

} // namespace zenta::labels
