// The host packages the plug-in calls, through the statements the plug-in sends, on both
// engines.

#include "DbFixture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"

#include <QDateTime>

using namespace zenta;
using db::Query;

namespace {

// The blocks of the error handler, as it joins them.
const QString kGrava =
    QStringLiteral("BEGIN  ZENTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
// Discards entries that were registered but not yet written to the table. Rows already written by
// kGrava stay, so a full clean-up needs kApaga as well.
const QString kZera =
    QStringLiteral("BEGIN  ZENTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;END;");
// There is no WHERE clause. The tests below require it to remove the calling session's rows and
// leave those of another session in place.
const QString kApaga = QStringLiteral("DELETE ZENTA_FIS.INCONSISTENCIA_CONTABILIZACAO");
// The inconsistency window's query.
const QString kLista = QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) descricao "
                                      "from zenta_fis.inconsistencia_contabilizacao i "
                                      "order by i.data, i.especie");

// Runs one statement on the given connection. The keys of `binds` are parameter names without the
// leading colon, so "data" fills :data.
void exec(QSqlDatabase db, const QString& sql, const QHash<QString, QVariant>& binds = {}) {
    Query q(db);
    q.add(sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
}

// Reads the whole result into memory, one map per row keyed by column name. The tests look columns
// up in upper case, although kLista is written in lower case. An empty result gives an empty list,
// because eof() is tested before the first row is taken.
QList<QVariantMap> rows(QSqlDatabase db, const QString& sql) {
    Query q(db);
    q.add(sql);
    q.open();
    QList<QVariantMap> out;
    for (; !q.eof(); q.next())
        out.append(q.row());
    return out;
}

// What the host's accounting run leaves in the session's package state when it fails.
void registra(QSqlDatabase db, const QDateTime& data, const QString& especie,
              const QString& descricao, int chave = 1) {
    // Company 1, "NF 000123" and 1500.25 are fixed here and checked again by the first test, so
    // change both together. The entry shows up in kLista only after kGrava has run on the same
    // connection.
    exec(db,
         QStringLiteral("BEGIN ZENTA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA("
                        ":empresa, :data, :chave, :especie, :documento, :descricao, :valor); END;"),
         {{"empresa", 1},
          {"data", data},
          {"chave", chave},
          {"especie", especie},
          {"documento", QStringLiteral("NF 000123")},
          {"descricao", descricao},
          {"valor", 1500.25}});
}

// A second session on the same database; closed when it goes.
class OtherSession {
public:
    // `name` must differ from the names of the connections still open, because Qt identifies
    // connections by name.
    OtherSession(const db::ConnectionSettings& s, const QString& name)
        : m_name(name), m_db(db::openConnection(s, name)) {}
    ~OtherSession() {
        // The order matters: Qt expects no QSqlDatabase handle to a connection to be alive when
        // removeDatabase is called. The member is therefore replaced by an empty handle first, and
        // the name is kept apart in m_name because the handle can no longer supply it.
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    // A copy would close the connection and remove its name a second time.
    OtherSession(const OtherSession&) = delete;
    OtherSession& operator=(const OtherSession&) = delete;
    // Hands out another handle to the same connection. Use it within a statement, as the tests do,
    // and don't keep it beyond this object's life.
    QSqlDatabase db() const { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// A fixed day, because the label cases below expect it as "150324". It has whole seconds, so the
// comparison after reading it back does not depend on stored fractions of a second.
const QDateTime kDia(QDate(2024, 3, 15), QTime(10, 0));

} // namespace

class HostPackages : public test::DbTest {};

// Follows entries through both stages: registra leaves them pending in the session, kGrava turns
// them into table rows. A second session holds an entry of its own all the while, to show that
// neither stage mixes sessions.
TEST_P(HostPackages, InconsistenciesAreRecordedShownAndClearedPerSession) {
    // 300 characters exceed the 250 that kLista cuts to, so DESCRICAO_ERRO (whole) and DESCRICAO
    // (cut) can be told apart.
    const QString longa = QString(300, QLatin1Char('x'));
    // Registered first but dated 16 March, while the next entry is dated 15 March. The list must
    // therefore start with "NFS", which shows that it is sorted by date and not by order of entry.
    registra(database(), kDia.addDays(1), QStringLiteral("NF"),
             QStringLiteral("Conta inexistente"));
    registra(database(), kDia, QStringLiteral("NFS"), longa, 42);
    OtherSession other(settings(), QStringLiteral("outra-estacao"));
    registra(other.db(), kDia, QStringLiteral("CTE"), QStringLiteral("Da outra estação"));

    // Only recorded rows show, and only to their own session.
    EXPECT_TRUE(rows(database(), kLista).isEmpty());
    exec(database(), kGrava);
    const QList<QVariantMap> lista = rows(database(), kLista);
    // Must be an ASSERT: the checks that follow index into the list and would run past its end if
    // rows were absent.
    ASSERT_EQ(lista.size(), 2);
    EXPECT_EQ(lista[0].value("ESPECIE").toString(), QStringLiteral("NFS"));
    EXPECT_EQ(lista[0].value("CHAVE").toInt(), 42);
    EXPECT_EQ(lista[0].value("CODIGO_EMPRESA").toInt(), 1);
    EXPECT_EQ(lista[0].value("DATA").toDateTime(), kDia);
    EXPECT_EQ(lista[0].value("DOCUMENTO").toString(), QStringLiteral("NF 000123"));
    EXPECT_EQ(lista[0].value("DESCRICAO_ERRO").toString(), longa);
    EXPECT_EQ(lista[0].value("DESCRICAO").toString(), longa.left(250));
    EXPECT_DOUBLE_EQ(lista[0].value("VALOR").toDouble(), 1500.25);
    EXPECT_EQ(lista[1].value("ESPECIE").toString(), QStringLiteral("NF"));
    EXPECT_TRUE(rows(other.db(), kLista).isEmpty());

    // Recording again adds nothing twice.
    exec(database(), kGrava);
    EXPECT_EQ(rows(database(), kLista).size(), 2);

    // This session's clean-up leaves the other session's inconsistencies alone.
    exec(database(), kZera);
    exec(database(), kApaga);
    EXPECT_TRUE(rows(database(), kLista).isEmpty());
    // The other session's entry was still pending while the first session ran kZera and kApaga.
    // Recording it only now shows that the pending state is separate too, not just the stored
    // rows.
    exec(other.db(), kGrava);
    const QList<QVariantMap> daOutra = rows(other.db(), kLista);
    ASSERT_EQ(daOutra.size(), 1);
    EXPECT_EQ(daOutra[0].value("ESPECIE").toString(), QStringLiteral("CTE"));
}

// Here kZera comes between registering and recording, so kGrava finds nothing left to write.
TEST_P(HostPackages, ClearingDropsWhatWasNotRecorded) {
    registra(database(), kDia, QStringLiteral("NF"), QStringLiteral("Pendente"));
    exec(database(), kZera);
    exec(database(), kGrava);
    EXPECT_TRUE(rows(database(), kLista).isEmpty());
}

// Rows written straight into the table (as a host routine may) belong to the writing session.
TEST_P(HostPackages, RowsWrittenIntoTheTableBelongToTheSession) {
    // Neither ID_INCONSISTENCIA nor anything naming the session is given in these inserts, so the
    // database has to supply both.
    exec(database(),
         QStringLiteral("INSERT INTO ZENTA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                        "(CODIGO_EMPRESA, DATA, ESPECIE, DESCRICAO_ERRO) "
                        "VALUES (2, :data, 'NF', 'Direta')"),
         {{"data", kDia}});
    exec(database(),
         QStringLiteral("INSERT INTO ZENTA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                        "(CODIGO_EMPRESA, DATA, ESPECIE, DESCRICAO_ERRO) "
                        "VALUES (2, :data, 'NFE', 'Outra')"),
         {{"data", kDia}});
    const QList<QVariantMap> lista = rows(database(), kLista);
    ASSERT_EQ(lista.size(), 2);
    EXPECT_NE(lista[0].value("ID_INCONSISTENCIA"), lista[1].value("ID_INCONSISTENCIA"));
    OtherSession other(settings(), QStringLiteral("outra-estacao"));
    EXPECT_TRUE(rows(other.db(), kLista).isEmpty());
    // Run from the other session, the unrestricted delete must find nothing to remove: this
    // session still counts 2 rows afterwards.
    exec(other.db(), kApaga);
    EXPECT_EQ(rows(database(), kLista).size(), 2);
    exec(database(), kApaga);
    EXPECT_TRUE(rows(database(), kLista).isEmpty());
}

TEST_P(HostPackages, DetectedScalePortIsStoredForThatItemOnly) {
    exec(database(), QStringLiteral("INSERT INTO ZENTA_PCP.PARAMETRO_BALANCA "
                                    "(ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO) "
                                    "VALUES (1, 1, 'ESTACAO-1')"));
    // Both items hang on the same parameter row 1. An update by parent instead of by item id would
    // change COM6 as well and fail the comparison below.
    exec(database(), QStringLiteral("INSERT INTO ZENTA_PCP.PARAMETRO_BALANCA_ITEM "
                                    "(ID_PARAMETRO_BALANCA_ITEM, ID_PARAMETRO_BALANCA, PORTA) "
                                    "VALUES (7, 1, 'COM5'), (8, 1, 'COM6')"));
    // The block as the peripheral routines send it, the item id bound as a floating value.
    const QString block =
        QStringLiteral("begin\nzenta_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca("
                       ":p_id_parametro_balanca_item,\n:p_porta);\nend;");
    exec(database(), block, {{"p_id_parametro_balanca_item", 7.0}, {"p_porta", "/dev/ttyUSB1"}});
    // Compares complete rows, in id order: item 7 has the new port, item 8 keeps its old one.
    EXPECT_EQ(rows(database(), QStringLiteral("SELECT PORTA FROM ZENTA_PCP.PARAMETRO_BALANCA_ITEM "
                                              "ORDER BY ID_PARAMETRO_BALANCA_ITEM")),
              (QList<QVariantMap>{{{"PORTA", QStringLiteral("/dev/ttyUSB1")}},
                                  {{"PORTA", QStringLiteral("COM6")}}}));
}

// The production functions the order and lot statements call, as the station calls them.
TEST_P(HostPackages, OrderAndLotFunctionsGiveTheSameResultsOnBothEngines) {
    // The rows set up the three states tested below: table 1 has a history row without a closing
    // date ("Iniciada"), table 2 one with a closing date ("Fechada"), table 3 none ("Não
    // Iniciada"). The packaging weight 0.5 and the tare 0.02 feed the gross weight cases.
    const char* const plantas[] = {
        "INSERT INTO ZENTA_VEN.EMBALAGEM (ID_EMBALAGEM, DESCRICAO, PESO) VALUES (1, 'Caixa', 0.5)",
        "INSERT INTO ZENTA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
        "ID_EMBALAGEM, TARA_PECA) VALUES (1, 100101, 'P', 1, 0.02)",
        "INSERT INTO ZENTA_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA) VALUES (1, 1)",
        "INSERT INTO ZENTA_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, HORA_INICIO_TURNO, "
        "HORA_FIM_TURNO) VALUES (2, 1, '00:00', '00:00')",
        "INSERT INTO ZENTA_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, HORA_INICIO_TURNO, "
        "HORA_FIM_TURNO) VALUES (3, 1, '00:00', '23:59')",
        "INSERT INTO ZENTA_PCP.HISTORICO_HORAS_TABELA_PCP (ID_HISTORICO_HORAS_TABELA_PCP, "
        "ID_TABELA_PCP, DATA_INICIO) VALUES (1, 1, SYSDATE)",
        "INSERT INTO ZENTA_PCP.HISTORICO_HORAS_TABELA_PCP (ID_HISTORICO_HORAS_TABELA_PCP, "
        "ID_TABELA_PCP, DATA_INICIO, DATA_FECHAMENTO) VALUES (2, 2, SYSDATE, SYSDATE)",
    };
    for (const char* sql : plantas)
        exec(database(), QString::fromUtf8(sql));
    // The nvl(..., -1) cases expect a NULL from the function. Without nvl a NULL would read as 0
    // and look the same as a real 0, such as the one table 2 gives. Of the weights, 0.7 is 10 ×
    // 0.02 + 1 × 0.5, and 10.6 is 10 + 2 × 0.3, where the last argument takes the place of the
    // stored 0.5.
    const struct {
        const char* expressao;
        QVariant esperado;
    } casos[] = {
        {"ZENTA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.situacao_tabela_pcp(1)", "Iniciada"},
        {"ZENTA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.situacao_tabela_pcp(2)", "Fechada"},
        {"ZENTA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.situacao_tabela_pcp(3)", "Não Iniciada"},
        {"nvl(zenta_pcp.pkg_linha_producao.visualizaOpTurno(1, 10, 'I'), -1)", -1},
        {"zenta_pcp.pkg_linha_producao.visualizaOpTurno(2, 10, 'I')", 0},
        {"nvl(zenta_pcp.pkg_linha_producao.visualizaOpTurno(99, 10, 'I'), -1)", -1},
        {"ZENTA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE(:dia, 100101, 7, '{DATA}/{PRODUTO}/{SEQ}')",
         "150324/100101/007"},
        {"ZENTA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE(:dia, 100101, 12, NULL)", "150324-012"},
        {"zenta_ven.peso_bruto_produto(1, 0, 10, 1, 0)", 0.7},
        {"zenta_ven.peso_bruto_produto(1, 10, 0, 2, 0.3)", 10.6},
        {"nvl(zenta_ven.peso_bruto_produto(99, 0, 1, 1, 0), -1)", -1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.expressao);
        Query q(database());
        q.add(QStringLiteral("SELECT ") + QString::fromUtf8(c.expressao) +
              QStringLiteral(" V FROM DUAL"));
        // Only the label expressions contain :dia; the others have no parameter to bind.
        if (QString::fromUtf8(c.expressao).contains(QLatin1String(":dia")))
            q.bind(QStringLiteral("dia"), kDia);
        q.open();
        // The type of the expected value picks the comparison. Numbers are compared as doubles, so
        // it doesn't matter whether an engine returns an integer or a decimal type.
        if (c.esperado.typeId() == QMetaType::Int || c.esperado.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(q.value(0).toDouble(), c.esperado.toDouble());
        else
            EXPECT_EQ(q.value(0).toString(), c.esperado.toString());
    }
}

// Runs the tests above once per engine. Value-parameterised tests don't run at all without an
// instantiation, so this line has to stay with the fixture.
ZENTA_ON_BOTH_ENGINES(HostPackages);
