#include "DbFixture.h"
#include "db/Query.h"
#include "db/Relogio.h"
#include "station/DiarioPendentes.h"
#include "station/EstacaoProducao.h"
#include "station/QuedaBanco.h"
#include "station/turno/DadosTurno.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace zenta;
using test::DbTest;

namespace {

// What the station writes a kept record with, once the server is back.
QString insercaoPendente() {
    return EstacaoProducao::consulta(QStringLiteral("Q_InsereProducao_Pendente"));
}

} // namespace

class RegistrosPendentesTest : public DbTest {};

// A record whose write went through just before the connection dropped keeps its id while it
// waits: written again it would count the box twice.
TEST_P(RegistrosPendentesTest, WaitingRecordsAreWrittenInOrderAndOnlyOnce) {
    const QString insercao =
        EstacaoProducao::consulta(QStringLiteral("Q_InsereProducao_Automatica"));
    RegistroProducao jaGravado;
    jaGravado.idLinha = 10;
    jaGravado.stringPlc = QStringLiteral("CAIXA-A");
    jaGravado.mensagem = QStringLiteral("conexão perdida");
    gravaRegistroProducao(jaGravado, insercao);
    ASSERT_GT(jaGravado.id, 0);

    RegistroProducao novo = jaGravado;
    novo.id = 0;
    novo.stringPlc = QStringLiteral("CAIXA-B");
    QStringList log;
    RegistrosPendentes pendentes;
    pendentes.adiciona(jaGravado, [&](const QString& t) { log.append(t); });
    pendentes.adiciona(novo, [&](const QString& t) { log.append(t); });
    EXPECT_EQ(pendentes.grava(insercaoPendente(), [&](const QString& t) { log.append(t); }), 1);
    EXPECT_EQ(pendentes.tamanho(), 0);
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();

    db::Query q;
    q.add(QStringLiteral("SELECT STRING_PLC FROM ZENTA_PCP.PRODUCAO_AUTOMATICA "
                         "ORDER BY ID_PRODUCAO_AUTOMATICA"));
    q.open();
    QStringList gravadas;
    for (; !q.eof(); q.next())
        gravadas.append(q.value(0).toString());
    EXPECT_EQ(gravadas, (QStringList{"CAIXA-A", "CAIXA-B"}));
}

ZENTA_ON_BOTH_ENGINES(RegistrosPendentesTest);

class DiarioPendentesTest : public DbTest {
protected:
    static std::unique_ptr<DiarioPendentes> diario(const QString& arquivo, const QString& banco) {
        auto d = std::make_unique<DiarioPendentes>();
        QString erro;
        EXPECT_TRUE(d->abre(arquivo, banco, &erro)) << erro.toStdString();
        return d;
    }
    static QStringList gravadas() {
        db::Query q;
        q.add(QStringLiteral("SELECT STRING_PLC FROM ZENTA_PCP.PRODUCAO_AUTOMATICA "
                             "ORDER BY ID_PRODUCAO_AUTOMATICA"));
        q.open();
        QStringList l;
        for (; !q.eof(); q.next())
            l.append(q.value(0).toString());
        return l;
    }
};

// A station killed while records wait for the database: the next run finds them on the disk
// and writes each once, also the one whose write went through just before the kill. Records
// kept for another database stay where they are.
TEST_P(DiarioPendentesTest, RecordsLeftByAKilledRunAreWrittenOnceByTheNextOne) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("pendentes.db"));
    const QString insercao =
        EstacaoProducao::consulta(QStringLiteral("Q_InsereProducao_Automatica"));
    const auto nada = [](const QString& t) {
        ADD_FAILURE() << t.toStdString();
    };

    RegistroProducao jaGravado;
    jaGravado.idLinha = 10;
    jaGravado.stringPlc = QStringLiteral("CAIXA-A");
    jaGravado.mensagem = QStringLiteral("conexão perdida");
    jaGravado.idPreEtiqueta = 4711.0;
    jaGravado.dataProducao = QDateTime(QDate::currentDate(), QTime(0, 0));
    gravaRegistroProducao(jaGravado, insercao);
    RegistroProducao novo = jaGravado;
    novo.id = 0;
    novo.stringPlc = QStringLiteral("CAIXA-B");
    novo.idPreEtiqueta = QVariant();
    {
        RegistrosPendentes morto; // the run that is killed: nothing is written
        EXPECT_EQ(morto.usaDiario(diario(arquivo, QStringLiteral("banco-1"))), 0);
        morto.adiciona(jaGravado, nada);
        morto.adiciona(novo, nada);
        RegistrosPendentes outroBanco;
        outroBanco.usaDiario(diario(arquivo, QStringLiteral("banco-2")));
        RegistroProducao alheio = novo;
        alheio.stringPlc = QStringLiteral("DE OUTRO BANCO");
        outroBanco.adiciona(alheio, nada);
    }

    RegistrosPendentes seguinte;
    EXPECT_EQ(seguinte.usaDiario(diario(arquivo, QStringLiteral("banco-1"))), 2);
    EXPECT_EQ(seguinte.grava(insercaoPendente(), nada), 1);
    EXPECT_EQ(seguinte.tamanho(), 0);
    EXPECT_EQ(gravadas(), (QStringList{"CAIXA-A", "CAIXA-B"}));

    db::Query b;
    b.add(QStringLiteral("SELECT ID_PRE_ETIQUETA, ID_TABELA_PCP, DATA_PRODUCAO FROM "
                         "ZENTA_PCP.PRODUCAO_AUTOMATICA WHERE STRING_PLC = 'CAIXA-B'"));
    b.open();
    EXPECT_TRUE(b.value(0).isNull());
    EXPECT_TRUE(b.value(1).isNull());
    EXPECT_EQ(b.value(2).toDateTime().date(), QDate::currentDate());

    // Written: gone from the file; the other database's record is still there.
    RegistrosPendentes terceiro;
    EXPECT_EQ(terceiro.usaDiario(diario(arquivo, QStringLiteral("banco-1"))), 0);
    RegistrosPendentes doOutro;
    EXPECT_EQ(doOutro.usaDiario(diario(arquivo, QStringLiteral("banco-2"))), 1);
}

