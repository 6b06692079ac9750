// A full shift in the grid: boxes per second and the conveyor's reply latency of a Torfresma
// station window while the day already holds 0, 20,000 and 100,000 records, on SQLite and
// (when ZENTA_TEST_PG names a server's maintenance database) on PostgreSQL. Each box is sent by
// a conveyor client over loopback and waits for its reply, as a conveyor does; a box ends as an
// error record and a "400" reply. Prints one line per engine and day size, with the resident
// memory before and after the boxes.
//
//   bench_grade_caixas [boxes per run] [day sizes...]

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "plugin/RotinasBanco.h"
#include "schema/Schema.h"
#include "station/EstacaoProducao.h"
#include "station/GradeProducao.h"
#include "station/ui/U_ProducaoAutomatizada.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace zenta;

namespace {

// Measures a real station window against a day of chosen size, with a client thread in the
// conveyor's place. For each engine and size main registers a new database, creates the schema and
// calls roda, which fills the plant, starts the line, lets the grid settle and then measures. The
// window, the station and the grid live in the main thread, so each wait there has to keep the
// event loop turning while the client blocks on its socket. Figures of the grid are differences
// between two readings, which keeps the settling phase out of them.
void executa(const QString& sql, const QVariantMap& parametros = {}) {
    db::Query q;
    q.add(sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
}

// Linux only: the line reads like "VmRSS: 20480 kB", of which the number is taken and divided by
// 1024, here 20 MB. Returns 0 when the file cannot be read or has no such line.
double rssMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& linha : status.readAll().split('\n'))
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// The listener closes on return, which frees the port the system chose for the station's line.
quint16 portaLivre() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// The plant: one company, one Torfresma line on `porta`, and `registros` records of today,
// numbered below the sequence's first value so that the station's own records are the newest.
void criaPlanta(quint16 porta, int registros) {
    // Company and line are both assigned to the user this process runs as, since the station is
    // operated under that user.
    const QString usuario = RetornaUsuario();
    executa(QStringLiteral("insert into zenta_fis.empresa (codigo_empresa, razao_social) "
                           "values (1, 'Bench')"));
    executa(QStringLiteral("insert into zenta.usuario_empresa (usuario, codigo_empresa) "
                           "values (:u, 1)"),
            {{QStringLiteral("u"), usuario}});
    executa(QStringLiteral(
                "insert into zenta_pcp.linha_producao (id_linha_producao, codigo_empresa, "
                "descricao, ativa, fornecedor_esteira_automat, utiliza_esteira_automatizada, "
                "imprime_etiqueta_erro, timeout_pesagem, host_automatizacao, port_automatizacao) "
                "values (1, 1, 'Bench', 1, 'Torfresma', 1, 0, 7000, '127.0.0.1', :p)"),
            {{QStringLiteral("p"), porta}});
    executa(QStringLiteral("insert into zenta_pcp.usuario_linha_producao (usuario, "
                           "id_linha_producao) values (:u, 1)"),
            {{QStringLiteral("u"), usuario}});
    if (registros == 0)
        return;
    // The recursive query runs on both engines and counts i from 1 to the total. Row 6 gets id -6,
    // pre-label 6 and ERROR_0005; row 5 gets id -5, no pre-label and ERROR_0004. All are dated one
    // second after midnight, so they belong to today.
    executa(QStringLiteral(
                "insert into zenta_pcp.producao_automatica (id_producao_automatica, "
                "id_linha_producao, id_pre_etiqueta, data_criacao, mensagem_erro, string_plc, "
                "origem_automatica) "
                "select -n.i, 1, case when n.i % 2 = 0 then n.i end, :quando, "
                "case when n.i % 3 = 0 then 'ERROR_0005: Caixa já utilizada' "
                "else 'ERROR_0004: Código não gerado no encaixotamento' end, "
                "'1234567890123456789' || n.i, 1"
                " from (with recursive s(i) as (select 1 union all select i + 1 from s"
                " where i < :total) select i from s) n"),
            {{QStringLiteral("quando"), QDateTime(QDate::currentDate(), QTime(0, 0, 1))},
             {QStringLiteral("total"), registros}});
    // A plant's table has statistics (autovacuum); a table filled a moment ago has none yet.
    executa(QStringLiteral("analyze"));
}

// The conveyor: sends each box and waits for its reply on the same connection.
class Esteira : public QThread {
public:
    // inicio is the first pre-label number. The settling client sends 0 to 9 and the measured one
    // goes on from 10, so no number is sent twice in a run.
    Esteira(quint16 porta, int caixas, int inicio)
        : m_porta(porta), m_caixas(caixas), m_inicio(inicio) {}
    // These results are written by the client thread without a lock, so they may be read only once
    // the thread has finished.
    std::vector<double> latenciasMs;
    double segundos = 0;
    // A lost connection or a missing reply ends the run and leaves segundos at 0. An unexpected
    // reply is kept here while the boxes go on. Either way roda prints no figures, so it never
    // divides by that zero.
    QString erro;

protected:
    // The socket is created here so that it belongs to this thread, which has no event loop and
    // works with the blocking waitFor calls.
    void run() override {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, m_porta);
        if (!s.waitForConnected(5000)) {
            erro = s.errorString();
            return;
        }
        QElapsedTimer total, caixa;
        total.start();
        for (int i = 0; i < m_caixas; ++i) {
            // Product, pre-label, temperature, line type, blank, pieces, "%", weight.
            const QByteArray texto = "123456789" +
                                     QByteArray::number(m_inicio + i).rightJustified(10, '0') +
                                     "A1 05%12345g\n";
            // The text is built before the clock starts. Box 12 is 1234567890000000012A1 05%12345g
            // followed by a line end.
            caixa.start();
            s.write(texto);
            s.flush();
            QByteArray resposta;
            while (resposta.isEmpty()) {
                if (!s.waitForReadyRead(10000)) {
                    erro = QStringLiteral("no reply to box %1").arg(i);
                    return;
                }
                resposta = s.readAll();
            }
            latenciasMs.push_back(static_cast<double>(caixa.nsecsElapsed()) / 1e6);
            // Another reply would mean that the station did different work from what is being
            // measured, so the whole run is then rejected.
            if (!resposta.startsWith("400"))
                erro = QString::fromLatin1(resposta);
        }
        segundos = static_cast<double>(total.nsecsElapsed()) / 1e9;
    }

private:
    quint16 m_porta;
    int m_caixas;
    int m_inicio;
};

