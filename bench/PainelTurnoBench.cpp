// The shift panel's statements with 0, 20,000 and 100,000 records of the day (and as many of
// the day before, which they must not read), on SQLite and (when ZENTA_TEST_PG names a
// server's maintenance database) on PostgreSQL; and what the timing budget costs a box.
//
//   bench_painel_turno [day sizes...]

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "schema/Schema.h"
#include "station/OrcamentoTempo.h"
#include "station/turno/DadosTurno.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zenta;

namespace {

// Binds each map entry by its key, so a key has to be the placeholder's name without the colon:
// `de` fills `:de`.
void executa(const QString& sql, const QVariantMap& parametros = {}) {
    db::Query q;
    q.add(sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
}

// `n` records of line 1 spread over the 24 hours from `dia` 06:00: four in five registered
// boxes of three products, the rest refusals of four codes.
void insereDia(const QDate& dia, int n, qint64 primeiro) {
    // A day size of 0 inserts nothing, so the panel is then measured on empty tables.
    if (n <= 0)
        return;
    // At least one id per hour, so a small day fills just the first hours: with n = 10, hours 0 to
    // 9 get one record each and hour 10 ends the loop because `de` has passed `ate`.
    const int porHora = std::max(1, n / 24);
    for (int h = 0; h < 24; ++h) {
        const qint64 de = primeiro + static_cast<qint64>(h) * porHora;
        // The last hour takes what the division left over. With n = 20,000 each hour gets 833 ids,
        // and hour 23 gets the remaining 841.
        const qint64 ate = h == 23 ? primeiro + n - 1 : std::min(de + porHora, primeiro + n) - 1;
        if (de > ate)
            break;
        // All records of one hour share the time at its half: 06:30 for h = 0 and 05:30 of the
        // next day for h = 23. None falls on a window's edge, and all stay inside the day that
        // starts at 06:00.
        const QVariantMap p{
            {QStringLiteral("de"), de},
            {QStringLiteral("ate"), ate},
            {QStringLiteral("quando"), QDateTime(dia, QTime(6, 30)).addSecs(h * 3600)}};
        // Generates the ids from `de` to `ate`, both included, inside the database. Both inserts
        // below use it with the same bounds, so a box and its lot share the id.
        const QString serie =
            QStringLiteral(" from (with recursive s(i) as (select :de union all select i + 1 from s"
                           " where i < :ate) select i from s) n");
        // Goes first because the next insert refers to these lots. Id 1,000,001 gives product 3
        // (remainder 2 by 3), weight 9.01 and standard weight 10. Ids divisible by 5 get no lot,
        // as they are the refusals.
        executa(QStringLiteral("insert into zenta_pcp.lote_entrada (id_lote_entrada, "
                               "sequencial_produto, peso, peso_padrao_real, id_item_tabela_pcp) "
                               "select n.i, 1 + n.i % 3, 9 + (n.i % 200) * 0.01, case when "
                               "n.i % 3 = 2 then 10 end, case when n.i % 3 = 0 then 501 end") +
                    serie + QStringLiteral(" where n.i % 5 <> 0"),
                p);
        // Ids divisible by 5 leave remainder 0, 5, 10 or 15 by 20, so each of the four codes gets
        // one record in twenty. A refusal has neither a lot nor a printed label.
        executa(QStringLiteral("insert into zenta_pcp.producao_automatica "
                               "(id_producao_automatica, id_linha_producao, id_lote_entrada, "
                               "data_criacao, mensagem_erro, etiqueta_impressa) "
                               "select n.i, 1, case when n.i % 5 <> 0 then n.i end, :quando, "
                               "case when n.i % 5 <> 0 then 'Gerado Lote Entrada' "
                               "when n.i % 20 = 0 then 'ERROR_0005: x' "
                               "when n.i % 20 = 5 then 'ERROR_0008: y' "
                               "when n.i % 20 = 10 then 'ERROR_0020: z' else 'ERROR_0004: w' end, "
                               "case when n.i % 5 <> 0 then 1 end") +
                    serie,
                p);
    }
}

void planta() {
    for (int p = 1; p <= 3; ++p)
        executa(QStringLiteral("insert into zenta_ven.produto (sequencial_produto, codigo_produto, "
                               "descricao) values (%1, %2, 'Produto %1')")
                    .arg(p)
                    .arg(100 + p));
    executa(QStringLiteral("insert into zenta_pcp.item_tabela_pcp (id_item_tabela_pcp, "
                           "id_tabela_pcp, sequencial_produto, limite_minimo_peso, "
                           "limite_maximo_peso) values (501, 900, 3, 9, 11)"));
}

// Takes its own copy, so sorting leaves the caller's vector in order. The vector must not be
// empty. Seven values give index 3, and an even count gives the upper of the two middle values.
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Expects a database with the schema and no earlier rows, since the ids are fixed. `registros` has
// to stay below 1,000,000, or the day before, numbered from 1, would run into the ids of the day
// itself.
void painel(const char* motor, int registros) {
    const QDate dia(2026, 3, 10);
    planta();
    insereDia(dia.addDays(-1), registros, 1);
    insereDia(dia, registros, 1'000'000);
    const FiltroTurno dia0{1, QDateTime(dia, QTime(6, 0)), QDateTime(dia.addDays(1), QTime(6, 0))};
    // The shift covers the eight hourly groups from 14:30 to 21:30, about a third of the day's
    // records.
    const FiltroTurno turno{1, QDateTime(dia, QTime(14, 0)), QDateTime(dia, QTime(22, 0))};
    std::vector<double> dias, turnos;
    DadosTurno d;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        t.start();
        // The data does not change between rounds, so the counts of the last round stand for all
        // seven.
        d = leDadosTurno(dia0);
        dias.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        t.start();
        leDadosTurno(turno);
        turnos.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::printf("%-10s %7d records of the day (+%d the day before): panel whole day %7.1f ms, "
                "one shift %7.1f ms (median of 7; %d registered, %d refused)\n",
                motor, registros, registros, mediana(dias), mediana(turnos), d.registradas,
                d.recusadas);
    // Shows each result as soon as it is ready, even when the output goes to a file or pipe and
    // the next size takes long.
    std::fflush(stdout);
}

// The timing budget's own cost per box: the stopwatch's marks and the ring's insertion, as the
// reader thread pays them; and the summary the window reads after a burst.
void orcamento() {
    OrcamentoTempo o;
    CronometroCaixa c;
    constexpr int kCaixas = 1'000'000;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kCaixas; ++i) {
        c.inicia();
        c.marca(EtapaCaixa::Resolucao);
        c.marca(EtapaCaixa::Registro);
        c.marca(EtapaCaixa::Etiqueta);
        c.marca(EtapaCaixa::Resposta);
        o.registra(c.termina());
    }
    // A single box is too short to time, so this is the mean over a million, with the loop's own
    // cost included.
    const double porCaixa = static_cast<double>(t.nsecsElapsed()) / kCaixas;
    t.start();
    constexpr int kResumos = 1000;
    for (int i = 0; i < kResumos; ++i)
        (void)o.resumo();
    const double porResumo = static_cast<double>(t.nsecsElapsed()) / kResumos / 1e3;
    std::printf("timing budget: %.0f ns per box on the reader thread (against a box's several "
                "ms); the window's summary of %d boxes %.0f µs\n",
                porCaixa, OrcamentoTempo::kCaixasPadrao, porResumo);
}

// Owns the maintenance connection and at most one benchmark database at a time. Databases are
// created and dropped over this separate connection because PostgreSQL can't drop the database a
// session is connected to.
class Postgres {
public:
    Postgres() {
        const QString url = qEnvironmentVariable("ZENTA_TEST_PG");
        if (url.isEmpty())
            return;
        m_base = db::ConnectionSettings::parse(url, QStringLiteral("ZENTA_TEST_PG"));
        m_base.password = qEnvironmentVariable("ZENTA_DB_PASSWORD");
        m_manutencao = db::openConnection(m_base, QStringLiteral("bench-maintenance"));
    }
    ~Postgres() {
        if (!m_nome.isEmpty())
            run(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_nome));
        // The handle must be released before removeDatabase, otherwise Qt warns that the
        // connection is still in use.
        m_manutencao = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bench-maintenance"));
    }
    // False when ZENTA_TEST_PG is empty, because the constructor then leaves the handle
    // default-constructed.
    bool disponivel() const { return m_manutencao.isValid(); }
    db::ConnectionSettings novo() {
        // The name is the same for every size in a run, so the previous database has to go before
        // the next is created. FORCE ends sessions still open on it. The process id keeps parallel
        // runs on one server apart.
        if (!m_nome.isEmpty())
            run(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_nome));
        m_nome = QStringLiteral("zenta_bench_turno_%1").arg(QCoreApplication::applicationPid());
        run(QStringLiteral("CREATE DATABASE %1").arg(m_nome));
        db::ConnectionSettings s = m_base;
        s.databaseName = m_nome;
        return s;
    }