// The id a replayed record takes is kept in the file before the write, and two stations of
// one machine replaying the same entry agree on it: the database takes the record once.
TEST_P(DiarioPendentesTest, TwoRunsReplayingTheSameEntryWriteItOnce) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("pendentes.db"));
    const QString insercao = insercaoPendente();
    QStringList log;
    const auto anota = [&](const QString& t) {
        log.append(t);
    };
    RegistroProducao r;
    r.idLinha = 10;
    r.stringPlc = QStringLiteral("CAIXA-C");
    r.mensagem = QStringLiteral("conexão perdida");
    {
        RegistrosPendentes morto;
        morto.usaDiario(diario(arquivo, QStringLiteral("banco-1")));
        morto.adiciona(r, anota);
    }
    RegistrosPendentes um, outro;
    ASSERT_EQ(um.usaDiario(diario(arquivo, QStringLiteral("banco-1"))), 1);
    ASSERT_EQ(outro.usaDiario(diario(arquivo, QStringLiteral("banco-1"))), 1);
    EXPECT_EQ(um.grava(insercao, anota) + outro.grava(insercao, anota), 1);
    EXPECT_EQ(gravadas(), QStringList{"CAIXA-C"});
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
}

// A box refused during an outage at 23:50, its station killed, and the record written when
// the server is back at 00:10: it counts at 23:50, in the day and the hour it was refused.
TEST_P(DiarioPendentesTest, ARecordKeptAt2350AndWrittenAt0010CountsAt2350) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("pendentes.db"));
    const auto nada = [](const QString& t) {
        ADD_FAILURE() << t.toStdString();
    };
    const QDate dia(2026, 3, 10);
    RegistroProducao r;
    r.idLinha = 10;
    r.stringPlc = QStringLiteral("CAIXA-NOITE");
    r.mensagem = QStringLiteral("A conexão com o banco de dados caiu durante uma gravação: x");
    {
        const relogio::Fixado relogio(QDateTime(dia, QTime(23, 50)));
        RegistrosPendentes morto;
        morto.usaDiario(diario(arquivo, QStringLiteral("banco-1")));
        morto.adiciona(r, nada);
    }
    const relogio::Fixado relogio(QDateTime(dia.addDays(1), QTime(0, 10)));
    RegistrosPendentes seguinte;
    ASSERT_EQ(seguinte.usaDiario(diario(arquivo, QStringLiteral("banco-1"))), 1);
    EXPECT_EQ(seguinte.grava(insercaoPendente(), nada), 1);

    db::Query q;
    q.add(QStringLiteral("SELECT DATA_CRIACAO FROM ZENTA_PCP.PRODUCAO_AUTOMATICA"));
    q.open();
    EXPECT_EQ(q.value(0).toDateTime(), QDateTime(dia, QTime(23, 50)));
    const DadosTurno noite = leDadosTurno(
        FiltroTurno{10, QDateTime(dia, QTime(22, 0)), QDateTime(dia.addDays(1), QTime(6, 0))});
    ASSERT_EQ(noite.horas.size(), 8);
    EXPECT_EQ(noite.horas[1].hora, QDateTime(dia, QTime(23, 0)));
    EXPECT_EQ(noite.horas[1].recusadas, 1);
    EXPECT_EQ(noite.horas[2].recusadas, 0);
    EXPECT_EQ(noite.quedasBanco, 1);
}

