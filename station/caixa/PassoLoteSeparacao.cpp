// Box step: the separation lot of the box's destination and the sample decision.

#include "PassosCaixa.h"
#include "db/Database.h"
#include "plugin/RotinasBanco.h"
#include "station/ThreadLeitura.h"

#include <QLocale>
#include <memory>

namespace zenta {

using caixa::nulo;
using caixa::numero;

QList<int> TThreadLeitura::sorteiaPosicoesAmostra(int per, int caixas, int primeira,
                                                  std::mt19937& gerador) {
    QList<int> posicoes;
    if (per <= 0 || caixas < 0)
        return posicoes;
    const int largura = caixas / per;
    int inferior = primeira + 1;
    for (int i = 0; i < per; ++i) {
        int posicao = inferior;
        if (largura > 0)
            posicao = std::uniform_int_distribution<int>(inferior, inferior + largura - 1)(gerador);
        posicoes.append(posicao);
        inferior = posicao + 2;
    }
    return posicoes;
}

bool TThreadLeitura::semColetaAleatoria() const {
    return numero(destinoOP, "UTILIZA_COLETA_LOTE") == 1 &&
           numero(destinoOP, "COLETA_ALEATORIA_CAIXA_LOTE") != 1;
}

void TThreadLeitura::recusaSemColetaAleatoria() {
    erro(Erro::E0018);
    // Such a destination registers no box between a lot's first and last: the plant hears
    // of it once per lot, not once per box.
    if (vLoteSemColetaAvisado == vIdLoteSeparacao)
        return;
    vLoteSemColetaAvisado = vIdLoteSeparacao;
    Monitoragem(tr("Lote de separação %1: o destino %2 exige coleta de amostras sem coleta "
                   "aleatória; toda caixa que não for amostra é recusada (ERROR_0018) e não é "
                   "registrada. Revise a configuração de coleta do destino.")
                    .arg(QString::number(vIdLoteSeparacao, 'f', 0),
                         caixa::texto(destinoOP, "SIGLA").isEmpty()
                             ? QString::number(numero(destinoOP, "ID_DESTINO_ABATE"), 'f', 0)
                             : caixa::texto(destinoOP, "SIGLA")));
}

void TThreadLeitura::PassoLoteSeparacao() {
    // A box the cycle left before registration had no place in a lot.
    transacaoLote.reset();
    const double sequencial = FSequencialProduto.toDouble();
    db::Query destino;
    destino.add(consulta(QStringLiteral("Q_DestinoOP")));
    destino.bind(QStringLiteral("id_tabela_pcp"), ordem_producao);
    destino.bind(QStringLiteral("sequencial_produto"), sequencial);
    destinoOP = caixa::primeiraLinha(destino);
    if (destinoOP.isEmpty() || numero(destinoOP, "UTILIZA_SEPARACAO_LOTE") != 1)
        return;

    // Reading the lot and writing it are one step for all stations: the lot weight, the
    // day's lot sequence and the open lot of a product never depend on who wrote last.
    QSqlDatabase banco = db::ConnectionRegistry::database();
    auto tx = std::make_unique<db::Transaction>(banco);
    if (db::engineOf(banco) == db::Engine::PostgreSQL) {
        caixa::limitaEsperaPorTrava();
        db::Query trava;
        trava.add(
            QStringLiteral("LOCK TABLE zenta_pcp.lote_separacao IN SHARE ROW EXCLUSIVE MODE"));
        trava.exec();
    }
    colocaNoLote(sequencial);
    // A box set aside or refused here keeps its place; a box going on to registration keeps
    // it only if it is registered, so the lot's writes wait for the registration's commit.
    if (vERRO.isEmpty())
        transacaoLote = std::move(tx);
    else
        tx->commit();
}

void TThreadLeitura::colocaNoLote(double sequencial) {
    const QDate data = caixa::dia(data_producao);
    const QDateTime agora = DataHoraServidor();
    const double idPreEtiqueta = FNumeroCaixa.trimmed().toDouble();

    // A box read again that is in its lot already (a collected sample coming back, a box
    // refused by the lot's sampling and resent) keeps its lot, sequence and weight, so the
    // lot counts it once. A box refused at registration left no place to find here. Read
    // after the lock, this also leaves the lot alone for a station that lost the race for
    // the box.
    {
        db::Query q;
        q.add(QStringLiteral("select /*PRG #8214*/ ls.id_lote_separacao, pe.sequencia_etiqueta, "
                             "pe.amostra from zenta_pcp.pre_etiqueta pe "
                             "join zenta_pcp.lote_separacao ls on ls.id_lote_separacao = "
                             "pe.id_lote_separacao where pe.id_pre_etiqueta = :id_pre_etiqueta"));
        q.bind(QStringLiteral("id_pre_etiqueta"), idPreEtiqueta);
        const Registro jaNoLote = caixa::primeiraLinha(q);
        if (!nulo(jaNoLote, "ID_LOTE_SEPARACAO")) {
            vIdLoteSeparacao = numero(jaNoLote, "ID_LOTE_SEPARACAO");
            vSequenciaEtiqueta = static_cast<int>(numero(jaNoLote, "SEQUENCIA_ETIQUETA"));
            // A sample was decided and, as the box came this far, collected. Any other box
            // had its decision too: where sampling has no random draw, a box that is not a
            // sample was refused, and is refused again.
            if (caixa::texto(jaNoLote, "AMOSTRA") != QLatin1String("S") && semColetaAleatoria())
                recusaSemColetaAleatoria();
            return;
        }
    }

    const auto abreLote = [&](double id) {
        db::Query q;
        q.add(consulta(QStringLiteral("Q_LoteSeparacao")));
        q.bind(QStringLiteral("data_producao"), data);
        q.bind(QStringLiteral("sequencial_produto"), sequencial);
        q.bind(QStringLiteral("id_lote_separacao"), id);
        return caixa::primeiraLinha(q);
    };

    // The box's pre-label with its lot's totals.
    const auto preEtiquetaDaCaixa = [&](double idPre) {
        db::Query q;
        q.add(consulta(QStringLiteral("Q_PreEtiqueta")));
        q.bind(QStringLiteral("SEQUENCIAL_PRODUTO"), sequencial);
        q.bind(QStringLiteral("ID_PRE_ETIQUETA"), idPre);
        q.bind(QStringLiteral("ID_TABELA_PCP"), 0);
        q.bind(QStringLiteral("DATA_PRODUCAO"), data);
        return caixa::primeiraLinha(q);
    };

    // The current state of the product's lots.
    loteSeparacao = abreLote(0);
    const double idLoteAtual = numero(loteSeparacao, "ID_LOTE_SEPARACAO");
    {
        db::Query q;
        q.add(consulta(QStringLiteral("Q_PreEtiquetaQtdAmostra")));
        q.bind(QStringLiteral("id_lote_separacao"), idLoteAtual);
        vQtdAmostras = static_cast<int>(numero(caixa::primeiraLinha(q), "QTD_AMOSTRAS"));
    }
    // The figures of the lot the box goes into: its weight so far, its last sequence and its
    // last box's time are the current lot's own, whichever order its boxes came from.
    Registro totais;
    {
        db::Query q;
        q.add(QStringLiteral(
            "select /*PRG #8214*/ sum(pe.peso_liquido) total_peso_liquido, "
            "max(pe.sequencia_etiqueta) ultima_sequencia, round(avg(pe.peso_liquido), 2) "
            "media_peso_liquido, sum(case when pe.id_tabela_pcp = :id_tabela_pcp then 0 else 1 "
            "end) de_outras_ordens from zenta_pcp.pre_etiqueta pe "
            "where pe.id_lote_separacao = :id_lote_separacao"));
        q.bind(QStringLiteral("id_lote_separacao"), idLoteAtual);
        q.bind(QStringLiteral("id_tabela_pcp"), ordem_producao);
        totais = caixa::primeiraLinha(q);
    }
    QVariant criacaoUltima;
    {
        db::Query q;
        q.add(QStringLiteral("select /*PRG #8214*/ pe.data_criacao from zenta_pcp.pre_etiqueta pe "
                             "where pe.id_lote_separacao = :id_lote_separacao "
                             "order by pe.data_criacao desc nulls last"));
        q.bind(QStringLiteral("id_lote_separacao"), idLoteAtual);
        criacaoUltima = caixa::primeiraLinha(q).value(QStringLiteral("DATA_CRIACAO"));
    }
    vMediaPesoLiquido = numero(totais, "MEDIA_PESO_LIQUIDO");
    vPesoLote = numero(totais, "TOTAL_PESO_LIQUIDO");
    const int ultimaSequencia = static_cast<int>(numero(totais, "ULTIMA_SEQUENCIA"));

    // The orders of the destination. A lot controlled per order is the order's: its limit is
    // the order's quantity, so a box never joins another order's lot.
    const double quantidadeProduzir = numero(destinoOP, "QUANTIDADE_PRODUZIR");
    const bool porOp = numero(destinoOP, "CONTROLE_LOTE_POR_OP") == 1;
    const bool loteDeOutraOrdem = porOp && numero(totais, "DE_OUTRAS_ORDENS") > 0;
    if (loteDeOutraOrdem)
        vPesoLote = 0;
    if (porOp) {
        if (idLoteAtual != 0 && vPesoLote + Peso_Gravar > quantidadeProduzir) {
            erro(Erro::E0021);
            return;
        }
        db::Query ativas;
        ativas.add(consulta(QStringLiteral("Q_BuscaOPAtiva")));
        ativas.bind(QStringLiteral("sequencial_produto"), sequencial);
        ativas.bind(QStringLiteral("id_linha_producao"), vLinhaProducao);
        ativas.bind(QStringLiteral("id_destino_abate"), numero(destinoOP, "ID_DESTINO_ABATE"));
        ativas.bind(QStringLiteral("data_producao"), data);
        ativas.bind(QStringLiteral("dia_seguinte"), data.addDays(1));
        ativas.open();
        QList<Registro> ordens;
        for (; !ativas.eof(); ativas.next())
            ordens.append(ativas.row());
        ativas.close();
        for (const Registro& op : ordens) {
            if (numero(op, "ID_TABELA_PCP") == ordem_producao &&
                numero(op, "RESTANTE") - Peso_Gravar < 0) {
                erro(Erro::E0021);
                return;
            }
        }
        for (const Registro& op : ordens) {
            if (numero(op, "RESTANTE") - vMediaPesoLiquido > 0 && numero(op, "PESO_LIQUIDO") > 0 &&
                numero(op, "ID_TABELA_PCP") != ordem_producao) {
                vERRO = QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( ") +
                        QString::number(numero(op, "ID_TABELA_PCP"), 'f', 0) +
                        QStringLiteral(" ), falta pesar ") +
                        QLocale().toString(numero(op, "RESTANTE"), 'f', 2) +
                        QStringLiteral(" Kg, é necessário concluir a mesma!");
                return;
            }
        }
    }

    // Same lot, or a new one when the box does not fit or the lot has been idle too long (a
    // destination without an idle time never times out).
    const double limiteAtual = numero(loteSeparacao, "PESO_LIMITE_LOTE");
    const double parado =
        criacaoUltima.isNull()
            ? std::numeric_limits<double>::infinity()
            : static_cast<double>(criacaoUltima.toDateTime().secsTo(agora)) / 86400.0;
    const bool novoLote =
        loteDeOutraOrdem || vPesoLote + Peso_Gravar >= limiteAtual ||
        (!nulo(destinoOP, "TEMPO_PARADA_LOTE") && parado > numero(destinoOP, "TEMPO_PARADA_LOTE"));

    if (novoLote) {
        db::Query fecha;
        fecha.add(QStringLiteral("UPDATE /*PRG #8214*/ ZENTA_PCP.LOTE_SEPARACAO SET SITUACAO = 'F' "
                                 "WHERE ID_LOTE_SEPARACAO = :ID_LOTE_SEPARACAO"));
        fecha.bind(QStringLiteral("ID_LOTE_SEPARACAO"), idLoteAtual);
        fecha.exec();

        db::Query sequencia;
        sequencia.add(QStringLiteral("select /*PRG #8214*/ nvl(max(sequencia_lote), 0) + 1 "
                                     "sequencia from zenta_pcp.lote_separacao "
                                     "where data_lote = :data_lote"));
        sequencia.bind(QStringLiteral("data_lote"), data);
        const double sequenciaLote = numero(caixa::primeiraLinha(sequencia), "SEQUENCIA");

        vIdLoteSeparacao = ProximoSequencial(QStringLiteral("ZENTA_PCP.SQ_LOTE_SEPARACAO"));
        const double limite = porOp ? quantidadeProduzir : numero(destinoOP, "QTDE_MAXIMA_KG_LOTE");
        db::Query insere;
        insere.add(consulta(QStringLiteral("Q_InsereLoteSeparacao")));
        insere.bind(QStringLiteral("id_lote_separacao"), vIdLoteSeparacao);
        insere.bind(QStringLiteral("codigo_empresa"), vEmpresa);
        insere.bind(QStringLiteral("data_lote"), data);
        insere.bind(QStringLiteral("sequencial_produto"), sequencial);
        insere.bind(QStringLiteral("sequencia_lote"), sequenciaLote);
        insere.bind(QStringLiteral("peso_limite_lote"), limite);
        insere.bind(QStringLiteral("peso_produzido"), Peso_Gravar);
        insere.bind(QStringLiteral("total_amostras"),
                    numero(destinoOP, "COLETA_PRIMEIRA_CAIXA_LOTE") +
                        numero(destinoOP, "COLETA_ULTIMA_CAIXA_LOTE") +
                        numero(destinoOP, "QTDE_CAIXA_COLETA_LOTE"));
        insere.bind(QStringLiteral("situacao"), QStringLiteral("A"));
        insere.exec();

        vSequenciaEtiqueta = 1;
        vPesoLote = 0;
        vLoteCheio = false;
        vQtdAmostras = 0;
        loteSeparacao = abreLote(vIdLoteSeparacao);

        const double liquidoProduto = numero(destinoOP, "PESO_LIQUIDO_PRODUTO");
        const int per = static_cast<int>(numero(destinoOP, "QTDE_CAIXA_COLETA_LOTE"));
        vPosicoesAmostra =
            liquidoProduto == 0
                ? QList<int>()
                : sorteiaPosicoesAmostra(
                      per, static_cast<int>(limite / liquidoProduto),
                      static_cast<int>(numero(destinoOP, "COLETA_PRIMEIRA_CAIXA_LOTE")),
                      vGeradorAleatorio);
    } else {
        vIdLoteSeparacao = idLoteAtual;
        vSequenciaEtiqueta = ultimaSequencia + 1;
        vLoteCheio = vPesoLote + Peso_Gravar + vMediaPesoLiquido > limiteAtual;
        // The box's weight is added in the statement itself; a lot that takes a box is open
        // unless the box fills it.
        db::Query soma;
        soma.add(QStringLiteral(
            "UPDATE /*PRG #8214*/ ZENTA_PCP.LOTE_SEPARACAO SET PESO_PRODUZIDO = "
            "PESO_PRODUZIDO + :PESO, SITUACAO = CASE WHEN :CHEIO = 1 THEN 'F' ELSE 'A' END "
            "WHERE ID_LOTE_SEPARACAO = :ID_LOTE_SEPARACAO"));
        soma.bind(QStringLiteral("PESO"), Peso_Gravar);
        soma.bind(QStringLiteral("CHEIO"), vLoteCheio ? 1 : 0);
        soma.bind(QStringLiteral("ID_LOTE_SEPARACAO"), vIdLoteSeparacao);
        soma.exec();
    }

    // The box's pre-label: lot, sequence, weights and the sample decision.
    const Registro atual = preEtiquetaDaCaixa(idPreEtiqueta);
    QString amostra = QStringLiteral("N");
    double amostraAutomatica = numero(atual, "AMOSTRA_AUTOMATICA");
    QVariant dataSeparacao = atual.value(QStringLiteral("DATA_SEPARACAO_AMOSTRA"),
                                         QVariant(QMetaType::fromType<QDateTime>()));
    QVariant usuarioSeparacao = atual.value(QStringLiteral("USER_SEPARACAO_AMOSTRA"),
                                            QVariant(QMetaType::fromType<QString>()));

    const double produzidoLote = numero(loteSeparacao, "PESO_PRODUZIDO");
    const bool completaOp = produzidoLote + vMediaPesoLiquido >= quantidadeProduzir;
    if (numero(destinoOP, "UTILIZA_COLETA_LOTE") == 1) {
        bool ehAmostra = false;
        if (numero(destinoOP, "COLETA_PRIMEIRA_CAIXA_LOTE") == 1 && vSequenciaEtiqueta == 1)
            ehAmostra = true;
        else if (numero(destinoOP, "COLETA_ULTIMA_CAIXA_LOTE") == 1 && vLoteCheio)
            ehAmostra = true;
        else if (completaOp)
            ehAmostra = true;
        else if (semColetaAleatoria())
            recusaSemColetaAleatoria();
        else
            ehAmostra = vPosicoesAmostra.contains(vSequenciaEtiqueta);
        if (ehAmostra) {
            amostra = QStringLiteral("S");
            amostraAutomatica = 1;
            dataSeparacao = agora;
            usuarioSeparacao = RetornaUsuario();
            erro(Erro::E0020);
        }
    }
    // The lot's samples are all taken only where it has samples to take.
    const double totalAmostras = numero(loteSeparacao, "TOTAL_AMOSTRAS");
    const bool ultimaDoLote = (totalAmostras > 0 && totalAmostras <= vQtdAmostras) || completaOp ||
                              numero(atual, "TOTAL_PESO_LIQUIDO") + Peso_Gravar >
                                  numero(loteSeparacao, "PESO_LIMITE_LOTE");

    db::Query altera;
    altera.add(consulta(QStringLiteral("Q_AlteraPreEtiqueta")));
    altera.bind(QStringLiteral("peso_liquido"), Peso_Gravar);
    altera.bind(QStringLiteral("tara"), p_tara);
    altera.bind(QStringLiteral("pecas"), caixa::numeroDaCaixa(FPecas, "peças"));
    altera.bind(QStringLiteral("id_lote_separacao"), vIdLoteSeparacao);
    altera.bind(QStringLiteral("data_criacao"), agora);
    altera.bind(QStringLiteral("sequencia_etiqueta"), vSequenciaEtiqueta);
    altera.bind(QStringLiteral("amostra"), amostra);
    altera.bind(QStringLiteral("amostra_automatica"), amostraAutomatica);
    altera.bind(QStringLiteral("user_separacao_amostra"), usuarioSeparacao);
    altera.bind(QStringLiteral("data_separacao_amostra"), dataSeparacao);
    altera.bind(QStringLiteral("ultima_etiqueta_lote"), ultimaDoLote ? 1 : 0);
    altera.bind(QStringLiteral("id_tabela_pcp"), ordem_producao);
    altera.bind(QStringLiteral("id_pre_etiqueta"), idPreEtiqueta);
    altera.exec();
}

} // namespace zenta