// Waiting on the client thread directly would block the station that has to answer it. There is no
// time limit here; a client ends through its own socket timeouts.
void processaAte(const std::function<bool()>& pronto) {
    while (!pronto())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}

// Takes the nearest rank of a sorted copy, leaving the caller's values in their order. For 300
// values and p = 0.99 the index is 0.99 * 299 + 0.5 = 296.51, cut to 296, the 297th smallest. An
// empty list gives 0.
double percentil(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// One run: a fresh database with `registros` records of the day, a station window started on
// the line, a few boxes to settle, then `caixas` boxes measured.
bool roda(const char* motor, int registros, int caixas) {
    const quint16 porta = portaLivre();
    // Must come before the window: the station finds the line and its port in the database.
    criaPlanta(porta, registros);

    TF_ProducaoAutomatizada janela;
    janela.show();
    EstacaoProducao* estacao = janela.estacao();
    estacao->setNomeEstacao(QStringLiteral("BENCH"));
    for (int i = 0; i < estacao->linhas().size(); ++i)
        if (estacao->linhas()[i].value(QStringLiteral("DESCRICAO")) == QStringLiteral("Bench"))
            estacao->setIndiceLinha(i);
    // The same button starts the line here and stops it at the end of the run.
    janela.btnInicio->click();
    if (!estacao->rodando()) {
        std::fprintf(stderr, "the station did not start\n");
        return false;
    }
    GradeProducao* grade = estacao->grade();

    // Settle: the first refresh reads the whole day.
    constexpr int kAquecimento = 10;
    Esteira aquecimento(porta, kAquecimento, 0);
    aquecimento.start();
    processaAte([&] { return aquecimento.isFinished(); });
    // The replies can arrive before the grid has caught up. With 20000 records it must show 20010
    // rows and be at rest, or the readings below would still include work of the settling boxes.
    processaAte([&] { return grade->rowCount() == registros + kAquecimento && !grade->ocupada(); });
    const double rssAntes = rssMb();
    const int leiturasAntes = grade->leituras();
    const qint64 lidasAntes = grade->linhasLidas();

    Esteira esteira(porta, caixas, kAquecimento);
    esteira.start();
    processaAte([&] { return esteira.isFinished(); });
    processaAte([&] {
        return grade->rowCount() == registros + kAquecimento + caixas && !grade->ocupada();
    });
    const double rssDepois = rssMb();
    if (!esteira.erro.isEmpty() || !aquecimento.erro.isEmpty()) {
        std::fprintf(stderr, "conveyor: %s%s\n", qPrintable(aquecimento.erro),
                     qPrintable(esteira.erro));
        return false;
    }
    // The rate uses the client's own time, so the grid's last refresh is not in it. The rows read
    // tell whether a refresh fetches just the new records or the day again.
    std::printf("%-10s %7d records of the day: %6.1f boxes/s, reply median %6.2f ms, p99 %6.2f "
                "ms; grid %d reads, %lld rows read for %d boxes; RSS %.1f -> %.1f MB\n",
                motor, registros, caixas / esteira.segundos, percentil(esteira.latenciasMs, 0.5),
                percentil(esteira.latenciasMs, 0.99), grade->leituras() - leiturasAntes,
                static_cast<long long>(grade->linhasLidas() - lidasAntes), caixas, rssAntes,
                rssDepois);
    std::fflush(stdout);
    janela.btnInicio->click();
    janela.close();
    return true;
}

// A private PostgreSQL database per run, on the server of ZENTA_TEST_PG.
class Postgres {
public:
    // Without the variable no connection is opened, so disponivel is false and main skips this
    // engine.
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
        // The handle is released before removeDatabase, as Qt requires, and only after the drop
        // above has used it.
        m_manutencao = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bench-maintenance"));
    }
    bool disponivel() const { return m_manutencao.isValid(); }
    // The process number in the name keeps two benchmarks on one server apart. Each call first
    // drops the previous run's database, and FORCE ends sessions still connected to it. This goes
    // through the maintenance connection because PostgreSQL does not drop the database one is
    // connected to.
    db::ConnectionSettings novo() {
        if (!m_nome.isEmpty())
            run(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_nome));
        m_nome = QStringLiteral("zenta_bench_%1").arg(QCoreApplication::applicationPid());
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
    // Has to be set before QApplication is created, which is when Qt picks its platform. A value
    // already set is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int caixas = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    std::vector<int> tamanhos;
    for (int i = 2; i < argc; ++i)
        tamanhos.push_back(std::atoi(argv[i]));
    if (tamanhos.empty())
        tamanhos = {0, 20000, 100000};

    try {
        Postgres postgres;
        for (const bool pg : {false, true}) {
            if (pg && !postgres.disponivel()) {
                std::printf("PostgreSQL: skipped (set ZENTA_TEST_PG)\n");
                continue;
            }
            for (const int registros : tamanhos) {
                QTemporaryDir dir;
                db::ConnectionSettings s;
                if (pg) {
                    s = postgres.novo();
                } else {
                    s.engine = db::Engine::SQLite;
                    s.dataDir = dir.path();
                }
                // The old connection is closed before the settings change, so that the schema
                // below is created in the new database.
                db::ConnectionRegistry::closeThreadConnection();
                db::ConnectionRegistry::setSettings(s);
                schema::init(db::ConnectionRegistry::database());
                if (!roda(pg ? "PostgreSQL" : "SQLite", registros, caixas))
                    return 1;
                // Closed before dir removes the SQLite files at the end of this round and before
                // the next novo drops the database.
                db::ConnectionRegistry::closeThreadConnection();
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
