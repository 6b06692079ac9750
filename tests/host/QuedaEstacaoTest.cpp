// The station process killed (SIGKILL: a crash, the operator ending it from the task manager)
// in the middle of a run of boxes, and started again while the conveyor carries on: it sends
// again what was not answered, and a few boxes that were. What holds afterwards on the
// database, on the conveyor's replies and at the printer.

#include "DbFixture.h"
#include "PlantaDemo.h"
#include "db/Database.h"
#include "db/Query.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <csignal>
#include <functional>
#include <iostream>
#include <random>

using zenta::test::DbTest;

namespace {

// Pre-labels of the run: boxes of the Torfresma line that pass every check, taking turns
// between the demo's Pernil, whose text label goes out unconfirmed, and its half carcass,
// whose ZPL label the printer confirms.
constexpr int kCaixas = 24;
constexpr qint64 kPrimeiraPreEtiqueta = 1000000301;
const QString kOk = QStringLiteral("200: Transação OK");
const QString kJaRegistrada = QStringLiteral("400: ERROR_0005");

enum class Layout { Texto, Zpl };

Layout layoutDe(qint64 preEtiqueta) {
    return (preEtiqueta - kPrimeiraPreEtiqueta) % 2 == 0 ? Layout::Texto : Layout::Zpl;
}

int produtoDe(qint64 preEtiqueta) {
    return layoutDe(preEtiqueta) == Layout::Texto ? 4 : 5;
}

// The record's etiqueta_impressa of a label that went out: a raw TCP printer cannot confirm
// a text label (2); it answers the status query around a ZPL one, which confirms it (1).
int estadoEsperado(qint64 preEtiqueta) {
    return layoutDe(preEtiqueta) == Layout::Texto ? 2 : 1;
}

QString textoCaixa(qint64 preEtiqueta) {
    // product (9), pre-label (10), temperature, line type, unused, pieces (2), %, grams, g
    return layoutDe(preEtiqueta) == Layout::Texto
               ? QStringLiteral("000100202%1R1004%10450g").arg(preEtiqueta)
               : QStringLiteral("000100301%1R1001%55000g").arg(preEtiqueta);
}

int contaLinhas(const QString& arquivo, QLatin1StringView texto) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<int>(QString::fromUtf8(f.readAll()).count(texto));
}

int registros() {
    zenta::db::Query q;
    q.add(QStringLiteral("select count(*) n from zenta_pcp.producao_automatica where "
                         "mensagem_erro = 'Gerado Lote Entrada'"));
    q.open();
    return q.value(0).toInt();
}

// One run of the station process, with a log file of its own.
class Estacao {
public:
    Estacao(const QStringList& argumentos, const QProcessEnvironment& env, const QString& log)
        : m_log(log) {
        m_processo.setProcessEnvironment(env);
        m_processo.start(QStringLiteral(ZENTA_BIN_DIR "/zenta-host"),
                         argumentos + QStringList{QStringLiteral("--log"), log});
    }
    ~Estacao() {
        if (m_processo.state() != QProcess::NotRunning) {
            m_processo.kill();
            m_processo.waitForFinished();
        }
    }

