#include "EstacaoServidorProprio.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "station/ThreadLeitura.h"
#include "station/caixa/RegistroCaixa.h"

#include <QSqlQuery>
#include <QTemporaryFile>
#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace zenta;

namespace {

// The boxes a stand-in registration step took, in order. The step asks the server first, so
// a box met by an outage is not taken.
struct CaixasTomadas {
    std::mutex mutex;
    QStringList caixas;

    QStringList lista() {
        std::lock_guard lock(mutex);
        return caixas;
    }
};

TThreadLeitura::Passo registraSePuder(CaixasTomadas& tomadas) {
    return [&tomadas](TThreadLeitura& t) {
        db::Query q;
        q.add(QStringLiteral("select 1 from dual"));
        q.open();
        t.caixaRegistrada = true;
        std::lock_guard lock(tomadas.mutex);
        tomadas.caixas.append(t.FRetorno);
    };
}

QStringList respostasDo(QProcess& sim) {
    QStringList respostas;
    for (const QString& linha : QString::fromUtf8(sim.readAllStandardOutput()).split('\n'))
        if (linha.startsWith(QLatin1String("< ")))
            respostas.append(linha.mid(2));
    return respostas;
}

QStringList mensagensDe(const QList<QVariantMap>& registros, const QString& stringPlc) {
    QStringList r;
    for (const QVariantMap& m : registros)
        if (m.value(QStringLiteral("STRING_PLC")).toString() == stringPlc)
            r.append(m.value(QStringLiteral("MENSAGEM_ERRO")).toString());
    return r;
}

} // namespace

// A Torfresma line on a PostgreSQL server of the test's own, which the test stops and starts.
class QuedaNaEsteira : public test::EstacaoServidorProprio {
protected:
    void SetUp() override {
        EstacaoServidorProprio::SetUp();
        if (!IsSkipped())
            TThreadLeitura::passosDaCaixa().append(registraSePuder(tomadas));
    }
    void TearDown() override {
        QSqlDatabase::removeDatabase(kTrava);
        EstacaoServidorProprio::TearDown();
    }

    std::unique_ptr<QProcess> conveyor(quint16 porta, const QStringList& caixas, int esperaMs,
                                       QTemporaryFile& arquivo) {
        EXPECT_TRUE(arquivo.open());
        arquivo.write(caixas.join(QLatin1Char('\n')).toLatin1() + '\n');
        arquivo.flush();
        return simulador(QStringLiteral("zenta-sim-torfresma"),
                         {QStringLiteral("--port"), QString::number(porta),
                          QStringLiteral("--reply-timeout"), QString::number(esperaMs),
                          QStringLiteral("--file"), arquivo.fileName()});
    }

    // Becomes true when the station next says it lost the database.
    std::shared_ptr<bool> naQueda() {
        auto visto = std::make_shared<bool>(false);
        QObject::connect(estacao.get(), &EstacaoProducao::progressoMudou, estacao.get(),
                         [visto](const QString& texto) {
                             if (texto.startsWith(QStringLiteral("Banco de dados inacessível")))
                                 *visto = true;
                         });
        return visto;
    }

    const QString kTrava = QStringLiteral("trava-queda-esteira");
    CaixasTomadas tomadas;
};

