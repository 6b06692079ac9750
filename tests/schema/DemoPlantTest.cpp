// The demo plant is what the station finds when it starts on a demo database: its queries,
// as the station writes them, must see the lines, parameters and peripherals.

#include "DbFixture.h"
#include "db/Database.h"
#include "db/Query.h"
#include "labels/ValidarDadosEtiqueta.h"
#include "schema/Schema.h"
#include "station/EstacaoProducao.h"
#include "station/ThreadLeitura.h"
#include "station/caixa/TextosErro.h"

using namespace zenta;

namespace {

// Returns the rows in the order of the query, each as a map from column name to value. Binding
// follows add(), since the placeholders belong to the text, and open() comes last.
QList<QVariantMap> rows(QSqlDatabase db, const QString& sql,
                        const QHash<QString, QVariant>& binds = {}) {
    db::Query q(db);
    q.add(sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    QList<QVariantMap> out;
    for (; !q.eof(); q.next())
        out.append(q.row());
    return out;
}

// Takes one column down the rows, keeping their order. A name that is not in the map gives empty
// strings rather than an error, so a misspelled column shows up only in the comparison.
QStringList column(const QList<QVariantMap>& rows, const char* name) {
    QStringList out;
    for (const QVariantMap& r : rows)
        out.append(r.value(QString::fromLatin1(name)).toString());
    return out;
}

// Takes the SQL from the station itself, so a change to one of its statements is tested here
// without copying it.
QString consulta(const char* nome) {
    return EstacaoProducao::consulta(QString::fromLatin1(nome));
}

// Row counts of the tables the demo fills.
QList<int> counts(QSqlDatabase db) {
    // The result follows the order of this table list; the expected numbers in the reload test are
    // matched by position, so a table added here needs its count at the same place there.
    QList<int> out;
    for (const char* table :
         {"zenta_fis.empresa", "zenta.usuario_empresa", "zenta_pcp.linha_producao",
          "zenta_pcp.usuario_linha_producao", "zenta_pcp.parametros",
          "zenta_pcp.parametro_numero_etiqueta", "zenta_pec.parametros", "zenta_pcp.processo",
          "zenta_pcp.linha_producao_processo", "zenta_ven.produto", "zenta_pcp.pre_etiqueta",
          "zenta_pcp.balanca", "zenta_pcp.parametro_balanca", "zenta_pcp.parametro_balanca_item"})
        out.append(rows(db, QStringLiteral("SELECT count(*) N FROM %1").arg(QLatin1String(table)))
                       .value(0)
                       .value("N")
                       .toInt());
    return out;
}

// A connection of the demo operator; closed when it goes.
class OperatorConnection {
public:
    // The settings are taken by value: changing the user here leaves the fixture's own settings
    // alone.
    explicit OperatorConnection(db::ConnectionSettings s) {
        s.user = QStringLiteral("operador");
        m_db = db::openConnection(s, QStringLiteral("operador"));
    }
    ~OperatorConnection() {
        m_db.close();
        // Lets go of the handle before the connection is removed; Qt warns that a connection is
        // still in use while a QSqlDatabase refers to it.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("operador"));
    }
    // A copy would close and remove the same named connection a second time.
    OperatorConnection(const OperatorConnection&) = delete;
    OperatorConnection& operator=(const OperatorConnection&) = delete;
    QSqlDatabase db() const { return m_db; }

private:
    QSqlDatabase m_db;
};

// In the order in which Q_Empresa returns them, which the tests below rely on for their indexes: 1
// is Asuan, 2 the reader and scale line, 3 Torfresma. "TODAS" is a fifth entry of the query; the
// line table itself holds four rows.
const QStringList kLinhas{QStringLiteral("Linha Aplipack"), QStringLiteral("Linha Asuan"),
                          QStringLiteral("Linha Leitor e Balança"),
                          QStringLiteral("Linha Torfresma"), QStringLiteral("TODAS")};

} // namespace

class DemoPlant : public test::DbTest {
protected:
    // A skip in the base set-up only leaves that function, so it has to be asked for here before
    // the database is touched.
    void SetUp() override {
        test::DbTest::SetUp();
        if (IsSkipped())
            return;
        // The demo's rows are of the production day it is loaded in; its boxes follow.
        test::passaViradaDoDia(QTime(5, 0));
        test::passaViradaDoDia();
        schema::loadDemo(database());
    }
};

TEST_P(DemoPlant, LoadingAgainAddsNothingAndKeepsChanges) {
    const QList<int> before = counts(database());
    // Two users times two companies make the 4 in the second place, and two users times four lines
    // the 8 in the fourth.
    EXPECT_EQ(before, (QList<int>{2, 4, 4, 8, 1, 1, 1, 4, 4, 5, 83, 1, 1, 1}))
        << "the demo user and OPERADOR each reach both companies and the four lines";
    // Equal counts alone would not show a second load overwriting rows, so one value is changed by
    // hand between the loads and must still be 5000 afterwards.
    db::Query change(database());
    change.add(QStringLiteral("UPDATE ZENTA_PCP.LINHA_PRODUCAO SET TIMEOUT_PESAGEM = 5000 "
                              "WHERE ID_LINHA_PRODUCAO = 3"));
    change.exec();

    schema::loadDemo(database());

    EXPECT_EQ(counts(database()), before);
    EXPECT_EQ(rows(database(), QStringLiteral("SELECT TIMEOUT_PESAGEM FROM "
                                              "ZENTA_PCP.LINHA_PRODUCAO WHERE "
                                              "ID_LINHA_PRODUCAO = 3"))
                  .value(0)
                  .value("TIMEOUT_PESAGEM")
                  .toInt(),
              5000);
}

TEST_P(DemoPlant, TheStationListsTheFourLinesForTheDemoUserAndTheOperator) {
    const QList<QVariantMap> linhas = rows(database(), consulta("Q_Empresa"));
    EXPECT_EQ(column(linhas, "DESCRICAO"), kLinhas);
    // value(3) gives an empty map if the list is too short, so the checks below fail instead of
    // reading out of range.
    const QVariantMap torfresma = linhas.value(3);
    EXPECT_EQ(torfresma.value("FORNECEDOR_ESTEIRA_AUTOMAT").toString(),
              QStringLiteral("Torfresma"));
    EXPECT_EQ(torfresma.value("PORT_AUTOMATIZACAO").toInt(), 9201);
    EXPECT_EQ(torfresma.value("TIMEOUT_PESAGEM").toInt(), 3000);
    EXPECT_EQ(torfresma.value("IMPRIME_ETIQUETA_ERRO").toInt(), 0);
    EXPECT_TRUE(linhas.value(2).value("FORNECEDOR_ESTEIRA_AUTOMAT").isNull());
    EXPECT_EQ(linhas.value(1).value("FORNECEDOR_ESTEIRA_AUTOMAT").toString(),
              QStringLiteral("Asuan"));
    // The PLC settings belong to a company and a station name together; exactly one row must match
    // both.
    const QList<QVariantMap> plc = rows(database(), consulta("Q_ParametrosPLC"),
                                        {{"codigo_empresa", 1}, {"estacao", "ESTACAO-DEMO"}});
    ASSERT_EQ(plc.size(), 1);
    EXPECT_EQ(plc[0].value("PLC_TAG_SERVER").toString(),
              QStringLiteral("modbus-tcp://127.0.0.1:9203/1"));
    EXPECT_EQ(plc[0].value("PLC_TAG_READ_ITEM1").toString(), QStringLiteral("HR100"));

    // This query takes no parameters and must pick out the single Aplipack line by itself, with
    // the address the station connects to.
    const QList<QVariantMap> aplipack = rows(database(), consulta("Q_ValidaTodasLinhasAplipack"));
    ASSERT_EQ(aplipack.size(), 1);
    EXPECT_EQ(aplipack[0].value("HOST_AUTOMATIZACAO").toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(aplipack[0].value("PORT_AUTOMATIZACAO").toInt(), 9202);

    // Q_Empresa has no parameter for the user, so the operator's view can only be tested by
    // running it on a connection opened as that user.
    OperatorConnection operador(settings());
    EXPECT_EQ(column(rows(operador.db(), consulta("Q_Empresa")), "DESCRICAO"), kLinhas);
}

TEST_P(DemoPlant, TheStationFindsItsParametersProcessesAndPreLabels) {
    const QList<QVariantMap> parametros =
        rows(database(), consulta("Q_Parametros"), {{"codigo_empresa", 1}});
    ASSERT_EQ(parametros.size(), 1);
    EXPECT_EQ(parametros[0].value("HORA_INICIO_DIA").toString(), QStringLiteral("05:00"));
    EXPECT_EQ(parametros[0].value("SIF").toInt(), 1234);

    // One process for each of these lines: a second row would make the station's choice ambiguous,
    // and none would leave plc-free lines without an exit.
    for (int linha : {1, 2, 3}) {
        const QList<QVariantMap> processos =
            rows(database(), consulta("Q_Processo"), {{"id_linha_producao", linha}});
        ASSERT_EQ(processos.size(), 1) << "line " << linha;
        EXPECT_EQ(processos[0].value("DESCRICAO_SAIDA").toString(), QStringLiteral("Manual"));
    }

    const QList<QVariantMap> perifericos =
        rows(database(), consulta("Q_ParametrosProducao"),
             {{"nome_estacao", QStringLiteral("ESTACAO-DEMO")}, {"codigo_empresa", 1}});
    ASSERT_EQ(perifericos.size(), 1);
    EXPECT_EQ(perifericos[0].value("PORTA_IMPRESSORA_1").toString(),
              QStringLiteral("socket://127.0.0.1:9100"));
    EXPECT_FALSE(perifericos[0].value("PORTA").toString().isEmpty());

    const QList<QVariantMap> leitor =
        rows(database(),
             QStringLiteral("SELECT STRING_INICIO_LEITOR, STRING_FIM_LEITOR, PARIDADE_LEITOR "
                            "FROM ZENTA_PCP.PARAMETRO_BALANCA"));
    EXPECT_TRUE(leitor.value(0).value("STRING_INICIO_LEITOR").isNull());
    // The end mark is stored as a real carriage return, not as a backslash and a letter; the start
    // mark is null.
    EXPECT_EQ(leitor.value(0).value("STRING_FIM_LEITOR").toString(), QStringLiteral("\r"));
    EXPECT_EQ(leitor.value(0).value("PARIDADE_LEITOR").toString(), QStringLiteral("NENHUM"));

    const QList<QVariantMap> porCodigo = rows(database(), consulta("PreEtiquetaPorCodigo"),
                                              {{"vIdAlfanumerico", QStringLiteral("A100021")}});
    ASSERT_EQ(porCodigo.size(), 1);
    EXPECT_EQ(porCodigo[0].value("ID_PRE_ETIQUETA").toLongLong(), 1000000021LL);
    EXPECT_EQ(porCodigo[0].value("ID_LINHA_PRODUCAO").toInt(), 2);
    const QList<QVariantMap> porNumero =
        rows(database(), consulta("PreEtiquetaPorNumero"), {{"id_pre_etiqueta", 1000000041LL}});
    ASSERT_EQ(porNumero.size(), 1);
    EXPECT_EQ(porNumero[0].value("ID_LINHA_PRODUCAO").toInt(), 3);
}

// The boxes of the demo's Torfresma run (scripts/demo) each meet the check they are there for;
// registration (the last step) needs a printer and is not part of the checks.
TEST_P(DemoPlant, TheDemoBoxesMeetTheStationsChecks) {
    // passosDaCaixa() hands out a reference to a list shared by the whole process. The copy kept
    // here is put back at the end, so that later tests do not run with the shortened list.
    const QList<TThreadLeitura::Passo> passos = TThreadLeitura::passosDaCaixa();
    TThreadLeitura::passosDaCaixa() = TThreadLeitura::passosPadrao();
    TThreadLeitura::passosDaCaixa().removeLast();
    EstacaoProducao estacao;
    estacao.FormShow();
    estacao.setNomeEstacao(QStringLiteral("ESTACAO-DEMO"));
    // Found by its description, so the test does not depend on the line's position in the list.
    // The line is chosen before the thread is created on the station.
    for (int i = 0; i < estacao.linhas().size(); ++i)
        if (estacao.linhas()[i].value("DESCRICAO").toString() == QStringLiteral("Linha Torfresma"))
            estacao.setIndiceLinha(i);
    TThreadLeitura thread(&estacao);
    // Each reading is paired with the one error it must end in; an empty text means that all the
    // remaining steps pass. R1004 appears twice: with 10450g it passes, with 25000g it gives
    // E0009.
    const std::pair<const char*, QString> caixas[] = {
        {"0001001011000000001R1003%12500g", textoErro(Erro::E0020)},
        {"0001001021000000002R1005%9850g", textoErro(Erro::E0015)},
        {"0001002011000000003R1030%10250g", textoErro(Erro::E0012)},
        {"0001002021000000004R1004%10450g", QString()},
        {"0001002021000000008R1004%25000g", textoErro(Erro::E0009)},
        {"0001001011000000099R1003%12000g", textoErro(Erro::E0004)},
        {"0000000001000000009R1003%12000g", textoErro(Erro::E0001)},
        {"0001003011000000061R1001%55000g", QString()},
    };
    for (const auto& [caixa, esperado] : caixas) {
        SCOPED_TRACE(caixa);
        // One thread object serves all the readings, so its variables are cleared before each new
        // one is put in; otherwise the result of the previous box could be taken for this one's.
        thread.LimparVariaveis();
        thread.FRetorno = QString::fromLatin1(caixa);
        thread.executaPassosDaCaixa();
        // EXPECT rather than ASSERT: the loop goes on to the other boxes, and the shared list is
        // still restored after a mismatch.
        EXPECT_EQ(thread.vERRO, esperado);
    }
    TThreadLeitura::passosDaCaixa() = passos;
}

// A validated label of the demo's Pernil finds its stock horizon (30 days), its yield
// parameters and its traced reception of 500 kg.
TEST_P(DemoPlant, TheDemoPernilMeetsTheLabelChecks) {
    // The label sits exactly on its limits, with production 30 days ahead and 500 kg, and must
    // still be accepted. The changes further down each go just past one of them.
    labels::TEtiqueta e;
    e.origemProcessoLinha = QStringLiteral("D");
    e.operacaoProcessoTela = QStringLiteral("RE");
    e.idTabelaPcp = 1;
    e.sequencialProduto = 4;
    e.codigoProduto = QStringLiteral("100202");
    e.producao = 1;
    e.utilizaRendimento = true;
    e.validarDataValidade = true;
    e.idRastreioOrigem = 1;
    e.pesoLiquido = 500;
    e.dataProducao = QDate::currentDate().addDays(30).startOfDay();
    e.dataValidade = QDate::currentDate().addDays(60).startOfDay();
    QStringList mensagens;
    // Builds a new validation for each label, so none carries state over from the one before, and
    // collects the message texts; the callback's number is ignored.
    const auto valida = [&mensagens](const labels::TEtiqueta& etq) {
        labels::ValidacaoEtiqueta v(etq, QStringLiteral("Data_Base"),
                                    [&mensagens](const QString& t, int) { mensagens.append(t); });
        return v.ValidarDadosEtiqueta();
    };
    EXPECT_TRUE(valida(e)) << mensagens.join(QLatin1Char('|')).toStdString();
    // Each change is applied to a fresh copy of the valid label, so a refusal has a single cause:
    // production 31 days ahead, 500.01 kg against 500, or another product.
    for (const auto& muda : std::initializer_list<std::function<void(labels::TEtiqueta&)>>{
             [](labels::TEtiqueta& x) { x.dataProducao = x.dataProducao.addDays(1); },
             [](labels::TEtiqueta& x) { x.pesoLiquido = 500.01; },
             [](labels::TEtiqueta& x) {
                 // Number and code change together, so that they go on naming one product.
                 x.sequencialProduto = 1;
                 x.codigoProduto = QStringLiteral("100101");
             },
         }) {
        labels::TEtiqueta outra = e;
        muda(outra);
        EXPECT_FALSE(valida(outra));
    }
    // Three in all: one message for each refused label and none from the valid one.
    EXPECT_EQ(mensagens.size(), 3);
}

ZENTA_ON_BOTH_ENGINES(DemoPlant);
