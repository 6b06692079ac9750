// Three station processes (zenta-host) on one PostgreSQL server, each on its own Torfresma line
// with its own pre-labels, packing one product for two orders sold to one destination with
// separation lots: two stations share an item of the company's default order, the third
// produces the order programmed for its line, and the boxes of both orders meet in the
// product's lots. Each conveyor sends its boxes, some of them twice; in the middle the label
// printer goes away for a few seconds and the database server restarts. Afterwards the database
// must hold: no pre-label with two stock entries or two registration records, no registration
// record without its stock entry and no stock entry without its record, every separation lot
// weighing the sum of its boxes, no sequence twice in a lot, no lot over its limit unless one
// box alone is, and the shared item closed exactly at its quantity. Prints boxes per second per
// station and in total, the boxes and lots of each order, and each invariant that does not
// hold.
//
//   bench_estacoes_postgres [boxes per station]     (needs the PostgreSQL server programs)

#include "ServidorPostgres.h"
#include "db/Database.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <array>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

// Runs a small plant as real processes and then asks the database whether it survived the
// disturbances. main starts a private server, lets zenta-db fill it, adapts the plant through
// Banco, and starts the printer, the stations and, once those are ready, one conveyor per station.
// The index e ties together a station's line, port, pre-label block, files and timing, so the
// arrays must stay parallel. The stations are ended before the rules are counted. The exit code is
// 1 when the setup fails and 2 when a rule does not hold.
constexpr size_t kEstacoes = 3;
const int kLinhas[kEstacoes] = {1, 11, 12};
constexpr int kItem = 14; // the default order's Pernil item of process 1
// The second order of the Pernil, programmed for the third station's line on the production
// day, ahead of the default order; its item is never closed by the run.
constexpr int kOrdemLinha = 3;
// The item is inserted with a quantity of twice the boxes per station. With 2000 boxes that is
// 4000, while its line has only 2000 pre-labels to send.
constexpr int kItemLinha = 300;

// The helper programs are looked for in the directory of this benchmark, so they have to be built
// beside it.
QString bin(const char* programa) {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(programa);
}

// Port 0 lets the system choose a port. The listener closes when s goes out of scope, which leaves
// the number free for the program that is told to use it.
quint16 portaLivre() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// One connection under a fixed name. Two instances must not be alive at the same time, because the
// destructor of one would remove the connection of the other; main therefore keeps each use in its
// own scope and creates the last one after the final call of registradas.
class Banco {
public:
    explicit Banco(const zenta::db::ConnectionSettings& s) {
        m_db = zenta::db::openConnection(s, QStringLiteral("bench-estacoes"));
    }
    ~Banco() {
        // The member has to let go of the connection before removeDatabase: Qt expects no
        // QSqlDatabase object to refer to a connection that is being removed.
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bench-estacoes"));
    }
    // Reports the error with its SQL and returns false instead of throwing, so that main can chain
    // the calls with && and leave out the rest after the first failure.
    bool executa(const QString& sql) {
        QSqlQuery q(m_db);
        if (!q.exec(sql)) {
            std::fprintf(stderr, "%s\n%s\n", qPrintable(q.lastError().text()), qPrintable(sql));
            return false;
        }
        return true;
    }
    // Returns -1 when the query fails or gives no row. A count is never negative and no rule
    // expects -1, so a query that could not run shows up as a rule that does not hold rather than
    // as a zero.
    qint64 numero(const QString& sql) {
        QSqlQuery q(m_db);
        if (!q.exec(sql) || !q.next()) {
            std::fprintf(stderr, "%s\n%s\n", qPrintable(q.lastError().text()), qPrintable(sql));
            return -1;
        }
        return q.value(0).toLongLong();
    }

private:
    QSqlDatabase m_db;
};

// The pre-label is not padded, so it must already have ten digits. Number 2000100007 gives
// 0001002022000100007R1004%10450g: 4 pieces and 10450 grams. Every box weighs the same.
QString textoCaixa(qint64 preEtiqueta) {
    // product (9), pre-label (10), temperature, line type, unused, pieces (2), %, grams, g
    return QStringLiteral("000100202") + QString::number(preEtiqueta) +
           QStringLiteral("R1004%10450g");
}

