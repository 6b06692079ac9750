// The box steps' time per box, from the parsed box string to the end of the lot step, on the
// demo plant: a box of the company's default order (no separation lot), a box of the export
// order (separation lot and sampling) and a box of an order whose destination controls its
// lots per order, which also takes the order item's lock, its stock entry and its count as
// registration does (the label aside). Each runs on a plant without history and on one with a
// year of it: a year of orders of the line, a million stock entries and a hundred thousand
// lot pre-labels of the product; a box must cost the same on both. SQLite always; PostgreSQL
// when ZENTA_BENCH_PG names a server's maintenance database (a database is created there and
// dropped). Prints the median and 95th percentile per box and the statements sent per box.
//
//   bench_caixa [boxes]
//   ZENTA_BENCH_DETALHE=1 also prints, per case, the statements that took the most time (each
//   statement's time runs until the next one starts).

#include "db/Database.h"
#include "db/Query.h"
#include "plugin/RotinasBanco.h"
#include "schema/Schema.h"
#include "station/EstacaoProducao.h"
#include "station/ThreadLeitura.h"
#include "station/caixa/RegistroCaixa.h"
#include "station/caixa/StringCaixa.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>

namespace {

std::atomic<int> g_instrucoes{0};
QtMessageHandler g_anterior = nullptr;

// ZENTA_BENCH_DETALHE: the time of each statement text over a case, ns.
bool g_detalhe = false;
QElapsedTimer g_relogioDetalhe;
QString g_ultimaInstrucao;
qint64 g_inicioUltima = 0;
QHash<QString, qint64> g_tempos;

void fechaInstrucao() {
    if (!g_ultimaInstrucao.isEmpty())
        g_tempos[g_ultimaInstrucao] += g_relogioDetalhe.nsecsElapsed() - g_inicioUltima;
    g_ultimaInstrucao.clear();
}

// Every statement the database layer runs is one debug line of "zenta.db".
void contaInstrucoes(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (tipo == QtDebugMsg && qstrcmp(contexto.category, "zenta.db") == 0) {
        if (!texto.startsWith(QLatin1String("opened"))) {
            ++g_instrucoes;
            if (g_detalhe) {
                fechaInstrucao();
                g_ultimaInstrucao = texto.simplified().left(160);
                g_inicioUltima = g_relogioDetalhe.nsecsElapsed();
            }
        }
        return;
    }
    g_anterior(tipo, contexto, texto);
}

void mostraDetalhe(int caixas) {
    QList<std::pair<qint64, QString>> lista;
    for (auto i = g_tempos.cbegin(); i != g_tempos.cend(); ++i)
        lista.append({i.value(), i.key()});
    std::sort(lista.begin(), lista.end(), [](const auto& a, const auto& b) { return a > b; });
    for (qsizetype i = 0; i < lista.size() && i < 6; ++i)
        std::printf("    %.3f ms per box: %s\n", static_cast<double>(lista[i].first) / 1e6 / caixas,
                    qPrintable(lista[i].second));
    g_tempos.clear();
}

void executa(const QString& sql) {
    zenta::db::Query q;
    q.add(sql);
    q.exec();
}

// CPU time of this thread, ms: on a loaded machine the wall time also counts the waits for a
// core; the CPU time is what the steps themselves cost here.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double percentil(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// A box that got through the lot step is taken as registered: its place in the lot is kept.
void aceitaCaixa(zenta::TThreadLeitura& t) {
    if (!t.transacaoLote)
        return;
    t.transacaoLote->commit();
    t.transacaoLote.reset();
}

// Registration's database part without its label: the order item's lock, the stock entry and
// the item's count, committed with the box's place in its lot.
void registraSemEtiqueta(zenta::TThreadLeitura& t) {
    using namespace zenta;
    std::unique_ptr<db::Transaction> tx = std::move(t.transacaoLote);
    if (!tx)
        tx = std::make_unique<db::Transaction>();
    const QVariant item = t.detalhesProduto.value(QStringLiteral("ID_ITEM_TABELA_PCP"));
    db::Query trava;
    trava.add(QStringLiteral("update zenta_pcp.item_tabela_pcp set id_item_tabela_pcp = "
                             "id_item_tabela_pcp where id_item_tabela_pcp = :item"));
    trava.bind(QStringLiteral("item"), item.toDouble());
    trava.exec();
    db::Query seq;
    seq.add(QStringLiteral("select zenta_pcp.sq_lote_entrada.nextval id from dual"));
    seq.open();
    db::Query insere;
    insere.add(QStringLiteral(
        "insert into zenta_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, "
        "sequencial_produto, peso, producao, id_tabela_pcp, id_item_tabela_pcp, "
        "id_linha_producao) values (:id, :numero, :data, :sequencial, :peso, 1, :ordem, :item, "
        ":linha)"));
    insere.bind(QStringLiteral("id"), seq.value(0).toDouble());
    insere.bind(QStringLiteral("numero"), t.FNumeroCaixa);
    insere.bind(QStringLiteral("data"), t.data_producao.toDateTime());
    insere.bind(QStringLiteral("sequencial"), t.FSequencialProduto.toDouble());
    insere.bind(QStringLiteral("peso"), t.Peso_Gravar);
    insere.bind(QStringLiteral("ordem"), t.ordem_producao);
    insere.bind(QStringLiteral("item"), item.toDouble());
    insere.bind(QStringLiteral("linha"), t.vLinhaProducao);
    insere.exec();
    VerificaQuantidadeProduzida(t);
    tx->commit();
}

// Runs a statement of the history as the engine takes it (the history is written in each
// engine's own SQL, not through the dialect layer).
void executaBruto(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw std::runtime_error((q.lastError().text() + QLatin1Char('\n') + sql).toStdString());
}

// A year of a busy plant before the production day `hoje`, all in one transaction: two orders
// of the line per day, each with an item of the Picanha sold to the export destination, one
// closed lot per order of 137 pre-labels (the order's last one marked as such), and a million
// stock entries spread over the orders' items.
void criaHistoria(const QDate& hoje) {
    using namespace zenta;
    constexpr int kOrdens = 730;
    constexpr int kPreEtiquetas = kOrdens * 137;
    constexpr int kEntradas = 1000000;
    QSqlDatabase db = db::ConnectionRegistry::database();
    const bool postgres = db::engineOf(db) == db::Engine::PostgreSQL;
    const QString base = hoje.toString(QStringLiteral("yyyy-MM-dd"));
    // The numbers 1..n as rows of column i.
    const auto serie = [&](int n) {
        return postgres ? QStringLiteral("generate_series(1, %1) s (i)").arg(n)
                        : QStringLiteral("(WITH RECURSIVE s (i) AS (SELECT 1 UNION ALL SELECT i "
                                         "+ 1 FROM s WHERE i < %1) SELECT i FROM s) s")
                              .arg(n);
    };
    // The day `diasAtras` (an expression) before the production day.
    const auto dia = [&](const QString& diasAtras) {
        return postgres
                   ? QStringLiteral("(timestamp '%1' - (%2) * interval '1 day')")
                         .arg(base, diasAtras)
                   : QStringLiteral("datetime('%1', '-' || (%2) || ' days')").arg(base, diasAtras);
    };
    // Order n (1..730) is of the day (n - 1) / 2 + 1 before.
    const QString diaDaOrdem = dia(QStringLiteral("(i - 1) / 2 + 1"));
    const QString diaDaOrdemResto = dia(QStringLiteral("((i - 1) % 730) / 2 + 1"));

    QElapsedTimer relogio;
    relogio.start();
    if (!db.transaction())
        throw std::runtime_error("no transaction for the history");
    executaBruto(db, QStringLiteral("INSERT INTO zenta_pcp.tabela_pcp (id_tabela_pcp, "
                                    "codigo_empresa, descricao, id_linha_producao, "
                                    "data_programacao, situacao, prioridade, operacao, "
                                    "utiliza_controle_producao) SELECT 100000 + i, 1, "
                                    "'Exportação', 1, %1, 'C', 1, 'P', 0 FROM %2")
                         .arg(diaDaOrdem, serie(kOrdens)));
    executaBruto(db, QStringLiteral("INSERT INTO zenta_pcp.item_tabela_pcp (id_item_tabela_pcp, "
                                    "id_tabela_pcp, sequencial_produto, situacao, "
                                    "prioridade_producao, id_processo, id_ordem_venda, "
                                    "quantidade_produzir, tolerancia, tipo_unidade_medida) "
                                    "SELECT 200000 + i, 100000 + i, 1, 'C', 1, 1, 2, 1712.5, 0, "
                                    "'P' FROM %1")
                         .arg(serie(kOrdens)));
    executaBruto(db, QStringLiteral("INSERT INTO zenta_pcp.lote_separacao (id_lote_separacao, "
                                    "codigo_empresa, data_lote, sequencial_produto, "
                                    "sequencia_lote, peso_limite_lote, peso_produzido, "
                                    "total_amostras, situacao) SELECT 300000 + i, 1, %1, 1, "
                                    "1 + (i - 1) % 2, 1712.5, 1712.5, 0, 'F' FROM %2")
                         .arg(diaDaOrdem, serie(kOrdens)));
    executaBruto(db, QStringLiteral("INSERT INTO zenta_pcp.pre_etiqueta (id_pre_etiqueta, "
                                    "id_linha_producao, sequencial_produto, peso_liquido, tara, "
                                    "pecas, id_lote_separacao, data_criacao, "
                                    "sequencia_etiqueta, amostra, amostra_automatica, "
                                    "ultima_etiqueta_lote, id_tabela_pcp) SELECT 3000000000 + "
                                    "i, 1, 1, 12.5, 0.45, 10, 300001 + (i - 1) % 730, %1, "
                                    "(i - 1) / 730 + 1, 'N', 0, CASE WHEN i > %2 THEN 1 ELSE 0 "
                                    "END, 100001 + (i - 1) % 730 FROM %3")
                         .arg(diaDaOrdemResto)
                         .arg(kPreEtiquetas - kOrdens)
                         .arg(serie(kPreEtiquetas)));
    executaBruto(db, QStringLiteral("INSERT INTO zenta_pcp.lote_entrada (id_lote_entrada, "
                                    "numero_caixa, data_producao, sequencial_produto, peso, "
                                    "producao, id_tabela_pcp, id_item_tabela_pcp, "
                                    "id_linha_producao) SELECT 5000000000 + i, 'H' || i, %1, 1, "
                                    "12.5, 1, 100001 + (i - 1) % 730, 200001 + (i - 1) % 730, 1 "
                                    "FROM %2")
                         .arg(diaDaOrdemResto, serie(kEntradas)));
    if (!db.commit())
        throw std::runtime_error(db.lastError().text().toStdString());
    // A year-old database is not just after its largest write: PostgreSQL's autovacuum has
    // long since taken its statistics and marked its pages visible, and SQLite's write-ahead
    // log has long since been written back.
    if (postgres)
        executaBruto(db, QStringLiteral("VACUUM ANALYZE"));
    else if (QSqlQuery q(db); !q.exec(QStringLiteral("PRAGMA zenta_pcp.wal_checkpoint(TRUNCATE)")))
        std::printf("  (the write-ahead log was not written back: %s)\n",
                    qPrintable(q.lastError().text()));
    std::printf("  a year of history: %d orders of the line, %d lot pre-labels, %d stock entries "
                "(%.1f s to write)\n",
                kOrdens, kPreEtiquetas, kEntradas, static_cast<double>(relogio.elapsed()) / 1e3);
    std::fflush(stdout);
}

void mede(const char* motor, int caixas, bool comHistoria) {
    using namespace zenta;
    schema::init(db::ConnectionRegistry::database());
    schema::loadDemo(db::ConnectionRegistry::database());
    const QString usuario = RetornaUsuario();
    executa(QStringLiteral("INSERT INTO zenta.usuario_empresa VALUES ('%1', 1) "
                           "ON CONFLICT DO NOTHING")
                .arg(usuario));
    executa(QStringLiteral("INSERT INTO zenta_pcp.usuario_linha_producao VALUES ('%1', 1) "
                           "ON CONFLICT DO NOTHING")
                .arg(usuario));
    executa(QStringLiteral("INSERT INTO zenta_pcp.pre_etiqueta (id_pre_etiqueta, "
                           "id_linha_producao, sequencial_produto, amostra, data_criacao) "
                           "SELECT 2000000000 + i, 1, 1, 'N', sysdate() FROM (WITH RECURSIVE "
                           "n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "SELECT i FROM n) x")
                .arg(3 * caixas));

    EstacaoProducao estacao;
    estacao.FormShow();
    estacao.setNomeEstacao(QStringLiteral("BENCH"));
    for (int i = 0; i < estacao.linhas().size(); ++i)
        if (estacao.linhas()[i].value(QStringLiteral("ID_LINHA_PRODUCAO")).toInt() == 1)
            estacao.setIndiceLinha(i);
    if (comHistoria) {
        // The demo's order of the day is programmed for the lines' production day.
        QDate hoje;
        {
            db::Query dia;
            dia.add(QStringLiteral("select data_programacao from zenta_pcp.tabela_pcp "
                                   "where id_tabela_pcp = 2"));
            dia.open();
            hoje = dia.value(0).toDate();
            dia.close();
        }
        criaHistoria(hoje);
    }
    TThreadLeitura thread(&estacao);
    // The resolution steps; registration and its label have a benchmark of their own.
    QList<TThreadLeitura::Passo> passos = TThreadLeitura::passosPadrao();
    passos.removeLast();

    const struct {
        const char* nome;
        const char* produto;
        const char* gramas;
        bool porOrdem;
    } tipos[] = {{"default order, no lot", "100202", "10450", false},
                 {"export order, separation lot", "100101", "12500", false},
                 {"lots per order, with the item's count", "100101", "12500", true}};
    int preEtiqueta = 2000000001;
    for (const auto& tipo : tipos) {
        if (tipo.porOrdem) {
            // The export destination now keeps one lot per order and takes no samples; the
            // order's item is large enough for every box of the run.
            executa(QStringLiteral("UPDATE zenta_pec.destino_abate SET controle_lote_por_op = 1, "
                                   "utiliza_coleta_lote = 0, qtde_maxima_kg_lote = 100000 "
                                   "WHERE id_destino_abate = 2"));
            executa(QStringLiteral("UPDATE zenta_pcp.item_tabela_pcp SET quantidade_produzir = "
                                   "100000 WHERE id_item_tabela_pcp = 101"));
        }
        QList<TThreadLeitura::Passo> daCaixa = passos;
        daCaixa.append(tipo.porOrdem ? registraSemEtiqueta : aceitaCaixa);
        TThreadLeitura::passosDaCaixa() = daCaixa;
        std::vector<double> ms;
        std::vector<double> cpu;
        int instrucoes = 0;
        QStringList resultados;
        for (int i = 0; i < caixas; ++i) {
            thread.LimparVariaveis();
            thread.FRetorno = StringCaixa::monta(
                QString::fromLatin1(tipo.produto), QString::number(preEtiqueta++),
                QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("003"),
                QString::fromLatin1(tipo.gramas));
            g_instrucoes = 0;
            QElapsedTimer relogio;
            const double cpuAntes = cpuMs();
            relogio.start();
            thread.executaPassosDaCaixa();
            // A box the steps refused leaves its lot's transaction to the next box.
            thread.transacaoLote.reset();
            if (g_detalhe)
                fechaInstrucao();
            ms.push_back(static_cast<double>(relogio.nsecsElapsed()) / 1e6);
            cpu.push_back(cpuMs() - cpuAntes);
            instrucoes += g_instrucoes;
            const QString resultado =
                thread.vERRO.isEmpty() ? QStringLiteral("passed") : thread.vERRO.left(10);
            if (!resultados.contains(resultado))
                resultados.append(resultado);
        }
        std::printf("box steps, %s, %s, %s: median %.2f ms, p95 %.2f ms (station CPU median "
                    "%.2f ms) over %d boxes, %.1f statements per box (outcomes: %s)\n",
                    motor, comHistoria ? "a year of history" : "no history", tipo.nome,
                    percentil(ms, 0.5), percentil(ms, 0.95), percentil(cpu, 0.5), caixas,
                    static_cast<double>(instrucoes) / caixas,
                    qPrintable(resultados.join(QStringLiteral(", "))));
        if (g_detalhe)
            mostraDetalhe(caixas);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int caixas = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    QLoggingCategory::setFilterRules(QStringLiteral("zenta.db.debug=true"));
    g_anterior = qInstallMessageHandler(contaInstrucoes);
    g_detalhe = qEnvironmentVariableIntValue("ZENTA_BENCH_DETALHE") == 1;
    g_relogioDetalhe.start();

    for (const bool comHistoria : {false, true}) {
        QTemporaryDir pasta;
        zenta::db::ConnectionSettings s;
        s.dataDir = pasta.path();
        zenta::db::ConnectionRegistry::setSettings(s);
        mede("SQLite", caixas, comHistoria);
        zenta::db::ConnectionRegistry::closeThreadConnection();
        zenta::db::ConnectionRegistry::reset();
    }

    const QString url = qEnvironmentVariable("ZENTA_BENCH_PG");
    if (url.isEmpty()) {
        std::printf("PostgreSQL: set ZENTA_BENCH_PG to a server's maintenance database\n");
        return 0;
    }
    const zenta::db::ConnectionSettings admin = zenta::db::ConnectionSettings::parse(url);
    for (const bool comHistoria : {false, true}) {
        const QString nome =
            QStringLiteral("zenta_bench_caixa_%1").arg(QCoreApplication::applicationPid());
        {
            QSqlDatabase manutencao =
                zenta::db::openConnection(admin, QStringLiteral("bench-admin"));
            QSqlQuery(manutencao).exec(QStringLiteral("CREATE DATABASE ") + nome);
        }
        zenta::db::ConnectionSettings s = admin;
        s.databaseName = nome;
        zenta::db::ConnectionRegistry::setSettings(s);
        mede("PostgreSQL", caixas, comHistoria);
        zenta::db::ConnectionRegistry::closeThreadConnection();
        zenta::db::ConnectionRegistry::reset();
        {
            QSqlDatabase manutencao = QSqlDatabase::database(QStringLiteral("bench-admin"));
            QSqlQuery(manutencao).exec(QStringLiteral("DROP DATABASE ") + nome);
            manutencao.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
    }
    return 0;
}