TEST_P(QuedaNaEsteira, DuringAnOutageEachBoxIsAnsweredAtOnceAndAResentBoxIsTakenAfterIt) {
    criaPlanta();
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    const quint16 porta = portaDaEsteira();
    const TThreadLeitura* thread = estacao->ThreadLeituraAtual();
    ASSERT_TRUE(servidor->para(QStringLiteral("immediate")));

    // The conveyor gives up on a box after 3 s: a box kept for the server's return would be
    // answered after that, paired with another box.
    QTemporaryFile arquivo1;
    auto sim = conveyor(
        porta, {QStringLiteral("CAIXA_A"), QStringLiteral("CAIXA_B"), QStringLiteral("CAIXA_C")},
        3000, arquivo1);
    ASSERT_TRUE(espera([&] { return sim->state() == QProcess::NotRunning; }, 60000));
    const QStringList naQueda = respostasDo(*sim);
    ASSERT_EQ(naQueda.size(), 3) << naQueda.join('\n').toStdString();
    for (const QString& r : naQueda)
        EXPECT_TRUE(r.startsWith(QLatin1String("500: ERROR_9999"))) << r.toStdString();

    ASSERT_TRUE(servidor->religa());
    // Every box met by the outage is recorded once the server is back, none is processed.
    ASSERT_TRUE(espera([&] { return registros().size() >= 3; }, 30000));
    for (const char* caixa : {"CAIXA_A", "CAIXA_B", "CAIXA_C"}) {
        const QStringList mensagens = mensagensDe(registros(), QString::fromLatin1(caixa));
        EXPECT_EQ(mensagens.size(), 1) << caixa;
    }
    EXPECT_TRUE(tomadas.lista().isEmpty()) << tomadas.lista().join(' ').toStdString();

    // The last box answered "500" comes again unchanged: it is taken now, once.
    QTemporaryFile arquivo2;
    sim = conveyor(
        porta, {QStringLiteral("CAIXA_C"), QStringLiteral("CAIXA_C"), QStringLiteral("CAIXA_D")},
        10000, arquivo2);
    ASSERT_TRUE(espera([&] { return sim->state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(respostasDo(*sim), QStringList(3, QStringLiteral("200: Transação OK")));
    EXPECT_EQ(tomadas.lista(), (QStringList{QStringLiteral("CAIXA_C"), QStringLiteral("CAIXA_D")}));
    EXPECT_EQ(estacao->ThreadLeituraAtual(), thread);
}

TEST_P(QuedaNaEsteira, AMessageThatWaitedTooLongIsAnsweredAndRecordedNotProcessed) {
    std::mutex mutex;
    std::condition_variable mudou;
    bool lentaEntrou = false;
    bool liberada = false;
    // The first box holds the thread until the next one has waited past the limit.
    TThreadLeitura::passosDaCaixa().prepend([&](TThreadLeitura& t) {
        if (t.FRetorno != QLatin1String("LENTA"))
            return;
        std::unique_lock lock(mutex);
        lentaEntrou = true;
        mudou.notify_all();
        mudou.wait(lock, [&] { return liberada; });
    });
    criaPlanta();
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    FilaEsteira& fila = estacao->vRetornossServerAutomatizacao;
    fila.setIdadeMaxima(std::chrono::milliseconds(200));

    ASSERT_TRUE(fila.set(QStringLiteral("LENTA")));
    ASSERT_TRUE(espera([&] {
        std::lock_guard lock(mutex);
        return lentaEntrou;
    }));
    ASSERT_TRUE(fila.set(QStringLiteral("ATRASADA")));
    ASSERT_TRUE(espera([&] { return fila.idadeDaMaisAntiga() > std::chrono::milliseconds(400); }));
    {
        std::lock_guard lock(mutex);
        liberada = true;
    }
    mudou.notify_all();
    ASSERT_TRUE(
        espera([&] { return !mensagensDe(registros(), QStringLiteral("ATRASADA")).isEmpty(); }));
    ASSERT_TRUE(fila.set(QStringLiteral("EM_DIA")));
    ASSERT_TRUE(espera([&] { return tomadas.lista().size() >= 2; }));

    EXPECT_EQ(tomadas.lista(), (QStringList{QStringLiteral("LENTA"), QStringLiteral("EM_DIA")}));
    const QStringList atrasada = mensagensDe(registros(), QStringLiteral("ATRASADA"));
    ASSERT_EQ(atrasada.size(), 1);
    EXPECT_TRUE(atrasada.first().startsWith(QLatin1String("ERROR_9999")))
        << atrasada.first().toStdString();
}

TEST_P(QuedaNaEsteira, ALockWaitThatTimesOutRefusesThatBoxAndTheLineGoesOn) {
    // A station that died mid-transaction holds the lot table.
    QSqlDatabase trava = db::openConnection(conexao, kTrava);
    QSqlQuery segura(trava);
    ASSERT_TRUE(segura.exec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(segura.exec(
        QStringLiteral("LOCK TABLE zenta_pcp.lote_separacao IN ACCESS EXCLUSIVE MODE")));
    TThreadLeitura::passosDaCaixa().prepend([](TThreadLeitura& t) {
        if (t.FRetorno != QLatin1String("TRAVADA"))
            return;
        db::Transaction tx;
        db::Query limite;
        limite.add(QStringLiteral("SET LOCAL lock_timeout = '100ms'"));
        limite.exec();
        db::Query lote;
        lote.add(QStringLiteral("LOCK TABLE zenta_pcp.lote_separacao IN SHARE ROW EXCLUSIVE MODE"));
        lote.exec();
        tx.commit();
    });
    criaPlanta();
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    const TThreadLeitura* thread = estacao->ThreadLeituraAtual();
    FilaEsteira& fila = estacao->vRetornossServerAutomatizacao;

    ASSERT_TRUE(fila.set(QStringLiteral("TRAVADA")));
    ASSERT_TRUE(fila.set(QStringLiteral("SEGUINTE")));
    ASSERT_TRUE(espera([&] { return !tomadas.lista().isEmpty(); }));
    segura.exec(QStringLiteral("ROLLBACK"));

    EXPECT_EQ(tomadas.lista(), QStringList{QStringLiteral("SEGUINTE")});
    const QStringList travada = mensagensDe(registros(), QStringLiteral("TRAVADA"));
    ASSERT_EQ(travada.size(), 1);
    EXPECT_TRUE(travada.first().startsWith(QLatin1String("ERROR_9999: Erro geral-")))
        << travada.first().toStdString();
    EXPECT_TRUE(estacao->rodando());
    EXPECT_EQ(estacao->ThreadLeituraAtual(), thread);
}

// The numbering gives an empty number whatever went wrong: a server lost at that moment is an
// outage (answered 500 and recorded once the server is back), not a fault of the numbering.
TEST_P(QuedaNaEsteira, AServerLostDuringNumberingIsAnOutageNotANumberingFault) {
    std::atomic<bool> perdida = false;
    TThreadLeitura::passosDaCaixa().prepend([&](TThreadLeitura& t) {
        if (t.FRetorno != QLatin1String("NUMERADA"))
            return;
        db::Transaction tx; // as the registration numbers its box
        db::Query q;
        q.add(QStringLiteral("select 1 from dual"));
        q.open();
        EXPECT_TRUE(servidor->para(QStringLiteral("immediate")));
        try {
            GeraNumeroCaixa(t);
        } catch (const db::ConnectionLost&) {
            perdida = true;
            throw;
        }
    });
    criaPlanta();
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    const TThreadLeitura* thread = estacao->ThreadLeituraAtual();
    const auto queda = naQueda();
    ASSERT_TRUE(estacao->vRetornossServerAutomatizacao.set(QStringLiteral("NUMERADA")));
    ASSERT_TRUE(espera([&] { return *queda; }, 40000));
    ASSERT_TRUE(servidor->religa());
    ASSERT_TRUE(
        espera([&] { return !mensagensDe(registros(), QStringLiteral("NUMERADA")).isEmpty(); }));

    EXPECT_TRUE(perdida);
    const QStringList numerada = mensagensDe(registros(), QStringLiteral("NUMERADA"));
    ASSERT_EQ(numerada.size(), 1);
    // Recorded as an outage, as the shift figures count one.
    const QString& mensagem = numerada.first();
    EXPECT_TRUE(mensagem.startsWith(QStringLiteral("A conexão com o banco de dados caiu")) ||
                mensagem.startsWith(QStringLiteral("Não foi possível conectar ao banco")))
        << mensagem.toStdString();
    EXPECT_EQ(estacao->ThreadLeituraAtual(), thread);
}

// An Aplipack box met by an outage keeps its message in its record, whether the outage meets
// its pre-label lookup or the record of a box refused for a field that is no number; the line
// goes on after either.
TEST_P(QuedaNaEsteira, AnAplipackBoxMetByAnOutageIsRecordedWithItsMessage) {
    QTemporaryFile nenhuma;
    quint16 porta = 0;
    ASSERT_TRUE(nenhuma.open());
    nenhuma.write("NO LEIDO\n");
    nenhuma.flush();
    auto sim = simuladorOuvindo(QStringLiteral("zenta-sim-aplipack"),
                                {QStringLiteral("--file"), nenhuma.fileName()}, porta);
    ASSERT_NE(porta, 0);
    criaPlanta(0, porta);
    iniciaNaLinha(QStringLiteral("Linha Aplipack"));
    const TThreadLeitura* thread = estacao->ThreadLeituraAtual();
    FilaEsteira& fila = estacao->vRetornossClientAutomatizacao;

    for (const QString& mensagem : {QStringLiteral("AB0000000C000123003X1x.34"),
                                    QStringLiteral("ABK000001C000123003X12.34")}) {
        SCOPED_TRACE(mensagem.toStdString());
        ASSERT_TRUE(servidor->para(QStringLiteral("immediate")));
        const auto queda = naQueda();
        ASSERT_TRUE(fila.set(mensagem));
        ASSERT_TRUE(espera([&] { return *queda; }, 40000));
        ASSERT_TRUE(servidor->religa());
        ASSERT_TRUE(espera([&] { return !mensagensDe(registros(), mensagem).isEmpty(); }));
        EXPECT_EQ(mensagensDe(registros(), mensagem).size(), 1);
        EXPECT_EQ(estacao->ThreadLeituraAtual(), thread);
        EXPECT_TRUE(estacao->rodando());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, QuedaNaEsteira, ::testing::Values(db::Engine::PostgreSQL),
                         test::engineName);