// Each station has a block of 100000 numbers: box 7 of station 1 is 2000100007. The blocks stay
// apart up to 100000 boxes per station. The base gives the ten digits the box text needs, and the
// final queries use it to pick out the boxes of this run.
qint64 preEtiqueta(size_t estacao, int i) {
    return 2000000000 + static_cast<qint64>(estacao) * 100000 + i;
}

// The station writes to a file: a pipe nobody reads during the run would fill up and stop it.
bool esperaPronta(QProcess& p, const QString& arquivo) {
    QString saida;
    const QDeadlineTimer prazo(60000);
    // The wait for the process doubles as the pause between two looks at the file and returns
    // early if the station ends. Because the file is read after the wait, the last words of a
    // station that ended are still in the error message.
    while (!saida.contains(QLatin1String("station ready")) && !prazo.hasExpired() &&
           p.state() != QProcess::NotRunning) {
        p.waitForFinished(100);
        QFile f(arquivo);
        if (f.open(QIODevice::ReadOnly))
            saida = QString::fromUtf8(f.readAll());
    }
    if (!saida.contains(QLatin1String("station ready")))
        std::fprintf(stderr, "station did not start:\n%s\n", qPrintable(saida));
    return saida.contains(QLatin1String("station ready"));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // At least 50 boxes, also when the argument is not a number, so that each conveyor has
    // something to send again: with 50 boxes that is one, sent after box 25.
    const int caixas = argc > 1 ? std::max(50, std::atoi(argv[1])) : 2000;
    // The stations but the last share the item; it closes before their boxes run out (a lot's
    // samples are not registered, nor are the boxes answered 500 while the server is away that
    // the conveyor gives up on).
    const int quantidadeItem = static_cast<int>(kEstacoes - 1) * caixas * 3 / 4;

    zenta::test::ServidorPostgres servidor;
    const QString erro = servidor.inicia();
    if (!erro.isEmpty()) {
        std::fprintf(stderr, "no PostgreSQL server: %s\n", qPrintable(erro));
        return 1;
    }
    const zenta::db::ConnectionSettings conexao = servidor.conexao(QStringLiteral("estacoes"));
    const QString url = conexao.toUrl();
    QTemporaryDir dir;
    {
        QProcess demo;
        demo.setProcessChannelMode(QProcess::MergedChannels);
        demo.start(bin("zenta-db"), {QStringLiteral("demo"), url});
        if (!demo.waitForFinished(120000) || demo.exitCode() != 0) {
            std::fprintf(stderr, "zenta-db demo: %s\n", demo.readAll().constData());
            return 1;
        }
    }

    // Lines 11 and 12 beside the demo's Torfresma line 1, all packing the Pernil with process 1:
    // lines 1 and 11 on the company's default order, whose item they share (it counts boxes),
    // line 12 on an order of its own; both orders' boxes go into the export destination's lots.
    quint16 portas[kEstacoes];
    // Chosen once for the whole run: the stations read it from the database, so the printer must
    // come back on the same port after its absence.
    const quint16 portaImpressora = portaLivre();
    {
        Banco b(conexao);
        // Every step is guarded by ok, so the first failure skips the rest and main gives up
        // before a station is started on a half-built plant.
        bool ok = true;
        for (size_t e = 0; e < kEstacoes; ++e) {
            portas[e] = portaLivre();
            const int linha = kLinhas[e];
            if (linha != 1) {
                // A copy of the demo's Torfresma line (its process type, its settings).
                ok = ok &&
                     b.executa(QStringLiteral("CREATE TEMP TABLE copia AS SELECT * FROM "
                                              "zenta_pcp.linha_producao WHERE id_linha_producao = "
                                              "1")) &&
                     b.executa(QStringLiteral("UPDATE copia SET id_linha_producao = %1, "
                                              "descricao = 'Linha Torfresma %1'")
                                   .arg(linha)) &&
                     b.executa(QStringLiteral(
                         "INSERT INTO zenta_pcp.linha_producao SELECT * FROM copia")) &&
                     b.executa(QStringLiteral("DROP TABLE copia")) &&
                     b.executa(QStringLiteral("INSERT INTO zenta_pcp.linha_producao_processo "
                                              "(id_linha_producao_processo, id_linha_producao, "
                                              "id_processo, sequencia, agrupar, "
                                              "imprimir_etiqueta) VALUES (%1, %1, 1, 1, 1, 1)")
                                   .arg(linha)) &&
                     b.executa(QStringLiteral("INSERT INTO zenta_pcp.usuario_linha_producao "
                                              "(usuario, id_linha_producao) SELECT DISTINCT "
                                              "usuario, %1 FROM zenta_pcp.usuario_linha_producao")
                                   .arg(linha));
            }
            ok = ok && b.executa(QStringLiteral("UPDATE zenta_pcp.linha_producao SET "
                                                "port_automatizacao = %1 WHERE "
                                                "id_linha_producao = %2")
                                     .arg(portas[e])
                                     .arg(linha));
            // generate_series includes both ends, hence caixas - 1. Station 1 with 2000 boxes gets
            // 2000100000 to 2000101999, exactly the numbers preEtiqueta(1, i) gives for its
            // conveyor.
            ok = ok && b.executa(QStringLiteral("INSERT INTO zenta_pcp.pre_etiqueta "
                                                "(id_pre_etiqueta, id_linha_producao, "
                                                "sequencial_produto, amostra, data_criacao) SELECT "
                                                "%1 + g, %2, 4, 'N', now() FROM "
                                                "generate_series(0, %3) g")
                                     .arg(preEtiqueta(e, 0))
                                     .arg(linha)
                                     .arg(caixas - 1));
        }
        // The item's quantity column has had two names.
        const QString coluna =
            b.numero(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE "
                                    "table_schema = 'zenta_pcp' AND table_name = "
                                    "'item_tabela_pcp' AND column_name = "
                                    "'quantidade_produzir'")) > 0
                ? QStringLiteral("quantidade_produzir")
                : QStringLiteral("quantidade");
        // With 2000 boxes per station the quantity is 2 * 2000 * 3 / 4 = 3000, against 4000
        // different boxes on the two lines that share the item. The item of the line's order below
        // gets the same id_ordem_venda.
        ok = ok && b.executa(QStringLiteral("UPDATE zenta_pcp.item_tabela_pcp SET %1 = %2, "
                                            "tipo_unidade_medida = 'U', id_ordem_venda = 2 WHERE "
                                            "id_item_tabela_pcp = %3")
                                 .arg(coluna)
                                 .arg(quantidadeItem)
                                 .arg(kItem));
        // There is no WHERE: every station of the plant prints on the one simulated printer, so
        // its absence affects all three lines.
        ok = ok && b.executa(QStringLiteral("UPDATE zenta_pcp.parametro_balanca SET "
                                            "porta_impressora_1 = 'socket://127.0.0.1:%1'")
                                 .arg(portaImpressora));
        // The new order takes its production day from order 2, and its item takes the product,
        // process and piece limits from the shared item. Both orders thus pack the same product
        // under the same conditions; they differ in the order, the line and the quantity.
        ok = ok &&
             b.executa(
                 QStringLiteral("INSERT INTO zenta_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, "
                                "descricao, id_linha_producao, data_programacao, situacao, "
                                "prioridade, operacao, utiliza_controle_producao) SELECT %1, 1, "
                                "'Pernil da linha', %2, data_programacao, 'A', 1, 'P', 0 FROM "
                                "zenta_pcp.tabela_pcp WHERE id_tabela_pcp = 2")
                     .arg(kOrdemLinha)
                     .arg(kLinhas[kEstacoes - 1])) &&
             b.executa(QStringLiteral(
                           "INSERT INTO zenta_pcp.item_tabela_pcp (id_item_tabela_pcp, "
                           "id_tabela_pcp, sequencial_produto, situacao, prioridade_producao, "
                           "id_processo, id_ordem_venda, %1, tolerancia, tipo_unidade_medida, "
                           "qtd_minima_pecas, qtd_maxima_pecas, fator_rastreabilidade_desossa) "
                           "SELECT %2, %3, sequencial_produto, 'A', prioridade_producao, "
                           "id_processo, 2, %4, 0, 'U', qtd_minima_pecas, qtd_maxima_pecas, "
                           "fator_rastreabilidade_desossa FROM zenta_pcp.item_tabela_pcp WHERE "
                           "id_item_tabela_pcp = %5")
                           .arg(coluna)
                           .arg(kItemLinha)
                           .arg(kOrdemLinha)
                           .arg(2 * caixas)
                           .arg(kItem));
        if (!ok)
            return 1;
    }

    QProcess impressora;
    const auto ligaImpressora = [&] {
        // Appending keeps what the printer wrote before it was killed when the same lambda starts
        // it a second time.
        impressora.setStandardOutputFile(dir.filePath(QStringLiteral("impressora.txt")),
                                         QIODevice::Append);
        impressora.start(bin("zenta-sim-printer"),
                         {QStringLiteral("--port"), QString::number(portaImpressora),
                          QStringLiteral("--dir"), dir.filePath(QStringLiteral("etiquetas"))});
        impressora.waitForStarted();
    };
    ligaImpressora();

    // The offscreen platform lets the station windows run without a display. An inherited
    // ZENTA_DB_URL is removed so that the --db argument alone says which database is used.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ClientName"), QStringLiteral("ESTACAO-DEMO"));
    env.remove(QStringLiteral("ZENTA_DB_URL"));
    // QProcess can be neither copied nor moved, hence the pointers. Being declared after servidor
    // and dir, these arrays are destroyed before them: on an early return the QProcess destructors
    // end the children still running while the server object and the directory exist.
    std::array<std::unique_ptr<QProcess>, kEstacoes> estacoes;
    std::array<std::unique_ptr<QProcess>, kEstacoes> esteiras;
    for (size_t e = 0; e < kEstacoes; ++e) {
        QProcessEnvironment envEstacao = env;
        envEstacao.insert(QStringLiteral("ZENTA_SETTINGS"),
                          dir.filePath(QStringLiteral("estacao%1.ini").arg(e)));
        estacoes[e] = std::make_unique<QProcess>();
        estacoes[e]->setProcessChannelMode(QProcess::MergedChannels);
        estacoes[e]->setStandardOutputFile(dir.filePath(QStringLiteral("saida%1.txt").arg(e)));
        estacoes[e]->setProcessEnvironment(envEstacao);
        const QString linha = kLinhas[e] == 1
                                  ? QStringLiteral("Linha Torfresma")
                                  : QStringLiteral("Linha Torfresma %1").arg(kLinhas[e]);
        estacoes[e]->start(
            bin("zenta-host"),
            {QStringLiteral("--db"), url, QStringLiteral("--modeless"), QStringLiteral("--line"),
             linha, QStringLiteral("--start"), QStringLiteral("--run-for"), QStringLiteral("7200"),
             QStringLiteral("--log"), dir.filePath(QStringLiteral("estacao%1.log").arg(e))});
    }
    // All the stations are started before the first is waited for, so they load side by side. No
    // conveyor runs until each is ready, which keeps the start-up time out of the figures.
    for (size_t e = 0; e < kEstacoes; ++e)
        if (!esperaPronta(*estacoes[e], dir.filePath(QStringLiteral("saida%1.txt").arg(e))))
            return 1;

    // Every box once, and every 25th sent again a few boxes later (a conveyor that lost the
    // reply, or an operator who put the box back on the line).
    int enviadas[kEstacoes] = {};
    // Zero means that the conveyor is still running. The waiting loop uses it as its mark, and the
    // rate per station divides by it afterwards.
    qint64 duracaoMs[kEstacoes] = {};
    // One clock for all the conveyors, started before the first box file is written. Each duration
    // therefore counts from the same moment, not from the start of that conveyor.
    QElapsedTimer relogio;
    relogio.start();
    for (size_t e = 0; e < kEstacoes; ++e) {
        QStringList linhas;
        for (int i = 0; i < caixas; ++i) {
            linhas << textoCaixa(preEtiqueta(e, i));
            // At i = 25 box 20 follows box 25 with exactly the same text. With 2000 boxes this
            // happens at 25, 50 and so on up to 1975, so 79 boxes are repeated and 2079 lines are
            // sent.
            if (i >= 5 && i % 25 == 0)
                linhas << textoCaixa(preEtiqueta(e, i - 5));
        }
        enviadas[e] = static_cast<int>(linhas.size());
        const QString arquivo = dir.filePath(QStringLiteral("caixas%1.txt").arg(e));
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        f.write(linhas.join(QLatin1Char('\n')).toLatin1() + '\n');
        // The file must be closed, and so written out, before the conveyor that reads it is
        // started.
        f.close();
        esteiras[e] = std::make_unique<QProcess>();
        esteiras[e]->setStandardOutputFile(dir.filePath(QStringLiteral("esteira%1.txt").arg(e)));
        esteiras[e]->start(bin("zenta-sim-torfresma"),
                           {QStringLiteral("--port"), QString::number(portas[e]),
                            QStringLiteral("--file"), arquivo, QStringLiteral("--reconnect"),
                            QStringLiteral("--resend-answered"), QStringLiteral("2"),
                            QStringLiteral("--reply-timeout"), QStringLiteral("30000"),
                            QStringLiteral("--connect-timeout"), QStringLiteral("30000")});
    }

    // The middle of the run: the printer away for a few seconds, then the server restarted.
    const auto registradas = [&] {
        // A new connection for each count: one kept from before the restart would be dead after
        // it, and the name has to be free again for the Banco that checks the rules.
        Banco b(conexao);
        return b.numero(QStringLiteral("SELECT count(*) FROM zenta_pcp.producao_automatica"));
    };
    // Returns when n records exist or when no conveyor runs any more, so it cannot wait for ever
    // if the boxes leave fewer records than expected. The count has no filter and includes error
    // records: it measures progress, not registered boxes.
    const auto esperaRegistros = [&](qint64 n) {
        for (;;) {
            bool rodando = false;
            for (auto& p : esteiras) {
                // No event loop runs here, so this call is also what lets QProcess notice that its
                // program ended. It paces the loop as well: three running conveyors give about 450
                // ms between two counts.
                p->waitForFinished(150);
                rodando = rodando || p->state() != QProcess::NotRunning;
            }
            if (!rodando || registradas() >= n)
                return;
        }
    };
    // Boxes sent again are not included. With 2000 per station the total is 6000, so the printer
    // goes at 2000 records and the server at 3000.
    const qint64 total = static_cast<qint64>(kEstacoes) * caixas;
    esperaRegistros(total / 3);
    impressora.kill();
    // The same QProcess is started again below, which Qt refuses while the old program is still
    // running.
    impressora.waitForFinished();
    // The summary line says 4 s in its text, so the two must be changed together.
    QThread::sleep(4);
    ligaImpressora();
    esperaRegistros(total / 2);
    // In PostgreSQL's fast mode the open sessions are cut and their transactions rolled back, so
    // the stations can lose the connection in the middle of a box. The conveyors go on sending
    // meanwhile.
    const bool parou = servidor.para(QStringLiteral("fast"));
    QThread::sleep(2);
    const bool religou = servidor.religa();

    // faltam starts above zero only to enter the loop and is counted anew in each round. Each
    // pending conveyor is waited for up to 100 ms, so with three of them an end can be noticed
    // some 200 ms late, which is little against a run of many seconds.
    for (size_t faltam = kEstacoes; faltam > 0;) {
        faltam = 0;
        for (size_t e = 0; e < kEstacoes; ++e) {
            if (duracaoMs[e] > 0)
                continue;
            esteiras[e]->waitForFinished(100);
            if (esteiras[e]->state() == QProcess::NotRunning)
                duracaoMs[e] = relogio.elapsed();
            else
                ++faltam;
        }
    }
    // This time includes the printer's absence and the restart, so the total rate is that of a
    // disturbed run.
    const qint64 fim = relogio.elapsed();
    for (auto& p : estacoes) {
        ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
        // Up to a minute for each station to end, so that what it still had to write is in the
        // database before the rules are counted.
        p->waitForFinished(60000);
    }
    impressora.kill();
    impressora.waitForFinished();

    // The invariants.
    Banco b(conexao);
    // Most rules count offenders and expect 0; the last two expect an exact result for the shared
    // item. The text 'Gerado Lote Entrada' marks a registration record, which separates it from
    // the other records the same pre-label may have.
    const struct {
        const char* oQue;
        // Several records may point to one stock entry, so the first rule counts different entries
        // and not rows. Weights are compared after rounding to three decimals, so that tiny
        // differences in the sums do not count, and a lot without boxes must weigh 0.
        QString sql;
        // Compared for equality. With 2000 boxes per station the shared item must have 3000
        // entries: 3001 would mean that a box got in after the last place was taken, 2999 that the
        // item closed too early.
        qint64 esperado;
    } regras[] = {
        {"pre-labels with two stock entries",
         QStringLiteral("SELECT count(*) FROM (SELECT id_pre_etiqueta FROM "
                        "zenta_pcp.producao_automatica WHERE id_lote_entrada IS NOT NULL GROUP BY "
                        "id_pre_etiqueta HAVING count(DISTINCT id_lote_entrada) > 1) x"),
         0},
        {"pre-labels with two registration records",
         QStringLiteral("SELECT count(*) FROM (SELECT id_pre_etiqueta FROM "
                        "zenta_pcp.producao_automatica WHERE mensagem_erro = 'Gerado Lote "
                        "Entrada' GROUP BY id_pre_etiqueta HAVING count(*) > 1) x"),
         0},
        {"stock entries without their registration record",
         QStringLiteral("SELECT count(*) FROM zenta_pcp.lote_entrada le WHERE le.producao = 1 AND "
                        "NOT EXISTS (SELECT 1 FROM "
                        "zenta_pcp.producao_automatica pa WHERE pa.id_lote_entrada = "
                        "le.id_lote_entrada AND pa.mensagem_erro = 'Gerado Lote Entrada')"),
         0},
        {"registration records without their stock entry",
         QStringLiteral("SELECT count(*) FROM zenta_pcp.producao_automatica pa WHERE "
                        "pa.mensagem_erro = 'Gerado Lote Entrada' AND NOT EXISTS (SELECT 1 FROM "
                        "zenta_pcp.lote_entrada le WHERE le.id_lote_entrada = pa.id_lote_entrada)"),
         0},
        {"separation lots with a sequence twice",
         QStringLiteral("SELECT count(*) FROM (SELECT id_lote_separacao, sequencia_etiqueta FROM "
                        "zenta_pcp.pre_etiqueta WHERE id_lote_separacao IS NOT NULL GROUP BY "
                        "id_lote_separacao, sequencia_etiqueta HAVING count(*) > 1) x"),
         0},
        {"separation lots over their limit with more than one box",
         QStringLiteral("SELECT count(*) FROM zenta_pcp.lote_separacao ls WHERE "
                        "ls.peso_produzido > ls.peso_limite_lote AND (SELECT count(*) FROM "
                        "zenta_pcp.pre_etiqueta pe WHERE pe.id_lote_separacao = "
                        "ls.id_lote_separacao) > 1"),
         0},
        {"boxes of the line's order registered on another order",
         QStringLiteral("SELECT count(*) FROM zenta_pcp.lote_entrada le JOIN "
                        "zenta_pcp.producao_automatica pa ON pa.id_lote_entrada = "
                        "le.id_lote_entrada WHERE pa.id_linha_producao = %1 AND "
                        "le.id_tabela_pcp <> %2")
             .arg(kLinhas[kEstacoes - 1])
             .arg(kOrdemLinha),
         0},
        {"separation lots whose weight is not the sum of their boxes",
         QStringLiteral(
             "SELECT count(*) FROM zenta_pcp.lote_separacao ls WHERE "
             "round(ls.peso_produzido, 3) <> round((SELECT coalesce(sum(pe.peso_liquido), "
             "0) FROM zenta_pcp.pre_etiqueta pe WHERE pe.id_lote_separacao = "
             "ls.id_lote_separacao), 3)"),
         0},
        {"boxes of the shared item (its quantity)",
         QStringLiteral("SELECT count(*) FROM zenta_pcp.lote_entrada WHERE producao = 1 AND "
                        "id_item_tabela_pcp = %1")
             .arg(kItem),
         quantidadeItem},
        {"shared item closed (1)",
         QStringLiteral("SELECT count(*) FROM zenta_pcp.item_tabela_pcp WHERE "
                        "id_item_tabela_pcp = %1 AND situacao = 'C'")
             .arg(kItem),
         1},
    };
    QStringList falhas;
    for (const auto& r : regras) {
        const qint64 n = b.numero(r.sql);
        if (n != r.esperado)
            falhas << QStringLiteral("%1: %2 (expected %3)")
                          .arg(QLatin1String(r.oQue))
                          .arg(n)
                          .arg(r.esperado);
    }
    const qint64 registros = b.numero(QStringLiteral(
        "SELECT count(*) FROM zenta_pcp.producao_automatica WHERE id_pre_etiqueta >= 2000000000"));
    // DISTINCT because one entry can appear in several records; records without an entry are NULL
    // and are not counted.
    const qint64 entradas = b.numero(QStringLiteral(
        "SELECT count(DISTINCT id_lote_entrada) FROM zenta_pcp.producao_automatica WHERE "
        "id_pre_etiqueta >= 2000000000"));

    // What the two orders made and where their boxes went.
    QStringList ordens;
    for (const int ordem : {1, kOrdemLinha})
        ordens << QStringLiteral("order %1: %2 boxes registered, %3 in lots")
                      .arg(ordem)
                      .arg(b.numero(QStringLiteral("SELECT count(*) FROM zenta_pcp.lote_entrada "
                                                   "WHERE producao = 1 AND id_tabela_pcp = %1")
                                        .arg(ordem)))
                      .arg(b.numero(QStringLiteral("SELECT count(*) FROM zenta_pcp.pre_etiqueta "
                                                   "WHERE id_lote_separacao IS NOT NULL AND "
                                                   "id_tabela_pcp = %1")
                                        .arg(ordem)));
    const qint64 lotes =
        b.numero(QStringLiteral("SELECT count(DISTINCT id_lote_separacao) FROM "
                                "zenta_pcp.pre_etiqueta WHERE id_pre_etiqueta >= 2000000000"));
    // A lot is mixed when its pre-labels carry more than one order. The number is printed for the
    // reader and has no effect on the exit code.
    const qint64 lotesMistos = b.numero(
        QStringLiteral("SELECT count(*) FROM (SELECT id_lote_separacao FROM zenta_pcp.pre_etiqueta "
                       "WHERE id_pre_etiqueta >= 2000000000 AND id_lote_separacao IS NOT NULL "
                       "GROUP BY id_lote_separacao HAVING count(DISTINCT id_tabela_pcp) > 1) x"));

    int somaEnviadas = 0;
    QStringList porEstacao;
    for (size_t e = 0; e < kEstacoes; ++e) {
        somaEnviadas += enviadas[e];
        // The rate counts every line sent, repeats included: 2079 lines in 100 s are 20.8 boxes
        // per second.
        porEstacao << QStringLiteral("%1").arg(enviadas[e] * 1000.0 / double(duracaoMs[e]), 0, 'f',
                                               1);
    }
    // Every station repeats the same number of boxes, so the figure of station 0 serves for all.
    // The qPrintable pointers refer to temporaries that live until the end of this statement, so
    // they must stay inside the call.
    std::printf("%zu stations x %d boxes (+%d resent) on PostgreSQL, printer dropped for 4 s, "
                "server restarted (%s): boxes/s per station %s, total %.1f in %.1f s; %lld "
                "records, %lld stock entries; invariants: %s\n",
                kEstacoes, caixas, enviadas[0] - caixas, parou && religou ? "ok" : "FAILED",
                qPrintable(porEstacao.join(QLatin1String(" / "))),
                somaEnviadas * 1000.0 / double(fim), double(fim) / 1000,
                static_cast<long long>(registros), static_cast<long long>(entradas),
                falhas.isEmpty() ? "all hold" : qPrintable(falhas.join(QLatin1String("; "))));
    std::printf("%s; %lld separation lots, %lld of them with boxes of both orders\n",
                qPrintable(ordens.join(QLatin1String("; "))), static_cast<long long>(lotes),
                static_cast<long long>(lotesMistos));
    std::printf("files kept in %s\n", qPrintable(dir.path()));
    // QTemporaryDir deletes its directory by default. Only a run that gets this far keeps its
    // logs, box files and labels.
    dir.setAutoRemove(false);
    return falhas.isEmpty() ? 0 : 2;
}
