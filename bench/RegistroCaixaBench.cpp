// Box registration end to end: a conveyor (Torfresma, in this process) sends box strings one
// after the other; the station registers each box, prints its label on the raw TCP printer
// simulator (the reply waits until the printer has confirmed the label: its host status asked
// before and after, unless the settings turn that off with impressoras/status_ms=0) and
// answers. Prints
// the latency from box text to reply, the sustained rate, the statements per box and the
// resident memory after 100 and 1,000 boxes and at the end; on a long run, the latency of the
// first 1,000 boxes against the last 1,000 (a box must not cost more as the day's records grow).
//
//   bench_registro_caixa [boxes] [database URL of an empty database; default: SQLite]
//   ZENTA_BENCH_PLAN=1 also prints the plan of every statement that reads a whole table (2: the
//   plan of every statement).

#include "ContextoCaixa.h"
#include "db/Database.h"
#include "db/Query.h"
#include "labels/PortasImpressora.h"
#include "plugin/RotinasBanco.h"
#include "schema/Schema.h"
#include "station/EstacaoProducao.h"
#include "station/ThreadLeitura.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>

namespace {

// Atomic because Qt calls the message handler on whichever thread logs, and the station does not
// work only on the main thread.
std::atomic<long> g_instrucoes{0};

// ZENTA_BENCH_PLAN=1: the distinct statements of the run, for their plans at the end.
bool g_guardaInstrucoes = false;
QMutex g_mutex;
// A set, so a statement repeated for every box is kept and explained once. g_mutex guards it while
// the run is on.
QSet<QString> g_textos;

// Counts statements through the log: each debug message of the category `zenta.db` is taken as one
// statement. While installed it replaces Qt's own handler, so messages of other categories are
// dropped.
void contaInstrucoes(QtMsgType, const QMessageLogContext& contexto, const QString& texto) {
    if (contexto.category && qstrcmp(contexto.category, "zenta.db") == 0) {
        ++g_instrucoes;
        if (g_guardaInstrucoes) {
            // Taken only when plans are wanted, so an ordinary run pays just for the atomic
            // increment.
            QMutexLocker lock(&g_mutex);
            g_textos.insert(texto);
        }
    }
}

// The plan of every statement of the run that reads a whole table (SQLite: "SCAN" without an
// index; PostgreSQL: "Seq Scan" in the generic plan), so that the cost of a box does not grow
// with the day's records.
void mostraVarreduras(bool postgres, bool todos) {
    const QSqlDatabase db = zenta::db::ConnectionRegistry::database();
    // Lets through only texts that begin with one of these four verbs; other logged texts get no
    // plan.
    static const QRegularExpression dml(QStringLiteral("^\\s*(select|insert|update|delete)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (postgres) // the plans of the day's sizes, not of the empty tables at the start
        QSqlQuery(db).exec(QStringLiteral("ANALYZE"));
    int n = 0;
    for (const QString& texto : std::as_const(g_textos)) {
        if (!dml.match(texto).hasMatch())
            continue;
        QSqlQuery q(db);
        QStringList plano;
        if (postgres) {
            QString numerado;
            int parametros = 0;
            // PREPARE wants numbered parameters: `a = ? and b = ?` becomes `a = $1 and b = $2`.
            // Every question mark counts as a parameter, so a statement may not have one inside a
            // literal.
            for (const QChar c : texto)
                numerado += c == QLatin1Char('?') ? QStringLiteral("$%1").arg(++parametros) : c;
            // Without this the planner could use the NULL arguments given below and reduce a
            // condition to no rows, hiding the scan that real values would cause.
            q.exec(QStringLiteral("SET plan_cache_mode = force_generic_plan"));
            // Frees the name `plano` from the previous statement; PREPARE fails on a name already
            // in use.
            q.exec(QStringLiteral("DEALLOCATE ALL"));
            if (!q.exec(QStringLiteral("PREPARE plano AS ") + numerado))
                continue;
            // EXECUTE needs one argument per parameter: two give `plano(NULL,NULL)`, and none
            // gives `plano` without parentheses.
            QStringList nulos;
            for (int i = 0; i < parametros; ++i)
                nulos << QStringLiteral("NULL");
            q.exec(QStringLiteral("EXPLAIN EXECUTE plano") +
                   (parametros ? QStringLiteral("(%1)").arg(nulos.join(QLatin1Char(',')))
                               : QString()));
            while (q.next())
                plano << q.value(0).toString();
            if (!plano.join(QLatin1Char('\n')).contains(QLatin1String("Seq Scan")) && !todos)
                continue;
        } else {
            // EXPLAIN QUERY PLAN describes the statement without running it, so inserts and
            // deletes change nothing here. The empty values only make the number of bindings match
            // the placeholders.
            q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + texto);
            for (qsizetype i = 0; i < texto.count(QLatin1Char('?')); ++i)
                q.addBindValue(QVariant());
            if (!q.exec()) {
                std::printf("no plan for: %s\n  %s\n", qPrintable(texto.left(200)),
                            qPrintable(q.lastError().text()));
                continue;
            }
            bool varre = false;
            while (q.next()) {
                // Column 3 holds the readable text of each plan step.
                const QString linha = q.value(3).toString();
                plano << linha;
                // `SCAN p` counts as a full read, `SCAN p USING COVERING INDEX x` does not, and
                // `SCAN CONSTANT ROW` touches no table. One such step is enough to mark the
                // statement.
                varre = varre || (linha.startsWith(QLatin1String("SCAN")) &&
                                  !linha.contains(QLatin1String("INDEX")) &&
                                  !linha.contains(QLatin1String("CONSTANT ROW")));
            }
            if (!varre && !todos)
                continue;
        }
        ++n;
        std::printf("full scan in: %s\n  %s\n", qPrintable(texto.left(300)),
                    qPrintable(plano.join(QStringLiteral("\n  "))));
    }
    std::printf("%d of %lld statements read a whole table\n", n,
                static_cast<long long>(g_textos.size()));
}

void executa(const QString& sql, const QVariantMap& p = {}) {
    zenta::db::Query q;
    q.add(sql);
    for (auto it = p.begin(); it != p.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
}

// Resident memory of this process from Linux's /proc. A line `VmRSS:   51200 kB` loses its label
// and its padding, and the first word gives 51200. Returns 0 if there is no such line.
long rssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Port 0 lets the system choose a free port. The server closes on return, so the station can
// listen there; the number isn't reserved in the meantime.
quint16 portaLivre() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

} // namespace

// The order matters: the printer's port and the line's port must be known before the rows that
// store them are inserted, and the rows must exist before the station opens and reads its line.
// Measuring begins only once the conveyor is connected.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // At least 10 boxes, so the percentiles and the two blocks compared at the end have samples.
    const int caixas = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000;
    QTemporaryDir dir;
    zenta::db::ConnectionSettings s;
    if (argc > 2)
        s = zenta::db::ConnectionSettings::parse(QString::fromLocal8Bit(argv[2]),
                                                 QStringLiteral("url"));
    else
        s.dataDir = dir.path();
    zenta::db::ConnectionRegistry::setSettings(s);
    zenta::schema::init(zenta::db::ConnectionRegistry::database());
    // The same name as the station in the parametro_balanca row below and in setNomeEstacao.
    qputenv("ClientName", "BENCH");

    QProcess impressora;
    QTemporaryDir etiquetas;
    impressora.start(
        QCoreApplication::applicationDirPath() + QStringLiteral("/zenta-sim-printer"),
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--dir"), etiquetas.path()});
    impressora.waitForStarted();
    quint16 portaImpressora = 0;
    // The simulator picks its own port and announces it. From `listening on 9100`, the first 13
    // characters are cut and 9100 remains. The wait ends after ten seconds without output, leaving
    // the port at 0.
    while (portaImpressora == 0 && impressora.waitForReadyRead(10000))
        while (impressora.canReadLine()) {
            const QString l = QString::fromUtf8(impressora.readLine()).trimmed();
            if (l.startsWith(QLatin1String("listening on ")))
                portaImpressora = l.mid(13).toUShort();
        }

    const quint16 porta = portaLivre();
    // The permission rows below must carry the user name the program itself obtains, so it is
    // asked for and not written out.
    const QString usuario = zenta::RetornaUsuario();
    executa(QStringLiteral("INSERT INTO zenta_fis.empresa (codigo_empresa, razao_social) "
                           "VALUES (1, 'Bench')"));
    executa(QStringLiteral("INSERT INTO zenta.usuario_empresa VALUES (:u, 1)"),
            {{QStringLiteral("u"), usuario}});
    executa(QStringLiteral("INSERT INTO zenta_pcp.linha_producao (id_linha_producao, "
                           "codigo_empresa, descricao, fornecedor_esteira_automat, "
                           "utiliza_esteira_automatizada, port_automatizacao, codigo_fabrica) "
                           "VALUES (1, 1, 'Bench', 'Torfresma', 1, :p, 1)"),
            {{QStringLiteral("p"), porta}});
    executa(QStringLiteral("INSERT INTO zenta_pcp.usuario_linha_producao VALUES (:u, 1)"),
            {{QStringLiteral("u"), usuario}});
    executa(QStringLiteral("INSERT INTO zenta_pcp.parametros (codigo_empresa, producao) "
                           "VALUES (1, 1)"));
    executa(QStringLiteral("INSERT INTO zenta_pcp.parametro_numero_etiqueta (codigo_empresa, "
                           "imprime_empresa) VALUES (1, 1)"));
    executa(QStringLiteral("INSERT INTO zenta_pcp.parametro_balanca (id_parametro_balanca, "
                           "codigo_empresa, estacao, porta_impressora_1, "
                           "resolucao_impressora_zebra) VALUES (1, 1, 'BENCH', :p, '1')"),
            {{QStringLiteral("p"), QStringLiteral("socket://127.0.0.1:%1").arg(portaImpressora)}});
    // The columns of the layout's own query (descricao, numero_caixa, peso) have the names of the
    // tags in the label text; renaming one means renaming the other.
    executa(QStringLiteral(
        "INSERT INTO zenta_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout, "
        "layout_etiqueta) VALUES (1, 'Caixa', 'select p.descricao, :numero_caixa numero_caixa, "
        ":peso peso from zenta_ven.produto p where p.sequencial_produto = :sequencial_produto', "
        "1, 1, '^XA^FO40,30^A0N,40,40^FD<<DESCRICAO>>^FS^FO40,90^FD<<PESO>> kg^FS"
        "^FO40,150^BCN,100,Y,N,N^FD<<NUMERO_CAIXA>>^FS^XZ')"));
    executa(
        QStringLiteral("INSERT INTO zenta_mat.material (codigo_material, descricao, id_layout_exp) "
                       "VALUES (1, 'Acabado', 1)"));
    executa(QStringLiteral("INSERT INTO zenta_ven.produto (sequencial_produto, codigo_produto, "
                           "descricao, tara_producao, codigo_material) VALUES (1, 100101, "
                           "'Picanha', 0.45, 1)"));
    // The planned quantity is far above the default run, so that the plan is not used up while
    // boxes are being measured.
    executa(QStringLiteral("INSERT INTO zenta_pcp.item_tabela_pcp (id_item_tabela_pcp, "
                           "id_tabela_pcp, sequencial_produto, quantidade_produzir, "
                           "tipo_unidade_medida, situacao) VALUES (1, 1, 1, 100000000, 'U', "
                           "'A')"));
    {
        // One transaction for all pre-labels; a commit per row would make a long run slow to
        // prepare. Box i gets id 1000000000 + i, the number its text carries later.
        const QSqlDatabase db = zenta::db::ConnectionRegistry::database();
        zenta::db::Transaction tx(db);
        for (int i = 1; i <= caixas; ++i)
            executa(QStringLiteral("INSERT INTO zenta_pcp.pre_etiqueta (id_pre_etiqueta, "
                                   "id_linha_producao, sequencial_produto) VALUES (:i, 1, 1)"),
                    {{QStringLiteral("i"), 1000000000 + i}});
        tx.commit();
    }

    // Set before the station starts. The first step takes the box's context from its pre-label and
    // the second registers the box, so their order can't be swapped.
    zenta::TThreadLeitura::passosDaCaixa() = {zenta::test::contextoDaPreEtiqueta,
                                              zenta::RegistraCaixa};
    zenta::EstacaoProducao estacao;
    estacao.FormShow();
    estacao.setMonitorar(false);
    estacao.setNomeEstacao(QStringLiteral("BENCH"));
    // The line is found by its description because its position in the station's list is not known
    // here.
    for (int i = 0; i < estacao.linhas().size(); ++i)
        if (estacao.linhas()[i].value(QStringLiteral("DESCRICAO")) == QStringLiteral("Bench"))
            estacao.setIndiceLinha(i);
    estacao.btnInicioClick();

    QTcpSocket esteira;
    esteira.connectToHost(QStringLiteral("127.0.0.1"), porta);
    // Waits by serving events, since this thread's event loop has to complete the connection.
    while (esteira.state() != QAbstractSocket::ConnectedState)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    // Set before the handler is installed, because the handler reads it without a lock.
    g_guardaInstrucoes = qEnvironmentVariableIntValue("ZENTA_BENCH_PLAN") > 0;
    QLoggingCategory::setFilterRules(QStringLiteral("zenta.db.debug=true"));
    // Installed after the setup, so the inserts above and the station's start don't count towards
    // the statements per box.
    qInstallMessageHandler(contaInstrucoes);
    std::vector<double> latencias;
    latencias.reserve(static_cast<size_t>(caixas));
    long rssInicio = 0;
    long rssMil = 0;
    int falhas = 0;
    QElapsedTimer total, uma;
    total.start();
    for (int i = 1; i <= caixas; ++i) {
        // Each box has its own pre-label, and the weight field varies: box 1 sends 12001, box 899
        // sends 12899 and box 900 starts again at 12000.
        const QString texto = zenta::StringCaixa::monta(
            QStringLiteral("100101"), QString::number(1000000000 + i), QStringLiteral("1"),
            QStringLiteral("1"), QStringLiteral("010"), QString::number(12000 + i % 900));
        uma.start();
        esteira.write(texto.toLatin1() + "\n");
        // Hands the text to the system at once; otherwise it would wait for the next turn of the
        // event loop and lengthen the measured time.
        esteira.flush();
        QByteArray resposta;
        // The first bytes end the wait, and the next box goes out only afterwards, so there is one
        // box under way at a time. There is no time limit here: a station that never answers holds
        // up the run.
        while (resposta.isEmpty()) {
            // The UI thread keeps serving the station (window steps of the label run).
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            resposta += esteira.readAll();
        }
        latencias.push_back(static_cast<double>(uma.nsecsElapsed()) / 1e6);
        if (!resposta.startsWith("200"))
            ++falhas;
        // A run shorter than 100 boxes takes this reading at its last box, so the figure is never
        // left at 0 for lack of boxes. The same holds for the reading at 1,000.
        if (i == std::min(100, caixas))
            rssInicio = rssKb();
        if (i == std::min(1000, caixas))
            rssMil = rssKb();
    }
    const double segundos = static_cast<double>(total.nsecsElapsed()) / 1e9;
    // Ends the counting before the benchmark's own queries below. mostraVarreduras later walks
    // through g_textos without the mutex, so no more texts may be added by then.
    QLoggingCategory::setFilterRules(QStringLiteral("zenta.db.debug=false"));
    qInstallMessageHandler(nullptr);
    const auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    // At most half the run, so the two blocks never overlap: 1,000 boxes compare the first 500
    // with the last 500, and 10,000 compare 1,000 with 1,000.
    const auto bloco = static_cast<std::ptrdiff_t>(std::min(1000, caixas / 2));
    // Both medians have to be taken before the sort below, while the vector is still in the order
    // the boxes were sent.
    const double primeiras =
        mediana(std::vector<double>(latencias.begin(), latencias.begin() + bloco));
    const double ultimas = mediana(std::vector<double>(latencias.end() - bloco, latencias.end()));
    std::sort(latencias.begin(), latencias.end());
    const auto pct = [&](double p) {
        // Takes the measured value at or just below the rank, without interpolation: for 1,000
        // boxes, p95 is index 949 (0.95 × 999 = 949.05). Needs the vector sorted.
        return latencias[static_cast<size_t>(p * static_cast<double>(latencias.size() - 1))];
    };
    std::printf("registration on %s: %d boxes, %d not answered 200\n",
                argc > 2 ? "PostgreSQL" : "SQLite", caixas, falhas);
    std::printf("box text to reply (label at the printer): median %.2f ms, p95 %.2f ms, worst "
                "%.2f ms\n",
                pct(0.5), pct(0.95), latencias.back());
    std::printf("sustained: %.1f boxes/s; %.1f statements per box; RSS %ld kB after 100 boxes, "
                "%ld kB after 1000, %ld kB at the end\n",
                caixas / segundos, static_cast<double>(g_instrucoes) / caixas, rssInicio, rssMil,
                rssKb());
    std::printf("median of the first %td boxes %.2f ms, of the last %td %.2f ms\n", bloco,
                primeiras, bloco, ultimas);
    {
        QSqlQuery q(zenta::db::ConnectionRegistry::database());
        q.exec(QStringLiteral("select etiqueta_impressa, count(*) from "
                              "zenta_pcp.producao_automatica where etiqueta_impressa is not "
                              "null group by etiqueta_impressa order by 1"));
        std::printf("labels by state (1 printed, 2 sent unconfirmed, 0 failed):");
        while (q.next())
            std::printf(" %d: %d", q.value(0).toInt(), q.value(1).toInt());
        std::printf("; status confirmation %s\n",
                    zenta::labels::ConfigImpressoras::le().statusMs > 0 ? "on" : "off");
    }
    // The station is closed before the plans are asked for, so those statements don't compete with
    // its work.
    estacao.FormClose();
    if (g_guardaInstrucoes)
        mostraVarreduras(argc > 2, qEnvironmentVariableIntValue("ZENTA_BENCH_PLAN") == 2);
    impressora.kill();
    impressora.waitForFinished();
    // One box not answered with 200 is enough for a failing exit code, so a script that calls the
    // benchmark notices it.
    return falhas == 0 ? 0 : 1;
}