    // Waits for the ready line; what the process said otherwise.
    QString pronta() {
        const QDeadlineTimer prazo(60000);
        while (!m_saida.contains(QLatin1String("station ready")) && !prazo.hasExpired() &&
               m_processo.state() != QProcess::NotRunning) {
            m_processo.waitForReadyRead(50);
            m_saida += QString::fromUtf8(m_processo.readAllStandardOutput());
        }
        return m_saida.contains(QLatin1String("station ready"))
                   ? QString()
                   : m_saida + QString::fromUtf8(m_processo.readAllStandardError());
    }
    // The port its conveyor server got, from the ready line.
    quint16 porta() const { return zenta::test::portaDaEstacao(m_saida); }
    int linhas(QLatin1StringView texto) const { return contaLinhas(m_log, texto); }
    QString log() const {
        QFile f(m_log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    bool rodando() const { return m_processo.state() == QProcess::Running; }

    void derruba() {
        ::kill(static_cast<pid_t>(m_processo.processId()), SIGKILL);
        m_processo.waitForFinished(10000);
    }
    // Stopped as plant IT does: the exit code.
    int para() {
        ::kill(static_cast<pid_t>(m_processo.processId()), SIGTERM);
        if (!m_processo.waitForFinished(60000))
            return -1;
        return m_processo.exitStatus() == QProcess::NormalExit ? m_processo.exitCode() : -1;
    }

private:
    QProcess m_processo;
    QString m_log;
    QString m_saida;
};

// The conveyor's transcript: the replies each box text got, in order.
QMap<QString, QStringList> respostasPorCaixa(const QString& transcricao) {
    QMap<QString, QStringList> respostas;
    QString caixa;
    for (const QString& linha : transcricao.split(QLatin1Char('\n'))) {
        if (linha.startsWith(QLatin1String("> ")))
            caixa = linha.mid(2).trimmed();
        else if (linha.startsWith(QLatin1String("< ")) && linha != QLatin1String("< (no reply)"))
            respostas[caixa].append(linha.mid(2).trimmed());
    }
    return respostas;
}

// A box number on a label the printer got, and the kind of layout that label was.
struct Impressa {
    QString caixa;
    Layout layout;
};

// The labels the printer got, one entry per label: the text layout's "CAIXA" field, the
// ZPL layout's bar code.
QList<Impressa> caixasNasEtiquetas(const QString& pasta) {
    static const QRegularExpression texto(QStringLiteral("CAIXA\\s+(\\d+)"));
    static const QRegularExpression zpl(QStringLiteral("\\^BCN[^^]*\\^FD(\\d+)\\^FS"));
    QList<Impressa> caixas;
    const QDir dir(pasta);
    for (const QString& job : dir.entryList({QStringLiteral("job-*.prn")}, QDir::Files)) {
        QFile f(dir.filePath(job));
        if (!f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read the job " << job.toStdString();
            continue;
        }
        const QString dados = QString::fromLatin1(f.readAll());
        const qsizetype antes = caixas.size();
        for (auto it = texto.globalMatch(dados); it.hasNext();)
            caixas.append({it.next().captured(1), Layout::Texto});
        for (auto it = zpl.globalMatch(dados); it.hasNext();)
            caixas.append({it.next().captured(1), Layout::Zpl});
        EXPECT_GT(caixas.size(), antes) << "a job without a box number: " << dados.toStdString();
    }
    return caixas;
}

// Where the conveyor finds the station: each run of it listens on a port of its own.
void escrevePorta(const QString& arquivo, quint16 porta) {
    QSaveFile f(arquivo); // renamed into place: the conveyor never reads half a number
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::number(porta));
    ASSERT_TRUE(f.commit());
}

} // namespace

