// Box step: operation, origin and storage location of the box, then its production order
// and product details (order resolution, limits, dates, expiry, tare, piece control).

#include "PassosCaixa.h"
#include "db/DbError.h"
#include "plugin/RotinasBanco.h"
#include "station/ThreadLeitura.h"

namespace zenta {

using caixa::nulo;
using caixa::numero;
using caixa::texto;

namespace {

// The process the window has selected for the line (the first of Q_Processo).
Registro processoSelecionado(const EstacaoProducao& estacao) {
    return estacao.processos().value(0);
}

QString origemDoProcesso(const QString& tipoProcesso, const QString& atual) {
    static const QHash<QString, QString> origens{{QStringLiteral("D"), QStringLiteral("P")},
                                                 {QStringLiteral("E"), QStringLiteral("E")},
                                                 {QStringLiteral("M"), QStringLiteral("M")},
                                                 {QStringLiteral("I"), QStringLiteral("I")},
                                                 {QStringLiteral("T"), QStringLiteral("T")}};
    return origens.value(tipoProcesso, atual);
}

// The expiry date the product details give: the label date (or, when the product counts
// from slaughter, the slaughter date) plus the days of validity; null when either is
// missing. The engines share no date arithmetic, so it is worked out here.
QVariant validadeDosDetalhes(const Registro& d) {
    const QString sobre = texto(d, "CALCULA_VALIDADE_SOBRE");
    const QVariant base = sobre.isEmpty() || sobre == QLatin1String("E")
                              ? d.value(QStringLiteral("DATA_ETIQUETA"))
                              : d.value(QStringLiteral("DATA_ABATE"));
    if (base.isNull() || nulo(d, "DIAS_VALIDADE"))
        return {};
    return QVariant(
        caixa::dia(base).addDays(static_cast<qint64>(std::floor(numero(d, "DIAS_VALIDADE")))));
}

// Whether the order holds a closed item of the product: the order search only lists orders
// with an open one, so between the two statements it has just been closed.
bool itemConcluidoNaOrdem(double idTabela, const QString& codigoProduto) {
    db::Query q;
    q.add(QStringLiteral("select /*PRG #8214*/ count(*) from zenta_pcp.item_tabela_pcp i "
                         "join zenta_ven.produto p on p.sequencial_produto = i.sequencial_produto "
                         "where i.id_tabela_pcp = :id_tabela_pcp and p.codigo_produto = "
                         ":codigo_produto and i.situacao = 'C'"));
    q.bind(QStringLiteral("id_tabela_pcp"), idTabela);
    q.bind(QStringLiteral("codigo_produto"), caixa::numeroDaCaixa(codigoProduto, "produto"));
    q.open();
    return q.value(0).toInt() > 0;
}

} // namespace

QDate TThreadLeitura::dataProducaoBusca(const QString& horaInicioDia, const QString& horaTransacao,
                                        const QDate& dataServidor) {
    if (!horaInicioDia.isEmpty() && horaTransacao < horaInicioDia)
        return dataServidor.addDays(-1);
    return dataServidor;
}

void TThreadLeitura::PassoDetalhes() {
    // A box the cycle left between its lot and its registration had no place in the lot.
    transacaoLote.reset();
    Operacao = texto(linhaProducao, "TIPO_PROCESSO");
    v_origem = Operacao;
    Origem = origemDoProcesso(v_origem, Origem);

    // The storage location: the process's, else the line's, else that of this box's order
    // (known once the order is resolved below).
    const double almoxProcesso = numero(processoSelecionado(*estacao()), "CODIGO_ALMOXARIFADO");
    bool almoxarifadoDaOrdem = false;
    if (almoxProcesso > 0)
        codigo_almoxarifado = almoxProcesso;
    else if (!nulo(linhaProducao, "CODIGO_ALMOXARIFADO_PRODUCAO"))
        codigo_almoxarifado = numero(linhaProducao, "CODIGO_ALMOXARIFADO_PRODUCAO");
    else
        almoxarifadoDaOrdem = true;

    producao = false;
    reprocessa = false;
    reimpressao = false;
    if (utiliza_rendimento.isNull() || utiliza_rendimento.toString().isEmpty()) {
        const QVariant v = RetornaConfiguracao(QStringLiteral("utiliza_rendimento"));
        utiliza_rendimento = v.isNull() ? QVariant(0) : v;
    }

    CarregaDetalhesProduto(FCodigoProduto);
    if (almoxarifadoDaOrdem)
        codigo_almoxarifado = numero(ordemProducao, "CODIGO_ALMOXARIFADO");

    // An order was found but the product has no details for the box's origin, or the order
    // has no item of the product: nothing later could be computed, so the box ends as a
    // fault that says why.
    if (vERRO.isEmpty() && detalhesProduto.isEmpty()) {
        if (ordemProducao.value(QStringLiteral("ID_ITEM_TABELA_PCP")).isNull())
            throw db::DbError(QStringLiteral("A O.P %1 não tem item do produto %2.")
                                  .arg(numero_op, FCodigoProduto));
        throw db::DbError(
            QStringLiteral("O produto %1 não tem detalhes para a origem \"%2\" na O.P %3.")
                .arg(FCodigoProduto, Origem, numero_op));
    }
}

void TThreadLeitura::CarregaDetalhesProduto(const QString& codigoProduto) {
    if (codigoProduto.isEmpty() || codigoProduto == QLatin1String("0"))
        return;
    BuscaOrdemProducao(codigoProduto);

    detalhesProduto.clear();
    detalhesProdutoAberto = false;
    const double idTabela = numero(ordemProducao, "ID_TABELA_PCP");
    if (idTabela == 0) {
        ordem_producao = 0;
        erro(Erro::E0006);
        return;
    }

    ordem_producao = idTabela;
    numero_op = QString::number(idTabela, 'f', 0);
    db::Query d;
    d.add(consulta(QStringLiteral("Q_DetalhesProduto")));
    d.bind(QStringLiteral("ORDEM_PRODUCAO"), idTabela);
    const QVariant item = ordemProducao.value(QStringLiteral("ID_ITEM_TABELA_PCP"));
    d.bind(QStringLiteral("ID_ITEM_TABELA_PCP"),
           item.isNull() ? caixa::nuloNumerico() : QVariant(item.toDouble()));
    d.bind(QStringLiteral("CODIGO_PRODUTO"), caixa::numeroDaCaixa(codigoProduto, "produto"));
    d.bind(QStringLiteral("ORIGEM"), Origem);
    // An order without the product's item gives no details: the box is never registered
    // without the item that limits it and counts it.
    if (!item.isNull())
        detalhesProduto = caixa::primeiraLinha(d);
    else if (itemConcluidoNaOrdem(idTabela, codigoProduto)) {
        // Another station closed the item after this box's orders were listed.
        erro(Erro::E0016);
        return;
    }
    detalhesProdutoAberto = true;
    if (!detalhesProduto.isEmpty())
        detalhesProduto.insert(QStringLiteral("DATA_VALIDADE"),
                               validadeDosDetalhes(detalhesProduto));

    db::Query situacao;
    situacao.add(QStringLiteral("select /*PRG #8214*/ i.situacao, i.quantidade_produzida, "
                                "i.id_processo from zenta_pcp.item_tabela_pcp i, "
                                "zenta_ven.produto p where i.sequencial_produto = "
                                "p.sequencial_produto and i.id_item_tabela_pcp = "
                                ":id_item_tabela_pcp"));
    situacao.bind(QStringLiteral("id_item_tabela_pcp"),
                  static_cast<qlonglong>(numero(detalhesProduto, "ID_ITEM_TABELA_PCP")));
    const Registro estado = caixa::primeiraLinha(situacao);
    if (texto(estado, "SITUACAO") == QLatin1String("C")) {
        erro(Erro::E0016);
        return;
    }
    vIdProcesso = numero(estado, "ID_PROCESSO");
    idioma_padrao = numero(detalhesProduto, "ID_IDIOMA");
    FSequencialProduto =
        nulo(detalhesProduto, "SEQUENCIAL_PRODUTO")
            ? QString()
            : QString::number(numero(detalhesProduto, "SEQUENCIAL_PRODUTO"), 'f', 0);

    if (!detalhesProduto.isEmpty()) {
        if (Operacao != QLatin1String("RE") && v_origem != QLatin1String("T") &&
            !nulo(detalhesProduto, "ID_PARAMETRO_LOTE")) {
            parametro_lote = numero(detalhesProduto, "ID_PARAMETRO_LOTE");
            operacao_lote = texto(detalhesProduto, "OPERACAO_LOTE");
            numero_lote = texto(detalhesProduto, "NUMERO_LOTE");
        }
        // Limits of weight and pieces.
        const double pesoBruto = numero(detalhesProduto, "PESO_BRUTO");
        const double maximo = numero(detalhesProduto, "LIMITE_MAXIMO_PESO");
        const double minimo = numero(detalhesProduto, "LIMITE_MINIMO_PESO");
        peso_maximo = caixa::gramas(maximo > 0 ? maximo : pesoBruto * 1.7);
        peso_minimo = caixa::gramas(minimo > 0 ? minimo : pesoBruto * 0.7);
        peca_minima = numero(detalhesProduto, "QTD_MINIMA_PECAS");
        peca_maxima = numero(detalhesProduto, "QTD_MAXIMA_PECAS");

        DefineDatasProducao();

        const double dias = numero(detalhesProduto, "DIAS_VALIDADE");
        const auto mais = [this](double n) {
            return QVariant(p_data.addDays(static_cast<qint64>(std::floor(n))));
        };
        if (Operacao == QLatin1String("RE") || Origem == QLatin1String("T"))
            data_Validade = mais(dias);
        else if (!nulo(detalhesProduto, "DATA_VALIDADE"))
            data_Validade = detalhesProduto.value(QStringLiteral("DATA_VALIDADE"));
        else if (dias > 0)
            data_Validade = mais(dias);
        else
            data_Validade =
                mais(RetornaValorCampo(QStringLiteral("ZENTA_VEN.PRODUTO"),
                                       QStringLiteral("DIAS_VALIDADE"),
                                       QStringLiteral("CODIGO_PRODUTO"), QString(),
                                       detalhesProduto.value(QStringLiteral("CODIGO_PRODUTO")))
                         .toDouble());
        sexo = texto(detalhesProduto, "SEXO");
    }

    CalculaTara();

    utilizaControlePC = false;
    if (texto(detalhesProduto, "OPERACAO") == QLatin1String("P")) {
        try {
            db::Query destino;
            destino.add(QStringLiteral(
                "SELECT /*PRG #8214*/ DA.UTILIZA_CONTROLE_PECA, DA.DATA_PRODUCAO_DATA_ABATE"));
            if (!nulo(detalhesProduto, "ID_ORDEM_VENDA")) {
                destino.add(
                    QStringLiteral("FROM ZENTA_PEC.DESTINO_ABATE DA, ZENTA_VEN.ORDEM_VENDA OV "
                                   "WHERE OV.ID_DESTINO_ABATE = DA.ID_DESTINO_ABATE "
                                   "AND OV.ID_ORDEM_VENDA = :ID_ORDEM_VENDA"));
                destino.bind(QStringLiteral("ID_ORDEM_VENDA"),
                             numero(detalhesProduto, "ID_ORDEM_VENDA"));
            } else {
                destino.add(QStringLiteral("FROM ZENTA_PEC.DESTINO_ABATE DA "
                                           "WHERE DA.MERCADO_INTERNO = 1 AND DA.TIPO_DESTINO = 'D' "
                                           "ORDER BY DA.ID_DESTINO_ABATE"));
            }
            const Registro linha = caixa::primeiraLinha(destino);
            utilizaControlePC = !linha.isEmpty() && numero(linha, "UTILIZA_CONTROLE_PECA") == 1 &&
                                numero(linhaProducao, "DESATIVAR_CONTROLE_PC_PRODUZ") == 0;
        } catch (const db::ConnectionLost&) {
            throw; // a lost server is an outage, not a destination without piece control
        } catch (const db::DbError&) {
            utilizaControlePC = false; // without the destination the pieces are not checked
        }
    }
}

void TThreadLeitura::BuscaOrdemProducao(const QString& codigoProduto) {
    ordemProducao.clear();
    if (Operacao == QLatin1String("RE"))
        return;

    db::Query par;
    par.add(consulta(QStringLiteral("Q_Parametros")));
    par.bind(QStringLiteral("codigo_empresa"), vEmpresa);
    parametrosEmpresa = caixa::primeiraLinha(par);
    vDataProducaoBusca =
        dataProducaoBusca(texto(parametrosEmpresa, "HORA_INICIO_DIA"),
                          texto(parametrosEmpresa, "HORA_TRANSACAO"), DataHoraServidor().date());

    const double idProcesso = numero(processoSelecionado(*estacao()), "ID_PROCESSO");
    const bool semCodigo = codigoProduto.isEmpty() || FCodigoProduto.isEmpty();
    db::Query padrao;
    padrao.add(consulta(QStringLiteral("Q_OrdemProducaoDefault")));
    // The company of the selected line; "TODAS" stands for no line of its own, so there it is
    // the company of the box's line.
    const Registro selecionada = estacao()->linhaAtual();
    padrao.bind(QStringLiteral("codigo_empresa"), numero(selecionada, "ID_LINHA_PRODUCAO") == 0
                                                      ? vEmpresa
                                                      : numero(selecionada, "CODIGO_EMPRESA"));
    padrao.bind(QStringLiteral("codigo_produto"),
                semCodigo ? 0.0 : caixa::numeroDaCaixa(codigoProduto, "produto"));
    padrao.bind(QStringLiteral("data"), vDataProducaoBusca);
    padrao.bind(QStringLiteral("dia_seguinte"), vDataProducaoBusca.addDays(1));
    padrao.bind(QStringLiteral("id_linha_producao"), vLinhaProducao);
    padrao.bind(QStringLiteral("id_processo"), idProcesso);
    padrao.open();

    QStringList candidatas;
    if (!padrao.eof() && !padrao.value(QStringLiteral("ID_TABELA_PCP")).isNull() &&
        texto(linhaProducao, "TIPO_PROCESSO") != QLatin1String("I")) {
        generica = padrao.value(QStringLiteral("GENERICA")).toDouble();
        for (; !padrao.eof(); padrao.next())
            candidatas.append(padrao.value(QStringLiteral("ID_TABELA_PCP")).toString());
    } else {
        db::Query prioridade;
        prioridade.add(consulta(QStringLiteral("Q_Prioridade_OP")));
        prioridade.bind(QStringLiteral("id_linha_producao"), vLinhaProducao);
        prioridade.bind(QStringLiteral("codigo_produto"),
                        caixa::numeroDaCaixa(FCodigoProduto, "produto"));
        prioridade.bind(QStringLiteral("id_processo"), idProcesso);
        prioridade.open();
        if (!prioridade.eof() && !prioridade.value(QStringLiteral("ID_TABELA_PCP")).isNull())
            generica = prioridade.value(QStringLiteral("GENERICA")).toDouble();
        else
            BuscaOrdemPrioridade();
        for (; !prioridade.eof(); prioridade.next())
            candidatas.append(prioridade.value(QStringLiteral("ID_TABELA_PCP")).toString());
        prioridade.close();
    }

    padrao.close(); // no statement stays open across the writes below
    // The list is rewritten as one transaction: one commit per box instead of one per row.
    {
        db::Transaction lista;
        ExcluiClausulaIn(9);
        for (const QString& op : candidatas)
            InsereClausulaIn(9, op);
        lista.commit();
    }

    db::Query ordem;
    ordem.add(consulta(QStringLiteral("Q_OrdemProducao")));
    ordem.bind(QStringLiteral("codigo_produto"), caixa::numeroDaCaixa(FCodigoProduto, "produto"));
    ordemProducao = caixa::primeiraLinha(ordem);
}

void TThreadLeitura::BuscaOrdemPrioridade() {
    db::Query prioridade;
    prioridade.add(consulta(QStringLiteral("Q_Prioridade_OP")));
    prioridade.bind(QStringLiteral("id_linha_producao"), vLinhaProducao);
    prioridade.bind(QStringLiteral("codigo_produto"),
                    caixa::numeroDaCaixa(FCodigoProduto.trimmed(), "produto"));
    prioridade.bind(QStringLiteral("id_processo"),
                    numero(processoSelecionado(*estacao()), "ID_PROCESSO"));
    const Registro linha = caixa::primeiraLinha(prioridade);
    if (!nulo(linha, "ID_TABELA_PCP"))
        generica = numero(linha, "GENERICA");
    // The details it would open are opened again for the order of Q_OrdemProducao.
}

void TThreadLeitura::DefineDatasProducao() {
    tipo_movimento = numero(parametrosEmpresa, "PRODUCAO");
    QDate producaoDia = vDataProducaoBusca;
    if (detalhesProdutoAberto && !nulo(detalhesProduto, "DATA_PRODUCAO"))
        producaoDia = caixa::dia(detalhesProduto.value(QStringLiteral("DATA_PRODUCAO")));
    data_producao = producaoDia;
    data_abate = nulo(detalhesProduto, "DATA_ABATE")
                     ? QVariant(DataHoraServidor())
                     : detalhesProduto.value(QStringLiteral("DATA_ABATE"));
    if (detalhesProdutoAberto && !nulo(detalhesProduto, "DATA_ETIQUETA"))
        data_impressa = detalhesProduto.value(QStringLiteral("DATA_ETIQUETA"));
    else if (detalhesProdutoAberto && !nulo(detalhesProduto, "DATA_PRODUCAO"))
        data_impressa = detalhesProduto.value(QStringLiteral("DATA_PRODUCAO"));
    else
        data_impressa = data_producao;
    p_data = producaoDia;
}

} // namespace zenta
