#pragma once

// What the box plant (PlantaCaixa.h) needs for its separation lots and its orders, and the
// cases that the box steps and the running conveyor share: each test runs the same cases at
// its own level.

#include "DbFixture.h"
#include "EstacaoFixture.h"
#include "db/Relogio.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <cmath>

namespace zenta::test::planta {

// Order 500 sells to destination 2, which groups a product's boxes into lots of 100 kg; the
// product is 5 kg net as programmed and its boxes weigh 1 to 50 kg.
inline void destinoComLotes() {
    executa(QStringLiteral("INSERT INTO ZENTA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, "
                           "UTILIZA_SEPARACAO_LOTE, QTDE_MAXIMA_KG_LOTE) VALUES (2, "
                           "'Exportação', 1, 100)"));
    executa(QStringLiteral("INSERT INTO ZENTA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, "
                           "ID_DESTINO_ABATE) VALUES (1, 1, 2)"));
    executa(QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET ID_ORDEM_VENDA = 1, "
                           "TIPO_UNIDADE_MEDIDA = 'P', LIMITE_MINIMO_PESO = 1, "
                           "LIMITE_MAXIMO_PESO = 50"));
    executa(QStringLiteral("UPDATE ZENTA_VEN.PRODUTO SET PESO_LIQUIDO = 5"));
}

inline void destino(const QString& atribuicoes) {
    executa(QStringLiteral("UPDATE ZENTA_PEC.DESTINO_ABATE SET ") + atribuicoes +
            QStringLiteral(" WHERE ID_DESTINO_ABATE = 2"));
}

// A lot of `produto` with `caixas` boxes of `peso` kg of `ordem` in it (pre-labels from
// 6000 + id * 100), created at `criacao` (now when null). Ids from 900 on stay clear of the
// lots the station opens.
inline void lote(int id, const QDate& data, int sequencia, int caixas, double peso, int ordem = 500,
                 const QDateTime& criacao = QDateTime(), int produto = 1) {
    executa(QStringLiteral("INSERT INTO ZENTA_PCP.LOTE_SEPARACAO (ID_LOTE_SEPARACAO, "
                           "CODIGO_EMPRESA, DATA_LOTE, SEQUENCIAL_PRODUTO, SEQUENCIA_LOTE, "
                           "PESO_LIMITE_LOTE, PESO_PRODUZIDO, TOTAL_AMOSTRAS, SITUACAO) "
                           "VALUES (:id, 1, :d, :p, :s, 100, :t, 1, 'A')"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("d"), data},
             {QStringLiteral("p"), produto},
             {QStringLiteral("s"), sequencia},
             {QStringLiteral("t"), caixas * peso}});
    for (int i = 1; i <= caixas; ++i)
        executa(QStringLiteral(
                    "INSERT INTO ZENTA_PCP.PRE_ETIQUETA (ID_PRE_ETIQUETA, ID_LINHA_PRODUCAO, "
                    "SEQUENCIAL_PRODUTO, PESO_LIQUIDO, ID_LOTE_SEPARACAO, SEQUENCIA_ETIQUETA, "
                    "DATA_CRIACAO, ID_TABELA_PCP, AMOSTRA, AMOSTRA_AUTOMATICA) VALUES "
                    "(:id, 10, :p, :peso, :l, :s, :c, :o, 'N', 0)"),
                {{QStringLiteral("id"), 6000 + id * 100 + i},
                 {QStringLiteral("p"), produto},
                 {QStringLiteral("peso"), peso},
                 {QStringLiteral("l"), id},
                 {QStringLiteral("s"), i},
                 {QStringLiteral("c"), criacao.isValid() ? criacao : relogio::agora()},
                 {QStringLiteral("o"), ordem}});
}

// A second order of the day on line 10 (`ordem`, after 500 in priority) with an item of
// 100101 (`ordem` * 10) sold to destination 2, weighed as order 500's.
inline void outraOrdem(int ordem) {
    executa(QStringLiteral("INSERT INTO ZENTA_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, "
                           "DESCRICAO, ID_LINHA_PRODUCAO, DATA_PROGRAMACAO, SITUACAO, PRIORIDADE, "
                           "OPERACAO) VALUES (:o, 1, 'Outra', 10, TRUNC(SYSDATE), 'A', 2, 'P')"),
            {{QStringLiteral("o"), ordem}});
    executa(QStringLiteral("INSERT INTO ZENTA_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, "
                           "ID_TABELA_PCP, SEQUENCIAL_PRODUTO, SITUACAO, QUANTIDADE_PRODUZIR, "
                           "QTD_MINIMA_PECAS, QTD_MAXIMA_PECAS, ID_ORDEM_VENDA, "
                           "TIPO_UNIDADE_MEDIDA, LIMITE_MINIMO_PESO, LIMITE_MAXIMO_PESO) VALUES "
                           "(:i, :o, 1, 'A', 1000, 0, 10, 1, 'P', 1, 50)"),
            {{QStringLiteral("i"), ordem * 10}, {QStringLiteral("o"), ordem}});
}