class EstacaoDerrubada : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(zenta::test::plantaDemo(url(), settings().password));
        for (int i = 0; i < kCaixas; ++i)
            zenta::test::executa(
                QStringLiteral("INSERT INTO zenta_pcp.pre_etiqueta (id_pre_etiqueta, "
                               "id_linha_producao, sequencial_produto, amostra, data_criacao) "
                               "VALUES (:id, 1, :produto, 'N', sysdate)"),
                {{QStringLiteral("id"), kPrimeiraPreEtiqueta + i},
                 {QStringLiteral("produto"), produtoDe(kPrimeiraPreEtiqueta + i)}});

        // The label printer of the station: a raw TCP printer keeping every job.
        m_impressora.start(QStringLiteral(ZENTA_BIN_DIR "/zenta-sim-printer"),
                           {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--dir"),
                            m_dir.filePath(QStringLiteral("etiquetas"))});
        ASSERT_TRUE(m_impressora.waitForReadyRead(30000));
        const QString escuta = QString::fromUtf8(m_impressora.readLine()).trimmed();
        const quint16 portaImpressora = escuta.section(QLatin1Char(' '), -1).toUShort();
        ASSERT_GT(portaImpressora, 0) << escuta.toStdString();
        zenta::test::executa(
            QStringLiteral("UPDATE zenta_pcp.parametro_balanca SET porta_impressora_1 = :p"),
            {{QStringLiteral("p"), QStringLiteral("socket://127.0.0.1:%1").arg(portaImpressora)}});
    }
    void TearDown() override {
        for (QProcess* p : {&m_esteira, &m_impressora}) {
            p->kill();
            p->waitForFinished();
        }
        DbTest::TearDown();
    }

    QString url() const { return settings().toUrl(); }

    std::unique_ptr<Estacao> iniciaEstacao() {
        const QString log = m_dir.filePath(QStringLiteral("estacao-%1.log").arg(++m_execucoes));
        return std::make_unique<Estacao>(
            QStringList{QStringLiteral("--db"), url(), QStringLiteral("--modeless"),
                        QStringLiteral("--line"), QStringLiteral("Linha Torfresma"),
                        QStringLiteral("--start"), QStringLiteral("--run-for"),
                        QStringLiteral("300")},
            zenta::test::ambienteHost(settings().password), log);
    }

    // Tells the conveyor where the station listens now (0: nowhere, it waits).
    void publicaPorta(quint16 porta) const { escrevePorta(arquivoPorta(), porta); }
    QString arquivoPorta() const { return m_dir.filePath(QStringLiteral("porta-estacao")); }

    // The conveyor: every box once, one at a time; after the station went away it connects
    // again, sends the last two boxes it was answered for and then the one it was not.
    void iniciaEsteira() {
        QFile caixas(m_dir.filePath(QStringLiteral("caixas.txt")));
        ASSERT_TRUE(caixas.open(QIODevice::WriteOnly));
        for (int i = 0; i < kCaixas; ++i)
            caixas.write(textoCaixa(kPrimeiraPreEtiqueta + i).toLatin1() + '\n');
        caixas.close();
        m_esteira.setProcessChannelMode(QProcess::MergedChannels);
        m_esteira.start(QStringLiteral(ZENTA_BIN_DIR "/zenta-sim-torfresma"),
                        {QStringLiteral("--port-file"), arquivoPorta(), QStringLiteral("--file"),
                         caixas.fileName(), QStringLiteral("--reconnect"),
                         QStringLiteral("--resend-answered"), QStringLiteral("2"),
                         QStringLiteral("--connect-timeout"), QStringLiteral("30000"),
                         QStringLiteral("--reply-timeout"), QStringLiteral("15000")});
    }

    // Boxes sent once each by a conveyor of their own to the station on `porta`, each reply
    // awaited at most `respostaMs`: what it printed.
    static QString enviaCaixas(quint16 porta, const QStringList& textos, int respostaMs = 40000) {
        QProcess esteira;
        esteira.setProcessChannelMode(QProcess::MergedChannels);
        esteira.start(QStringLiteral(ZENTA_BIN_DIR "/zenta-sim-torfresma"),
                      {QStringLiteral("--port"), QString::number(porta),
                       QStringLiteral("--reply-timeout"), QString::number(respostaMs)});
        esteira.write(textos.join(QLatin1Char('\n')).toLatin1() + '\n');
        esteira.closeWriteChannel();
        esteira.waitForFinished(respostaMs + 60000);
        return QString::fromUtf8(esteira.readAll());
    }

    // What the station logs said just before `texto`, in every run: why a box failed.
    QString linhasAntesDe(const QString& texto) const {
        QStringList trechos;
        const QDir dir(m_dir.path());
        for (const QString& nome : dir.entryList({QStringLiteral("estacao-*.log")}, QDir::Files)) {
            QFile f(dir.filePath(nome));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < linhas.size(); ++i) {
                if (linhas[i].contains(texto))
                    trechos << nome + QStringLiteral(":\n") +
                                   linhas.mid(std::max<qsizetype>(0, i - 12), 13)
                                       .join(QLatin1Char('\n'));
            }
        }
        return trechos.join(QStringLiteral("\n---\n"));
    }

    QTemporaryDir m_dir;
    QProcess m_impressora;
    QProcess m_esteira;
    int m_execucoes = 0;
};

