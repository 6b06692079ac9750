// The host functions the station's order, lot and label statements call, for SQLite. Their
// PostgreSQL twins are in schema/migrations/005_resolucao/postgresql.sql; both give the same
// results (tests/dbfunctions).

#include "SqliteFunctions.h"
#include "SqliteValores.h"

#include "DbError.h"
#include "OracleFormat.h"

#include <sqlite3.h>

namespace zenta::db {

namespace {

using sqlite_valores::isNull;
using sqlite_valores::textOf;

// A number argument as Oracle prints it: 12 for 12.0.
QString numeroTexto(sqlite3_value* v) {
    if (isNull(v))
        return {};
    const auto d = sqlite3_value_type(v) == SQLITE_INTEGER
                       ? oracle::parsePlain(std::to_string(sqlite3_value_int64(v)))
                       : oracle::fromDouble(sqlite3_value_double(v));
    return d ? oracle::plainText(*d) : textOf(v);
}

// Runs `sql` on the calling connection with the arguments bound as ?1, ?2, ... and returns
// the first column of its first row (null without a row, as after a write).
void consulta(sqlite3_context* ctx, const char* sql, int argc, sqlite3_value** argv) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        for (int i = 0; i < argc; ++i)
            sqlite3_bind_value(st, i + 1, argv[i]);
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            sqlite3_result_value(ctx, sqlite3_column_value(st, 0));
        else if (rc == SQLITE_DONE)
            sqlite3_result_null(ctx);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const QByteArray m = QString::fromUtf8(sqlite3_errmsg(db)).toUtf8();
        sqlite3_result_error(ctx, m.constData(), static_cast<int>(m.size()));
    }
    sqlite3_finalize(st);
}

// ZENTA_PCP.PKG_LINHA_PRODUCAO.VISUALIZAOPTURNO(order, line, kind): null when the order is
// not restricted to a shift, 1 when the server's time lies in [HORA_INICIO_TURNO,
// HORA_FIM_TURNO) (a shift may pass midnight), else 0.
void fnVisualizaOpTurno(sqlite3_context* ctx, int, sqlite3_value** argv) {
    consulta(ctx,
             "SELECT CASE WHEN hora_inicio_turno IS NULL OR hora_fim_turno IS NULL THEN NULL "
             "WHEN hora_inicio_turno <= hora_fim_turno THEN "
             "(h >= hora_inicio_turno AND h < hora_fim_turno) "
             "ELSE (h >= hora_inicio_turno OR h < hora_fim_turno) END "
             "FROM zenta_pcp.tabela_pcp, (SELECT substr(sysdate(), 12, 5) h) "
             "WHERE id_tabela_pcp = ?1",
             1, argv);
}

// ZENTA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_TABELA_PCP(order): the state its latest
// hour-history row tells; 'Não Iniciada' without one.
void fnSituacaoTabelaPcp(sqlite3_context* ctx, int, sqlite3_value** argv) {
    consulta(ctx,
             "SELECT coalesce((SELECT CASE WHEN data_encerramento IS NOT NULL THEN 'Encerrada' "
             "WHEN data_fechamento IS NOT NULL THEN 'Fechada' "
             "WHEN data_inicio IS NOT NULL THEN 'Iniciada' ELSE 'Não Iniciada' END "
             "FROM zenta_pcp.historico_horas_tabela_pcp WHERE id_tabela_pcp = ?1 "
             "ORDER BY id_historico_horas_tabela_pcp DESC LIMIT 1), 'Não Iniciada')",
             1, argv);
}