private:
    void run(const QString& sql) {
        QSqlQuery q(m_manutencao);
        if (!q.exec(sql))
            throw db::DbError(sql + QStringLiteral(": ") + q.lastError().text());
    }
    db::ConnectionSettings m_base;
    QSqlDatabase m_manutencao;
    QString m_nome;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<int> tamanhos;
    for (int i = 1; i < argc; ++i)
        tamanhos.push_back(std::atoi(argv[i]));
    if (tamanhos.empty())
        tamanhos = {0, 20000, 100000};
    orcamento();
    try {
        Postgres postgres;
        for (const bool pg : {false, true}) {
            if (pg && !postgres.disponivel()) {
                std::printf("PostgreSQL: skipped (set ZENTA_TEST_PG)\n");
                continue;
            }
            for (const int registros : tamanhos) {
                // Declared inside the loop so that each size starts with an empty SQLite file,
                // deleted at the end of the round.
                QTemporaryDir dir;
                db::ConnectionSettings s;
                if (pg) {
                    s = postgres.novo();
                } else {
                    s.engine = db::Engine::SQLite;
                    s.dataDir = dir.path();
                }
                // Closes the connection first, so that the next one is opened with the new
                // settings.
                db::ConnectionRegistry::closeThreadConnection();
                db::ConnectionRegistry::setSettings(s);
                schema::init(db::ConnectionRegistry::database());
                painel(pg ? "PostgreSQL" : "SQLite", registros);
                // Must come before `dir` deletes the SQLite file and before the next novo() drops
                // the PostgreSQL database.
                db::ConnectionRegistry::closeThreadConnection();
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