// Killed inside the registration transaction, between the commit and the label, after a
// few records, and at moments picked at random: after each restart the run carries on, and
// in the end every box is registered once, with its record, answered "200" or (sent again
// after its registration) ERROR_0005. At most one label is lost per kill: that of the box
// registered just before it. Its registration record says the label never printed (and so
// may that of a box killed right after its label went out, before the record was marked);
// the box sent again is answered ERROR_0005 like any used pre-label, and its record and the
// operator log tell the box has no label.
TEST_P(EstacaoDerrubada, EveryBoxIsRegisteredOnceAcrossKillsAndRestarts) {
    const unsigned semente = static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count() & 0xffffffffu);
    SCOPED_TRACE(testing::Message() << "seed " << semente);
    std::mt19937 sorteio(semente);
    std::uniform_int_distribution<int> instante(20, 400);

    // When to kill, looked at every millisecond once the station is ready.
    using Momento = std::function<bool(const Estacao&, const QDeadlineTimer&)>;
    const struct {
        const char* nome;
        Momento agora;
    } quedas[] = {
        {"inside the registration transaction",
         [](const Estacao& e, const QDeadlineTimer&) {
             return e.linhas(QLatin1StringView("Gerado Numero Caixa:")) >= 2;
         }},
        {"between the commit and the label",
         [](const Estacao& e, const QDeadlineTimer&) {
             return e.linhas(QLatin1StringView("Inicio TGeraEtiquetaTesteira.CriarEtq")) >= 2;
         }},
        {"after three more records",
         [inicio = std::make_shared<int>(-1)](const Estacao&, const QDeadlineTimer&) {
             if (*inicio < 0)
                 *inicio = registros();
             return registros() >= *inicio + 3;
         }},
        {"at a random moment",
         [](const Estacao&, const QDeadlineTimer& t) {
             return t.hasExpired();
         }},
        {"at another random moment",
         [](const Estacao&, const QDeadlineTimer& t) {
             return t.hasExpired();
         }},
    };

    int derrubadas = 0;
    for (const auto& queda : quedas) {
        SCOPED_TRACE(queda.nome);
        auto estacao = iniciaEstacao();
        const QString problema = estacao->pronta();
        ASSERT_TRUE(problema.isEmpty()) << problema.toStdString();
        ASSERT_GT(estacao->porta(), 0);
        publicaPorta(estacao->porta());
        if (m_esteira.state() == QProcess::NotRunning)
            iniciaEsteira();
        const QDeadlineTimer sorteado(instante(sorteio));
        const QDeadlineTimer prazo(20000);
        while (!queda.agora(*estacao, sorteado) && !prazo.hasExpired() && estacao->rodando())
            QThread::msleep(1);
        ASSERT_TRUE(estacao->rodando()) << "the station ended by itself";
        ASSERT_FALSE(prazo.hasExpired()) << "the moment never came";
        // Withdrawn first: the conveyor must not reach whatever listens on that port next.
        publicaPorta(0);
        estacao->derruba();
        ++derrubadas;
    }

    // The last run takes the rest of the boxes and is stopped once the conveyor is done.
    auto estacao = iniciaEstacao();
    const QString problema = estacao->pronta();
    ASSERT_TRUE(problema.isEmpty()) << problema.toStdString();
    ASSERT_GT(estacao->porta(), 0);
    publicaPorta(estacao->porta());
    ASSERT_TRUE(m_esteira.waitForFinished(60000));
    const QString transcricao = QString::fromUtf8(m_esteira.readAll());
    EXPECT_EQ(m_esteira.exitCode(), 0) << transcricao.toStdString();
    EXPECT_EQ(estacao->para(), 0);

    // The conveyor: every box answered; "200" or, for a box sent again after it had been
    // registered, ERROR_0005; nothing else.
    const QMap<QString, QStringList> respostas = respostasPorCaixa(transcricao);
    int reenviadasJaRegistradas = 0;
    for (int i = 0; i < kCaixas; ++i) {
        const QString caixa = textoCaixa(kPrimeiraPreEtiqueta + i);
        const QStringList r = respostas.value(caixa);
        EXPECT_FALSE(r.isEmpty()) << "no reply for " << caixa.toStdString() << "\n"
                                  << transcricao.toStdString();
        for (const QString& uma : r) {
            EXPECT_TRUE(uma == kOk || uma.startsWith(kJaRegistrada))
                << caixa.toStdString() << ": " << uma.toStdString() << "\n"
                << linhasAntesDe(QStringLiteral("ERROR_9992")).toStdString();
            reenviadasJaRegistradas += uma.startsWith(kJaRegistrada) ? 1 : 0;
        }
    }
    EXPECT_GT(reenviadasJaRegistradas, 0) << transcricao.toStdString();

    // The database: one stock entry per pre-label, each with its one registration record
    // and no record without its stock entry; the other records are ERROR_0005 of the boxes
    // sent again, without a stock entry of their own. The boxes are the production stock
    // entries (the demo plant also holds a received one).
    zenta::db::Query porPreEtiqueta;
    porPreEtiqueta.add(QStringLiteral(
        "select pa.id_pre_etiqueta, count(*) n, count(distinct pa.id_lote_entrada) lotes from "
        "zenta_pcp.producao_automatica pa where pa.mensagem_erro = 'Gerado Lote Entrada' "
        "group by pa.id_pre_etiqueta"));
    porPreEtiqueta.open();
    QSet<qint64> registradas;
    for (; !porPreEtiqueta.eof(); porPreEtiqueta.next()) {
        const qint64 id = porPreEtiqueta.value(0).toLongLong();
        EXPECT_EQ(porPreEtiqueta.value(1).toInt(), 1) << "pre-label " << id;
        EXPECT_EQ(porPreEtiqueta.value(2).toInt(), 1) << "pre-label " << id;
        registradas.insert(id);
    }
    EXPECT_EQ(registradas.size(), kCaixas);
    for (int i = 0; i < kCaixas; ++i)
        EXPECT_TRUE(registradas.contains(kPrimeiraPreEtiqueta + i))
            << "pre-label " << kPrimeiraPreEtiqueta + i << " not registered";

    const struct {
        const char* oQue;
        const char* sql;
    } nenhum[] = {
        {"stock entries without exactly one registration record",
         "select count(*) from zenta_pcp.lote_entrada le where le.producao = 1 and (select "
         "count(*) from zenta_pcp.producao_automatica pa where pa.id_lote_entrada = "
         "le.id_lote_entrada and pa.mensagem_erro = 'Gerado Lote Entrada') <> 1"},
        {"registration records without their stock entry",
         "select count(*) from zenta_pcp.producao_automatica pa where pa.mensagem_erro = "
         "'Gerado Lote Entrada' and not exists (select 1 from zenta_pcp.lote_entrada le where "
         "le.id_lote_entrada = pa.id_lote_entrada)"},
        {"records other than a registration or ERROR_0005",
         "select count(*) from zenta_pcp.producao_automatica pa where pa.mensagem_erro <> "
         "'Gerado Lote Entrada' and pa.mensagem_erro not like 'ERROR_0005%'"},
        {"error records carrying a stock entry",
         "select count(*) from zenta_pcp.producao_automatica pa where pa.mensagem_erro <> "
         "'Gerado Lote Entrada' and pa.id_lote_entrada is not null"},
    };
    for (const auto& n : nenhum) {
        zenta::db::Query q;
        q.add(QString::fromLatin1(n.sql));
        q.open();
        EXPECT_EQ(q.value(0).toInt(), 0) << n.oQue;
    }

    // The printer: a label only for a registered box, never two for one box; the boxes
    // without one are at most one per kill (registered, killed before the label was out).
    zenta::db::Query numeros;
    numeros.add(
        QStringLiteral("select numero_caixa from zenta_pcp.lote_entrada where producao = 1"));
    numeros.open();
    QSet<QString> caixasRegistradas;
    for (; !numeros.eof(); numeros.next())
        caixasRegistradas.insert(numeros.value(0).toString().trimmed());
    const QList<Impressa> etiquetas =
        caixasNasEtiquetas(m_dir.filePath(QStringLiteral("etiquetas")));
    QSet<QString> impressas;
    QMap<QString, Layout> layoutImpresso;
    for (const auto& [c, layout] : etiquetas) {
        EXPECT_TRUE(caixasRegistradas.contains(c))
            << "label of an unregistered box " << c.toStdString();
        EXPECT_FALSE(impressas.contains(c)) << "two labels for box " << c.toStdString();
        impressas.insert(c);
        layoutImpresso.insert(c, layout);
    }
    const qsizetype semEtiqueta = caixasRegistradas.size() - impressas.size();
    EXPECT_LE(semEtiqueta, derrubadas);

    // The records: every box without a label says "not printed"; a box may say so with its
    // label out when the kill fell between the label and the mark, so at most one per kill.
    // A label out and marked has the state of its layout, and came out in that layout.
    zenta::db::Query marcas;
    marcas.add(QStringLiteral(
        "select le.numero_caixa, pa.etiqueta_impressa, pa.id_pre_etiqueta from "
        "zenta_pcp.producao_automatica pa join zenta_pcp.lote_entrada le on "
        "le.id_lote_entrada = pa.id_lote_entrada where pa.mensagem_erro = 'Gerado Lote Entrada'"));
    marcas.open();
    QStringList naoImpressas;
    QMap<int, int> porEstado;
    for (; !marcas.eof(); marcas.next()) {
        const QString c = marcas.value(0).toString().trimmed();
        const QVariant marca = marcas.value(1);
        const qint64 preEtiqueta = marcas.value(2).toLongLong();
        ASSERT_FALSE(marca.isNull()) << "box " << c.toStdString();
        ++porEstado[marca.toInt()];
        if (marca.toInt() == 0)
            naoImpressas << c;
        else
            EXPECT_EQ(marca.toInt(), estadoEsperado(preEtiqueta))
                << "box " << c.toStdString() << " of pre-label " << preEtiqueta;
        if (!impressas.contains(c)) {
            EXPECT_EQ(marca.toInt(), 0) << "box " << c.toStdString() << " has no label";
        } else {
            EXPECT_EQ(layoutImpresso.value(c), layoutDe(preEtiqueta))
                << "box " << c.toStdString() << " of pre-label " << preEtiqueta;
        }
    }
    // Both kinds were seen through to their mark: the run tells them apart.
    EXPECT_GT(porEstado.value(1), 0);
    EXPECT_GT(porEstado.value(2), 0);
    EXPECT_LE(naoImpressas.size(), derrubadas);

    // Refused again, a box tells in its record whether it has no label.
    const QString aviso = QStringLiteral("Caixa registrada sem etiqueta impressa");
    zenta::db::Query recusas;
    recusas.add(QStringLiteral(
        "select pa.mensagem_erro, r.etiqueta_impressa from zenta_pcp.producao_automatica pa "
        "join zenta_pcp.producao_automatica r on r.id_pre_etiqueta = pa.id_pre_etiqueta and "
        "r.mensagem_erro = 'Gerado Lote Entrada' where pa.mensagem_erro like 'ERROR_0005%'"));
    recusas.open();
    for (; !recusas.eof(); recusas.next()) {
        const QString texto = recusas.value(0).toString();
        EXPECT_EQ(texto.contains(aviso), recusas.value(1).toInt() == 0) << texto.toStdString();
    }

    // The last start named them all in the operator log (the last run printed every label).
    if (!naoImpressas.isEmpty()) {
        const QString log = estacao->log();
        const QString lista =
            QStringLiteral("Caixas registradas sem etiqueta impressa nas últimas 24 horas (%1): ")
                .arg(naoImpressas.size());
        const qsizetype inicio = log.indexOf(lista);
        ASSERT_GE(inicio, 0) << log.toStdString();
        const QString linha = log.mid(inicio, log.indexOf(QLatin1Char('\n'), inicio) - inicio);
        for (const QString& c : naoImpressas)
            EXPECT_TRUE(linha.contains(QStringLiteral("caixa ") + c)) << linha.toStdString();
    }
    std::cout << "[ figures  ] " << kCaixas << " boxes, " << derrubadas << " kills, "
              << reenviadasJaRegistradas << " ERROR_0005 replies, " << semEtiqueta
              << " registered box(es) without a label, " << naoImpressas.size()
              << " record(s) saying so\n";
}

