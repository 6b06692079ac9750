#include "DbFixture.h"
#include "db/Query.h"
#include "station/EstacaoProducao.h"
#include "station/QuedaBanco.h"

using namespace zenta;
using test::DbTest;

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
    EXPECT_EQ(pendentes.grava(insercao, [&](const QString& t) { log.append(t); }), 1);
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
