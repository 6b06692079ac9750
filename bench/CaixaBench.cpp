// The box steps' time per box, from the parsed box string to the end of the lot step, on the
// demo plant: a box of the company's default order (no separation lot) and a box of the
// export order (separation lot and sampling). SQLite always; PostgreSQL when ZENTA_BENCH_PG
// names a server's maintenance database (a database is created there and dropped).
// Prints the median and 90th percentile per box and the statements the station sent per box.
//
//   bench_caixa [boxes]

#include "db/Database.h"
#include "db/Query.h"
#include "plugin/RotinasBanco.h"
#include "schema/Schema.h"
#include "station/EstacaoProducao.h"
#include "station/ThreadLeitura.h"
#include "station/caixa/StringCaixa.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

namespace {

std::atomic<int> g_instrucoes{0};
QtMessageHandler g_anterior = nullptr;

// Every statement the database layer runs is one debug line of "zenta.db".
void contaInstrucoes(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (tipo == QtDebugMsg && qstrcmp(contexto.category, "zenta.db") == 0) {
        if (!texto.startsWith(QLatin1String("opened")))
            ++g_instrucoes;
        return;
    }
    g_anterior(tipo, contexto, texto);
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

void mede(const char* motor, int caixas) {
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
                .arg(2 * caixas));

    EstacaoProducao estacao;
    estacao.FormShow();
    estacao.setNomeEstacao(QStringLiteral("BENCH"));
    for (int i = 0; i < estacao.linhas().size(); ++i)
        if (estacao.linhas()[i].value(QStringLiteral("ID_LINHA_PRODUCAO")).toInt() == 1)
            estacao.setIndiceLinha(i);
    TThreadLeitura thread(&estacao);
    // The resolution steps only: registration and its label have a benchmark of their own.
    QList<TThreadLeitura::Passo> passos = TThreadLeitura::passosPadrao();
    passos.removeLast();
    TThreadLeitura::passosDaCaixa() = passos;

    const struct {
        const char* nome;
        const char* produto;
        const char* gramas;
    } tipos[] = {{"default order, no lot", "100202", "10450"},
                 {"export order, separation lot", "100101", "12500"}};
    int preEtiqueta = 2000000001;
    for (const auto& tipo : tipos) {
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
            ms.push_back(static_cast<double>(relogio.nsecsElapsed()) / 1e6);
            cpu.push_back(cpuMs() - cpuAntes);
            instrucoes += g_instrucoes;
            const QString resultado =
                thread.vERRO.isEmpty() ? QStringLiteral("passed") : thread.vERRO.left(10);
            if (!resultados.contains(resultado))
                resultados.append(resultado);
        }
        std::printf("box steps, %s, %s: median %.2f ms, p90 %.2f ms (station CPU median %.2f ms) "
                    "over %d boxes, %.1f statements per box (outcomes: %s)\n",
                    motor, tipo.nome, percentil(ms, 0.5), percentil(ms, 0.9), percentil(cpu, 0.5),
                    caixas, static_cast<double>(instrucoes) / caixas,
                    qPrintable(resultados.join(QStringLiteral(", "))));
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int caixas = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    QLoggingCategory::setFilterRules(QStringLiteral("zenta.db.debug=true"));
    g_anterior = qInstallMessageHandler(contaInstrucoes);

    {
        QTemporaryDir pasta;
        zenta::db::ConnectionSettings s;
        s.dataDir = pasta.path();
        zenta::db::ConnectionRegistry::setSettings(s);
        mede("SQLite", caixas);
        zenta::db::ConnectionRegistry::closeThreadConnection();
        zenta::db::ConnectionRegistry::reset();
    }

    const QString url = qEnvironmentVariable("ZENTA_BENCH_PG");
    if (url.isEmpty()) {
        std::printf("PostgreSQL: set ZENTA_BENCH_PG to a server's maintenance database\n");
        return 0;
    }
    const zenta::db::ConnectionSettings admin = zenta::db::ConnectionSettings::parse(url);
    const QString nome =
        QStringLiteral("zenta_bench_caixa_%1").arg(QCoreApplication::applicationPid());
    {
        QSqlDatabase manutencao = zenta::db::openConnection(admin, QStringLiteral("bench-admin"));
        QSqlQuery(manutencao).exec(QStringLiteral("CREATE DATABASE ") + nome);
    }
    zenta::db::ConnectionSettings s = admin;
    s.databaseName = nome;
    zenta::db::ConnectionRegistry::setSettings(s);
    mede("PostgreSQL", caixas);
    zenta::db::ConnectionRegistry::closeThreadConnection();
    zenta::db::ConnectionRegistry::reset();
    {
        QSqlDatabase manutencao = QSqlDatabase::database(QStringLiteral("bench-admin"));
        QSqlQuery(manutencao).exec(QStringLiteral("DROP DATABASE ") + nome);
        manutencao.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
    return 0;
}