// A station that died where the server does not notice at once (its machine went off, a cable
// was pulled) leaves its session idle in its transaction, holding the pre-label lock until TCP
// keep-alive buries it, hours later. The station waiting for that lock gives the box up with a
// fault instead of hanging (and "Parar" with it); once the session is gone the box registers.
TEST_P(EstacaoDerrubada, APreLabelLockedByADeadStationsSessionDoesNotHoldTheStation) {
    if (engine() != zenta::db::Engine::PostgreSQL)
        GTEST_SKIP() << "a dead process holds no SQLite lock";
    const QString caixa = textoCaixa(kPrimeiraPreEtiqueta);
    int sessaoMorta = 0;
    {
        QSqlDatabase morta = zenta::db::openConnection(settings(), QStringLiteral("morta"));
        QSqlQuery trava(morta);
        ASSERT_TRUE(trava.exec(QStringLiteral("select pg_backend_pid()")) && trava.next());
        sessaoMorta = trava.value(0).toInt();
        ASSERT_TRUE(trava.exec(QStringLiteral("BEGIN")));
        ASSERT_TRUE(trava.exec(QStringLiteral("update zenta_pcp.pre_etiqueta set "
                                              "id_pre_etiqueta = id_pre_etiqueta where "
                                              "id_pre_etiqueta = %1")
                                   .arg(kPrimeiraPreEtiqueta)));

        auto estacao = iniciaEstacao();
        const QString problema = estacao->pronta();
        ASSERT_TRUE(problema.isEmpty()) << problema.toStdString();
        // The reply within the conveyor's wait of 30 s (the station waits 10 s for the lock):
        // a station held by the lock leaves the box unanswered.
        const QString transcricao = enviaCaixas(estacao->porta(), {caixa}, 30000);
        EXPECT_TRUE(transcricao.contains(QLatin1String("< 500: ERROR_9999")))
            << transcricao.toStdString();
        EXPECT_EQ(estacao->para(), 0);
        trava = QSqlQuery();
        morta.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("morta"));
    // The server ends a closed session's backend, and drops its locks, a moment after the
    // client left: the box below is about a session that is gone.
    {
        const QDeadlineTimer prazo(60000);
        zenta::db::Query viva;
        viva.add(QStringLiteral("select count(*) from pg_stat_activity where pid = :pid"));
        viva.bind(QStringLiteral("pid"), sessaoMorta);
        for (viva.open(); viva.value(0).toInt() > 0 && !prazo.hasExpired(); viva.open())
            QThread::msleep(20);
        ASSERT_EQ(viva.value(0).toInt(), 0) << "the dead session's backend is still there";
    }

    auto estacao = iniciaEstacao();
    const QString problema = estacao->pronta();
    ASSERT_TRUE(problema.isEmpty()) << problema.toStdString();
    const QString transcricao = enviaCaixas(estacao->porta(), {caixa});
    EXPECT_TRUE(transcricao.contains(QStringLiteral("< ") + kOk)) << transcricao.toStdString();
    EXPECT_EQ(estacao->para(), 0);
    EXPECT_EQ(registros(), 1);
}

ZENTA_ON_BOTH_ENGINES(EstacaoDerrubada);
