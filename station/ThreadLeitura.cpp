#include "ThreadLeitura.h"

#include "RegistroCaixa.h"
#include "StringCaixa.h"

#include "LeitorBalanca.h"
#include "db/Database.h"
#include "db/Query.h"
#include "plugin/ErrorHandler.h"

#include <QCoreApplication>
#include <QDateTime>

namespace zenta {

namespace {

// The longest text a record column takes.
constexpr qsizetype kMaxTextoRegistro = 4000;

QVariant nuloNumerico() {
    return QVariant(QMetaType::fromType<double>());
}

// A text as a record column can hold it: cut to the column's size, and NUL characters (which a
// conveyor may send, and PostgreSQL text cannot hold) shown as the replacement character.
QString textoDoRegistro(const QString& texto) {
    QString t = texto.left(kMaxTextoRegistro);
    t.replace(QChar(0), QChar(QChar::ReplacementCharacter));
    return t;
}

} // namespace

QList<TThreadLeitura::Passo> TThreadLeitura::passosPadrao() {
    return {&TThreadLeitura::PassoProduto,
            &TThreadLeitura::PassoPreEtiqueta,
            &TThreadLeitura::PassoPesoPecas,
            &TThreadLeitura::PassoDetalhes,
            &TThreadLeitura::PassoConferencias,
            &TThreadLeitura::PassoLoteSeparacao,
            RegistraCaixa};
}

QList<TThreadLeitura::Passo>& TThreadLeitura::passosDaCaixa() {
    static QList<Passo> passos = passosPadrao();
    return passos;
}

void TThreadLeitura::executaPassosDaCaixa() {
    for (const Passo& passo : passosDaCaixa()) {
        if (!vERRO.isEmpty())
            return;
        passo(*this);
    }
}

TThreadLeitura::TThreadLeitura(EstacaoProducao* estacao) : m_estacao(estacao) {
    const Registro linha = estacao->linhaAtual();
    vEsteira = linha.value(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT")).toString();
    vImprimiEtiquetaErro = linha.value(QStringLiteral("IMPRIME_ETIQUETA_ERRO")).toInt();
    Q_EMIT estacao->logLimpo();
    CriaQuerys();
    if (vEsteira != QLatin1String("Asuan")) {
        VerificarPerifericos();
    } else {
        // The PLC link of an Asuan line is not available in this build: the station stays
        // stopped and says why.
        estacao->vErroThread = true;
        Q_EMIT estacao->advertencia(
            tr("A comunicação com o CLP (Asuan) não está disponível nesta estação."));
    }
}

TThreadLeitura::~TThreadLeitura() {
    Terminate();
    wait();
}

void TThreadLeitura::Terminate() {
    requestInterruption();
    m_estacao->acordaCampos();
}

void TThreadLeitura::CriaQuerys() {
    for (const char* nome : {"Q_LinhaProducao",
                             "Q_Aux",
                             "Q_InsereProducao_Automatica",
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
    // The rows of the previous box's queries never serve this one.
    ordem_producao = 0;
    ordemProducao.clear();
    detalhesProduto.clear();
    detalhesProdutoAberto = false;
    preEtiqueta.clear();
    destinoOP.clear();
    loteSeparacao.clear();
    m_estacao->vRetornoComPortLeitor.clear();
    m_estacao->vRetornoComPortBalanca.clear();
}

bool TThreadLeitura::abreLinhaProducao(int idLinha) {
    db::Query q;
    q.add(consulta(QStringLiteral("Q_LinhaProducao")));
    q.bind(QStringLiteral("id_linha_producao"), idLinha);
    q.open();
    linhaProducao = q.eof() ? Registro() : q.row();
    return !q.eof();
}

void TThreadLeitura::run() {
    try {
        try {
            Aguardando();
            FStringAnterior.clear();
            vGeradorAleatorio.seed(
                static_cast<std::mt19937::result_type>(QDateTime::currentMSecsSinceEpoch()));
            const bool guardaAnterior =
                vEsteira == QLatin1String("Asuan") || vEsteira == QLatin1String("Torfresma");
            while (!Terminated()) {
                LimparVariaveis();
                FRetorno = GetValue();
                if (!FRetorno.isEmpty()) {
                    Monitoragem(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") + FRetorno);
                    Sincronizar();
                    if (guardaAnterior)
                        FStringAnterior = FRetorno;
                    processaCaixa();
                }
                if (!vERRO.isEmpty()) {
                    if (guardaAnterior)
                        FStringAnterior = FRetorno;
                    registraErro();
                }
            }
        } catch (...) {
            const QString mensagem = exceptionMessage(std::current_exception());
            Monitoragem(QStringLiteral("ERRO: \"except on E : Exception do\"") + mensagem);
            erro(Erro::E9999);
            if (vEsteira == QLatin1String("Torfresma"))
                m_estacao->respondeEsteira(QStringLiteral("500: ") + vERRO + QLatin1Char('-') +
                                           mensagem);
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
    Monitoragem(QStringLiteral("Finally do execute \"LiberaQuerys\""));
    LiberaQuerys();
    Monitoragem(QStringLiteral("Finally do execute \"Terminate\""));
    requestInterruption();
    db::ConnectionRegistry::closeThreadConnection();
}

void TThreadLeitura::processaCaixa() {
    executaPassosDaCaixa();
    // A box that no step registered is not answered as a success: it is recorded as a fault.
    if (vERRO.isEmpty() && !caixaRegistrada)
        erro(Erro::E9999);
    if (!vERRO.isEmpty())
        return;
    if (vEsteira == QLatin1String("Torfresma"))
        m_estacao->respondeEsteira(QStringLiteral("200: Transação OK"));
    Aguardando();
    ExecutaBotaoAtualizar();
}

double TThreadLeitura::gravaRegistro(const QString& mensagem, int idLinha) {
    db::Query aux;
    aux.add(QStringLiteral(
        " select zenta_pcp.sq_producao_automatica.nextval id_producao_automatica from dual"));
    aux.open();
    const double id = aux.value(QStringLiteral("id_producao_automatica")).toDouble();

    bool numero = false;
    const double preEtiqueta = FNumeroCaixa.trimmed().toDouble(&numero);
    const bool temPreEtiqueta =
        !FNumeroCaixa.isEmpty() && numero && vERRO != textoErro(Erro::E0004);

    db::Query q;
    q.add(consulta(QStringLiteral("Q_InsereProducao_Automatica")));
    q.bind(QStringLiteral("id_producao_automatica"), id);
    q.bind(QStringLiteral("id_linha_producao"), idLinha);
    q.bind(QStringLiteral("string_plc"), textoDoRegistro(FRetorno));
    q.bind(QStringLiteral("id_tabela_pcp"),
           numero_op.isEmpty() ? nuloNumerico() : QVariant(numero_op.toDouble()));
    q.bind(QStringLiteral("mensagem_erro"), textoDoRegistro(mensagem));
    q.bind(QStringLiteral("id_pre_etiqueta"),
           temPreEtiqueta ? QVariant(preEtiqueta) : nuloNumerico());
    q.bind(QStringLiteral("id_lote_entrada"),
           vIdLoteEntrada > 0 ? QVariant(vIdLoteEntrada) : nuloNumerico());
    q.bind(QStringLiteral("data_producao"),
           data_producao.isNull() ? QVariant(QMetaType::fromType<QDateTime>()) : data_producao);
    q.exec();
    return id;
}

void TThreadLeitura::registraErro() {
    const int linha =
        vLinhaProducao != 0
            ? vLinhaProducao
            : m_estacao->linhaAtual().value(QStringLiteral("ID_LINHA_PRODUCAO")).toInt();
    const double id = gravaRegistro(vERRO, linha);
    if (vImprimiEtiquetaErro == 1)
        m_estacao->ImpressaoErro(1, idioma_padrao, QString::number(id, 'f', 0));
    if (vEsteira == QLatin1String("Torfresma"))
        m_estacao->respondeEsteira(QStringLiteral("400: ") + vERRO);
    Aguardando();
    ExecutaBotaoAtualizar();
}

void TThreadLeitura::registraExcecao(const QString& mensagem) {
    gravaRegistro(mensagem, vLinhaProducao);
}

void TThreadLeitura::Aguardando() {
    if (vEsteira == QLatin1String("Aplipack"))
        m_estacao->mostraProgresso(tr("ERP Disponível - Aguardando Retorno Server Aplipack..."));
    else if (vEsteira == QLatin1String("Asuan"))
        m_estacao->mostraProgresso(tr("ERP Disponível - Aguardando Retorno..."));
    else
        m_estacao->mostraProgresso(tr("ERP Disponível - Aguardando..."));
}

void TThreadLeitura::Sincronizar() {
    if (vEsteira == QLatin1String("Aplipack"))
        m_estacao->mostraProgresso(tr("Executando Processo..."));
    else if (vEsteira == QLatin1String("Asuan"))
        m_estacao->mostraProgresso(tr("Processando Retorno..."));
    else
        m_estacao->mostraProgresso(tr("Lendo Peso..."));
}

void TThreadLeitura::ExecutaBotaoAtualizar() {
    m_estacao->pedeAtualizacaoGrade();
}

void TThreadLeitura::DesconectarThread() {
    if (vEsteira == QLatin1String("Aplipack") || vEsteira == QLatin1String("Torfresma")) {
        m_estacao->fechaEsteiraDe(this);
    } else if (vEsteira != QLatin1String("Asuan")) {
        pesagemAtiva = false;
        fechaPerifericos();
    }
}

void TThreadLeitura::fechaPerifericos() {
    if (vEsteira == QLatin1String("Aplipack") || vEsteira == QLatin1String("Torfresma"))
        m_estacao->fechaEsteiraDe(this);
    else if (m_dispositivos)
        m_dispositivos->fecha(); // this thread's own devices, closed on the UI thread
}

QString TThreadLeitura::CompletaZerosEsquerda(const QString& texto, int largura) {
    return completaZerosEsquerda(texto, largura);
}

} // namespace zenta