// The boxes of 100101 resolve to `ordem`: its item is the product's only open one.
inline void caixasDaOrdem(int ordem) {
    executa(QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET SITUACAO = CASE WHEN "
                           "ID_TABELA_PCP = :o THEN 'A' ELSE 'C' END WHERE SEQUENCIAL_PRODUTO = 1"),
            {{QStringLiteral("o"), ordem}});
}

// Pre-labels of 100101 on line 10, `quantas` from `primeira`, not yet in any lot.
inline void preEtiquetas(int primeira, int quantas) {
    for (int i = 0; i < quantas; ++i)
        executa(QStringLiteral("INSERT INTO ZENTA_PCP.PRE_ETIQUETA (ID_PRE_ETIQUETA, "
                               "ID_LINHA_PRODUCAO, SEQUENCIAL_PRODUTO, DATA_CRIACAO) "
                               "VALUES (:id, 10, 1, SYSDATE)"),
                {{QStringLiteral("id"), primeira + i}});
}

// Every lot against its boxes: its weight is theirs, it holds no more than its limit unless
// one box alone does, and its sequences run 1, 2, ... without a repeat. Empty when all hold.
inline QStringList lotesIncoerentes() {
    QStringList falhas;
    for (const QVariantMap& l : linhas(QStringLiteral(
             "SELECT l.ID_LOTE_SEPARACAO, l.PESO_PRODUZIDO, l.PESO_LIMITE_LOTE, "
             "(SELECT SUM(pe.PESO_LIQUIDO) FROM ZENTA_PCP.PRE_ETIQUETA pe WHERE "
             "pe.ID_LOTE_SEPARACAO = l.ID_LOTE_SEPARACAO) CAIXAS, (SELECT COUNT(*) FROM "
             "ZENTA_PCP.PRE_ETIQUETA pe WHERE pe.ID_LOTE_SEPARACAO = l.ID_LOTE_SEPARACAO) N, "
             "(SELECT COUNT(DISTINCT pe.SEQUENCIA_ETIQUETA) FROM ZENTA_PCP.PRE_ETIQUETA pe "
             "WHERE pe.ID_LOTE_SEPARACAO = l.ID_LOTE_SEPARACAO) DISTINTAS, (SELECT "
             "MAX(pe.SEQUENCIA_ETIQUETA) FROM ZENTA_PCP.PRE_ETIQUETA pe WHERE "
             "pe.ID_LOTE_SEPARACAO = l.ID_LOTE_SEPARACAO) ULTIMA "
             "FROM ZENTA_PCP.LOTE_SEPARACAO l ORDER BY l.ID_LOTE_SEPARACAO"))) {
        const QString id = l.value(QStringLiteral("ID_LOTE_SEPARACAO")).toString();
        const double peso = l.value(QStringLiteral("PESO_PRODUZIDO")).toDouble();
        const double caixas = l.value(QStringLiteral("CAIXAS")).toDouble();
        const int n = l.value(QStringLiteral("N")).toInt();
        if (std::abs(peso - caixas) > 1e-6)
            falhas
                << QStringLiteral("lote %1 pesa %2, suas caixas %3").arg(id).arg(peso).arg(caixas);
        if (n > 1 && caixas > l.value(QStringLiteral("PESO_LIMITE_LOTE")).toDouble() + 1e-6)
            falhas << QStringLiteral("lote %1 passa do limite: %2").arg(id).arg(caixas);
        if (l.value(QStringLiteral("DISTINTAS")).toInt() != n ||
            l.value(QStringLiteral("ULTIMA")).toInt() != n)
            falhas << QStringLiteral("lote %1: %2 caixas, %3 sequências distintas, última %4")
                          .arg(id)
                          .arg(n)
                          .arg(l.value(QStringLiteral("DISTINTAS")).toInt())
                          .arg(l.value(QStringLiteral("ULTIMA")).toInt());
    }
    return falhas;
}