// ZENTA_VEN.PESO_BRUTO_PRODUTO(product key, net weight, pieces, boxes, box tare): net
// weight + boxes x (the box tare when greater than 0, else the packaging's weight) + pieces
// x the product's piece tare; null for an unknown product.
void fnPesoBrutoProduto(sqlite3_context* ctx, int, sqlite3_value** argv) {
    consulta(ctx,
             "SELECT coalesce(?2, 0) + coalesce(?4, 0) * CASE WHEN coalesce(?5, 0) > 0 THEN ?5 "
             "ELSE coalesce(e.peso, 0) END + coalesce(?3, 0) * coalesce(p.tara_peca, 0) "
             "FROM zenta_ven.produto p "
             "LEFT JOIN zenta_ven.embalagem e ON e.id_embalagem = p.id_embalagem "
             "WHERE p.sequencial_produto = ?1",
             5, argv);
}

// ZENTA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE(lot date, product code, sequence, format): the
// format with {DATA} as DDMMYY, {PRODUTO} the code and {SEQ} three digits; "{DATA}-{SEQ}"
// without a format.
void fnEtiquetaLote(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto data = oracle::parseDate(textOf(argv[0]));
    QString formato = isNull(argv[3]) ? QStringLiteral("{DATA}-{SEQ}") : textOf(argv[3]);
    formato.replace(QStringLiteral("{DATA}"),
                    data ? oracle::formatDate(*data, QStringLiteral("DDMMYY")) : QString());
    formato.replace(QStringLiteral("{PRODUTO}"), numeroTexto(argv[1]));
    formato.replace(QStringLiteral("{SEQ}"),
                    numeroTexto(argv[2]).rightJustified(3, QLatin1Char('0')));
    if (formato.isEmpty())
        return sqlite3_result_null(ctx);
    const QByteArray u = formato.toUtf8();
    sqlite3_result_text64(ctx, u.constData(), static_cast<sqlite3_uint64>(u.size()),
                          SQLITE_TRANSIENT, SQLITE_UTF8);
}

// ZENTA_PCP.PKG_CONTA_CORRENTE_LOTE.INCLUIR(box, 5 x null, product, storage, box number,
// production date, weight, origin box, movement type and kind, null, direction, 0): one entry
// of the lot's stock ledger, dated now. Only the box and the date are kept here: they are what
// a cancelled reprocessing looks for to take the entry back.
void fnIncluirContaCorrenteLote(sqlite3_context* ctx, int, sqlite3_value** argv) {
    consulta(ctx,
             "INSERT INTO zenta_pcp.conta_corrente_lote (id_conta_corrente_lote, "
             "id_lote_entrada, data_criacao) SELECT coalesce(max(id_conta_corrente_lote), 0) "
             "+ 1, ?1, sysdate() FROM zenta_pcp.conta_corrente_lote",
             1, argv);
}

struct Funcao {
    const char* nome;
    int args;
    int flags;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

constexpr int kLeitura = SQLITE_UTF8 | SQLITE_INNOCUOUS;

const Funcao kFuncoes[] = {
    {"zenta_pcp__pkg_linha_producao__visualizaopturno", 3, kLeitura, fnVisualizaOpTurno},
    {"zenta_pcp__pkg_historico_horas_tabela_pcp__situacao_tabela_pcp", 1, kLeitura,
     fnSituacaoTabelaPcp},
    {"zenta_pcp__pkg_lote_separacao__etiqueta_lote", 4, kLeitura | SQLITE_DETERMINISTIC,
     fnEtiquetaLote},
    {"zenta_ven__peso_bruto_produto", 5, kLeitura, fnPesoBrutoProduto},
    {"zenta_pcp__pkg_conta_corrente_lote__incluir", 17, SQLITE_UTF8, fnIncluirContaCorrenteLote},
};

} // namespace

void registerSqliteFuncoesProducao(sqlite3* handle) {
    for (const Funcao& f : kFuncoes)
        if (sqlite3_create_function_v2(handle, f.nome, f.args, f.flags, nullptr, f.fn, nullptr,
                                       nullptr, nullptr) != SQLITE_OK)
            throw DbError(
                QStringLiteral("Falha ao registrar a função %1 do SQLite: %2")
                    .arg(QLatin1String(f.nome), QString::fromUtf8(sqlite3_errmsg(handle))));
}

} // namespace zenta::db