// The journal keys its records by the name the database keeps for itself: the same server
// reached by another host name is the same database, and records an earlier version kept
// under the connection's settings are taken over.
TEST_P(DiarioPendentesTest, OneDatabaseReachedByAnotherNameFindsItsRecords) {
    const QString chave = DiarioPendentes::chaveDoBanco(database());
    ASSERT_FALSE(chave.isEmpty());
    if (engine() == db::Engine::PostgreSQL) {
        QSqlDatabase outroNome =
            QSqlDatabase::cloneDatabase(database(), QStringLiteral("diario-outro-nome"));
        outroNome.setHostName(database().hostName() == QLatin1String("localhost")
                                  ? QStringLiteral("127.0.0.1")
                                  : QStringLiteral("localhost"));
        ASSERT_TRUE(outroNome.open()) << outroNome.lastError().text().toStdString();
        EXPECT_EQ(DiarioPendentes::chaveDoBanco(outroNome), chave);
        EXPECT_NE(DiarioPendentes::chaveAntiga(outroNome),
                  DiarioPendentes::chaveAntiga(database()));
        outroNome.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("diario-outro-nome"));

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("pendentes.db"));
    const auto nada = [](const QString& t) {
        ADD_FAILURE() << t.toStdString();
    };
    RegistroProducao r;
    r.idLinha = 10;
    r.stringPlc = QStringLiteral("CAIXA-ANTIGA");
    r.mensagem = QStringLiteral("conexão perdida");
    {
        RegistrosPendentes versaoAnterior;
        versaoAnterior.usaDiario(diario(arquivo, DiarioPendentes::chaveAntiga(database())));
        versaoAnterior.adiciona(r, nada);
    }
    auto atual = std::make_unique<DiarioPendentes>();
    QString erro;
    ASSERT_TRUE(atual->abre(arquivo, chave, &erro, {DiarioPendentes::chaveAntiga(database())}))
        << erro.toStdString();
    RegistrosPendentes seguinte;
    ASSERT_EQ(seguinte.usaDiario(std::move(atual)), 1);
    EXPECT_EQ(seguinte.grava(insercaoPendente(), nada), 1);
    EXPECT_EQ(gravadas(), QStringList{"CAIXA-ANTIGA"});
}

// A journal file another process holds: the replay cannot keep a record's id, so the record
// waits in memory (and in the file) and is said to; one written before that but whose entry
// cannot be removed stays written once. The next try, with the file free, writes the rest.
TEST_P(DiarioPendentesTest, AJournalThatRefusesAWriteDuringReplayLosesNoRecord) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("pendentes.db"));
    QStringList log;
    const auto anota = [&](const QString& t) {
        log.append(t);
    };
    RegistroProducao emVoo; // its write may have gone through: it carries its id
    emVoo.idLinha = 10;
    emVoo.stringPlc = QStringLiteral("CAIXA-EM-VOO");
    emVoo.mensagem = QStringLiteral("conexão perdida");
    emVoo.id = 9001;
    RegistroProducao semId = emVoo;
    semId.id = 0;
    semId.stringPlc = QStringLiteral("CAIXA-SEM-ID");
    {
        RegistrosPendentes morto;
        morto.usaDiario(diario(arquivo, QStringLiteral("banco-1")));
        morto.adiciona(emVoo, anota);
        morto.adiciona(semId, anota);
    }
    auto d = diario(arquivo, QStringLiteral("banco-1"));
    d->defineEspera(50);
    RegistrosPendentes pendentes;
    ASSERT_EQ(pendentes.usaDiario(std::move(d)), 2);

    QSqlDatabase outro =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("diario-tomado"));
    outro.setDatabaseName(arquivo);
    ASSERT_TRUE(outro.open());
    QSqlQuery(outro).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    EXPECT_EQ(pendentes.grava(insercaoPendente(), anota), 1);
    EXPECT_EQ(pendentes.tamanho(), 1);
    EXPECT_EQ(gravadas(), QStringList{"CAIXA-EM-VOO"});
    ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].contains(QLatin1String("fica no arquivo"))) << log[0].toStdString();
    EXPECT_TRUE(log[1].contains(QStringLiteral("mantido em memória"))) << log[1].toStdString();

    QSqlQuery(outro).exec(QStringLiteral("COMMIT"));
    outro.close();
    outro = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("diario-tomado"));
    EXPECT_EQ(pendentes.grava(insercaoPendente(), anota), 1);
    EXPECT_EQ(pendentes.tamanho(), 0);
    const QStringList ambas{"CAIXA-SEM-ID", "CAIXA-EM-VOO"}; // in the order of their ids
    EXPECT_EQ(gravadas(), ambas);

    // The entry left behind holds its id: a next start finds it written.
    RegistrosPendentes seguinte;
    ASSERT_EQ(seguinte.usaDiario(diario(arquivo, QStringLiteral("banco-1"))), 1);
    EXPECT_EQ(seguinte.grava(insercaoPendente(), anota), 0);
    EXPECT_EQ(gravadas(), ambas);
}

ZENTA_ON_BOTH_ENGINES(DiarioPendentesTest);