// Every lot and the boxes put in them, as if the line had not run yet.
inline void semLotes() {
    executa(QStringLiteral("DELETE FROM ZENTA_PCP.LOTE_SEPARACAO"));
    executa(QStringLiteral("DELETE FROM ZENTA_PCP.PRE_ETIQUETA WHERE ID_PRE_ETIQUETA > 6000"));
    executa(QStringLiteral("UPDATE ZENTA_PCP.PRE_ETIQUETA SET ID_LOTE_SEPARACAO = NULL, "
                           "SEQUENCIA_ETIQUETA = NULL"));
}

inline QVariantMap loteDe(int id) {
    return linhas(QStringLiteral(
                      "SELECT * FROM ZENTA_PCP.LOTE_SEPARACAO WHERE ID_LOTE_SEPARACAO = :id"),
                  {{QStringLiteral("id"), id}})
        .value(0);
}

inline QVariantMap preEtiqueta(int id) {
    return linhas(QStringLiteral("SELECT * FROM ZENTA_PCP.PRE_ETIQUETA WHERE "
                                 "ID_PRE_ETIQUETA = :id"),
                  {{QStringLiteral("id"), id}})
        .value(0);
}

inline int quantos() {
    return linhas(QStringLiteral("SELECT COUNT(*) N FROM ZENTA_PCP.LOTE_SEPARACAO"))
        .value(0)
        .value(QStringLiteral("N"))
        .toInt();
}

// A night shift that goes on past midnight: the ways a box read now belongs to yesterday's
// production day. Each test that uses them puts yesterday's lot of two 5 kg boxes, packed
// minutes ago, in place and sees the box join it as the third.
struct Noite {
    const char* nome;
    QStringList preparo;
};

// The cases, for the production day running now. The company's day starting at 23:59 must
// still be ahead while the box is read: within two minutes of it this waits past midnight.
inline QList<Noite> noites() {
    passaViradaDoDia(QTime(0, 0), 150);
    const QDate hoje = relogio::hoje();
    const QString ontem = hoje.addDays(-1).toString(Qt::ISODate);
    return {
        {"ItemProducedForYesterday",
         {QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET DATA_PRODUCAO = '%1 00:00:00'")
              .arg(ontem)}},
        {"DayStartsLaterThanNow",
         {QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET DATA_PRODUCAO = NULL"),
          QStringLiteral("UPDATE ZENTA_PCP.PARAMETROS SET HORA_INICIO_DIA = '%1 23:59:00'")
              .arg(hoje.toString(Qt::ISODate)),
          QStringLiteral("UPDATE ZENTA_PCP.TABELA_PCP SET DATA_PROGRAMACAO = '%1 00:00:00'")
              .arg(ontem)}},
    };
}

// First-box sampling and an idle time of half a day: a box that did not find its lot's boxes
// would be box 1 of a new lot, and a sample.
inline const QString kColetaDaNoite =
    QStringLiteral("UTILIZA_COLETA_LOTE = 1, COLETA_PRIMEIRA_CAIXA_LOTE = 1, "
                   "COLETA_ALEATORIA_CAIXA_LOTE = 1, TEMPO_PARADA_LOTE = 0.5");

// A box refused by the lot's sampling (no random draw) comes back weighed again each time:
// its gross grams on each send. The lot counts it once, as its third box, at its first weight.
inline constexpr int kReenvios[] = {6340, 6345, 6350, 6355, 6360};

// A company default order (900: no programming date, priority 0) with item 9001 of 100101.
inline void ordemPadrao() {
    executa(QStringLiteral("INSERT INTO ZENTA_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, "
                           "DESCRICAO, SITUACAO, PRIORIDADE) VALUES (900, 1, 'Padrão', 'A', 0)"));
    executa(QStringLiteral("INSERT INTO ZENTA_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, "
                           "ID_TABELA_PCP, SEQUENCIAL_PRODUTO, SITUACAO, QUANTIDADE_PRODUZIR, "
                           "QTD_MINIMA_PECAS, QTD_MAXIMA_PECAS) VALUES (9001, 900, 1, 'A', 100, "
                           "0, 10)"));
    executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETROS SET ID_TABELA_PCP = 900"));
}

// The line's order and the company's default order have the same priority, and the line lets
// the operator choose neither: one order keeps the item of the product.
inline void ordensDeMesmaPrioridade() {
    ordemPadrao();
    executa(QStringLiteral("UPDATE ZENTA_PCP.TABELA_PCP SET PRIORIDADE = 0"));
    executa(QStringLiteral("UPDATE ZENTA_PCP.LINHA_PRODUCAO SET PERMITE_SELECIONAR_OP = 0"));
}

// The piece counts each equal-priority box is read with: counted, and none read.
inline constexpr const char* kPecasMesmaPrioridade[] = {"003", "000"};

} // namespace zenta::test::planta
