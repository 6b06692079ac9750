/*
 * Checks the database helper routines against real tables on both engines, and two helpers that
 * need no database in plain tests at the end. The usual path is to insert rows with exec, call the
 * routine, then compare its result or read the table back with scalar. Both helpers and the
 * routines work on the default connection set up by the fixture, which is why a case that drops
 * the connection can prove that a routine sends no statement.
 */
#include "plugin/RotinasBanco.h"
#include "DbFixture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "schema/Schema.h"

#include <QBuffer>
#include <QSysInfo>

using namespace zenta;
using db::DbError;
using db::Query;
using test::DbTest;

namespace {

// Runs one statement on the default connection. Parameter names are given without the colon they
// carry in the SQL, and the text is added before anything is bound to it.
void exec(const QString& sql, const QHash<QString, QVariant>& params = {}) {
    Query q;
    q.add(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
}

// Gives the first column of the first row, or an invalid QVariant when there is no row, which then
// reads as 0 or as an empty string.
QVariant scalar(const QString& sql) {
    Query q;
    q.add(sql);
    q.open();
    return q.eof() ? QVariant() : q.value(0);
}

} // namespace

class RotinasBanco : public DbTest {};

TEST_P(RotinasBanco, CompanyNameLogoAndUser) {
    // Sides of different length, so that a swapped width and height would show in the size check.
    QImage logo(4, 3, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    logo.save(&buffer, "PNG");
    exec(QStringLiteral("INSERT INTO ZENTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) "
                        "VALUES (41, :nome, :logo)"),
         {{QStringLiteral("nome"), QStringLiteral("Frigorífico Exemplo Ltda")},
          {QStringLiteral("logo"), png}});
    exec(QStringLiteral("INSERT INTO ZENTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                        "VALUES (42, 'Sem Logo')"));

    // The name comes back in capitals, the accented letter included; a company without a row gives
    // an empty string, not an error.
    EXPECT_EQ(RetornaNomeEmpresa(41), QStringLiteral("FRIGORÍFICO EXEMPLO LTDA"));
    EXPECT_EQ(RetornaNomeEmpresa(999), QString());

    // The company is state of the database session: the package sets it, and RetornaEmpresa and
    // RetornaLogotipoEmpresa take no argument but follow it. Company 41 has a logo; 42 has none
    // and must give a null image.
    exec(QStringLiteral("BEGIN ZENTA.PKG_ZENTA.SET_EMPRESA(:e); END;"), {{"e", 41.0}});
    EXPECT_EQ(RetornaEmpresa().toInt(), 41);
    EXPECT_EQ(RetornaLogotipoEmpresa().size(), QSize(4, 3));
    exec(QStringLiteral("BEGIN ZENTA.PKG_ZENTA.SET_EMPRESA(:e); END;"), {{"e", 42.0}});
    EXPECT_TRUE(RetornaLogotipoEmpresa().isNull());

    EXPECT_FALSE(RetornaUsuario().isEmpty());
    EXPECT_EQ(RetornaUsuario(), RetornaUsuario().toUpper());
    // Five seconds leave room for the two clocks to differ and for the query itself.
    EXPECT_LE(std::abs(DataHoraServidor().secsTo(QDateTime::currentDateTime())), 5);
}

TEST_P(RotinasBanco, AllCompaniesNeedNoDatabase) {
    db::ConnectionRegistry::reset(); // any statement would now fail
    EXPECT_EQ(RetornaNomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(RetornaNomeEmpresa(-3), QStringLiteral("<Todas>"));
}

TEST_P(RotinasBanco, ValueOfFieldAndConfiguration) {
    exec(QStringLiteral("INSERT INTO ZENTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                        "VALUES (5, 'Cinco')"));
    const QString tabela = QStringLiteral("ZENTA_FIS.EMPRESA");
    const QString campo = QStringLiteral("RAZAO_SOCIAL");
    const QString chave = QStringLiteral("CODIGO_EMPRESA");
    EXPECT_EQ(RetornaValorCampo(tabela, campo, chave, {}, 5).toString(), "Cinco");
    EXPECT_TRUE(RetornaValorCampo(tabela, campo, chave, {}, 6).isNull());
    // A null key (a parameter left empty) finds no row, on a numeric key too.
    EXPECT_TRUE(RetornaValorCampo(tabela, campo, chave, {}, QVariant()).isNull());
    // A null that still carries a numeric type must behave like the untyped one above.
    EXPECT_TRUE(RetornaValorCampo(tabela, campo, chave, {}, QVariant(QMetaType::fromType<double>()))
                    .isNull());
    // The extra condition narrows the search by key: 'Cinco' fits 'C%' and is found, while the
    // condition below rejects the very row that key 5 matches.
    EXPECT_EQ(RetornaValorCampo(tabela, campo, chave, QStringLiteral("RAZAO_SOCIAL LIKE 'C%'"), 5)
                  .toString(),
              "Cinco");
    EXPECT_TRUE(
        RetornaValorCampo(tabela, campo, chave, QStringLiteral("RAZAO_SOCIAL = 'X'"), 5).isNull());

    exec(QStringLiteral("UPDATE ZENTA.CONFIG_ZENTA SET UTILIZA_RENDIMENTO = 1"));
    EXPECT_EQ(RetornaConfiguracao(QStringLiteral("UTILIZA_RENDIMENTO")).toInt(), 1);
}

TEST_P(RotinasBanco, ClausulaInPicksTheColumnByType) {
    // Starts from no rows under key 9, since the count further down expects exactly the six
    // inserted here.
    ExcluiClausulaIn(9);
    InsereClausulaIn(9, 12);
    InsereClausulaIn(9, 2.5);
    InsereClausulaIn(9, QStringLiteral("abc"));
    InsereClausulaIn(9, QByteArray("xyz"));
    InsereClausulaIn(9, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    InsereClausulaIn(9, QDate(2026, 5, 6));

    // Whole numbers are accepted as int only: bool, 64-bit and unsigned values are refused, and so
    // is a null, even one typed as int.
    const QVariant invalid[] = {QVariant(),
                                QVariant(true),
                                QVariant(qlonglong(1)),
                                QVariant(QMetaType::fromType<int>()),
                                QVariant(uint(3)),
                                QVariant(QStringList{"a"})};
    for (const QVariant& v : invalid) {
        // A try block rather than EXPECT_THROW, as the message is checked too and a value wrongly
        // accepted is reported by its type.
        try {
            InsereClausulaIn(9, v);
            ADD_FAILURE() << "accepted " << v.typeName();
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Tipo de dado inválido!"));
        }
    }

    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZENTA.CLAUSULA_IN WHERE CHAVE = 9").toInt(), 6);
    // 12 + 2.5: the int and the double both went to NUMERO.
    EXPECT_EQ(scalar("SELECT SUM(NUMERO) FROM ZENTA.CLAUSULA_IN WHERE CHAVE = 9").toDouble(), 14.5);
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM ZENTA.CLAUSULA_IN WHERE CARACTER IN ('abc', 'xyz')").toInt(),
        2);
    // The plain QDate is the later of the two dates and is stored as midnight of its day.
    EXPECT_EQ(scalar("SELECT MAX(DATA) FROM ZENTA.CLAUSULA_IN").toDateTime(),
              QDateTime(QDate(2026, 5, 6), QTime(0, 0)));

    ExcluiClausulaIn(9);
    // Counts without a key, so a row left under any other key would show as well.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZENTA.CLAUSULA_IN").toInt(), 0);
}

TEST_P(RotinasBanco, SequencesAreTrimmedAndUnknownOnesNamed) {
    schema::createSequence(database(), QStringLiteral("zenta.sq_teste"), 5);
    // Only the step between two calls is checked, not the starting value. Blanks around the name
    // and its letter case make no difference.
    const double first = ProximoSequencial(QStringLiteral("  zenta.sq_teste  "));
    EXPECT_EQ(ProximoSequencial(QStringLiteral("ZENTA.SQ_TESTE")), first + 1);

    // The second name goes on with more SQL after an existing sequence; the whole text must be
    // treated as one unknown name and reported as such.
    const QString names[] = {QStringLiteral(" zenta.nao_existe "),
                             QStringLiteral("zenta.sq_teste FROM DUAL; DELETE ZENTA.CLAUSULA_IN")};
    for (const QString& name : names) {
        try {
            ProximoSequencial(name);
            ADD_FAILURE() << "no error for " << name.toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Sequence ") + name.trimmed() +
                                       QStringLiteral(" não existe!"));
        }
    }
}

TEST_P(RotinasBanco, SessionParametersAreReadOnceAndDeleted) {
    // Inserted against the order of n_value, so the result proves the sorting: USER NAME has 1 and
    // comes before LANGUAGE with 2. The "*BDE*" prefix is dropped from the names.
    exec(QStringLiteral("INSERT INTO zenta.zenta_session (name, c_value, n_value) VALUES "
                        "('*BDE*LANGUAGE', '3', 2)"));
    exec(QStringLiteral("INSERT INTO zenta.zenta_session (name, c_value, n_value) VALUES "
                        "('*BDE*USER NAME', 'MARIA', 1)"));
    exec(QStringLiteral("INSERT INTO zenta.zenta_session (name, c_value, n_value) VALUES "
                        "('OUTRO', 'x', 3)"));
    EXPECT_EQ(RetornaParametrosSessao(), QStringLiteral("USER NAME=MARIA\nLANGUAGE=3\n"));
    // The row named OUTRO lacks the prefix, so it is neither returned nor deleted; the second call
    // finds nothing left to read.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zenta.zenta_session").toInt(), 1);
    EXPECT_EQ(RetornaParametrosSessao(), QString());
}

TEST_P(RotinasBanco, LayoutUseIsStamped) {
    exec(QStringLiteral(
        "INSERT INTO ZENTA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO) VALUES (77, 'Caixa')"));
    SetarDataUtilizacaoLayout(QStringLiteral("data_base"), 77);
    const QDateTime usado =
        scalar("SELECT DATA_UTILIZACAO FROM ZENTA_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = 77")
            .toDateTime();
    EXPECT_LE(std::abs(usado.secsTo(QDateTime::currentDateTime())), 5);
}

ZENTA_ON_BOTH_ENGINES(RotinasBanco);

TEST(RetornaNomeEstacao, ClientNameOrComputerName) {
    const QString computador = QSysInfo::machineHostName().left(15).toUpper();
    // Of these names only "posto07" is taken, in capitals; the others fall back to the computer's
    // name, cut to 15 characters. The bytes C3 BF are one non-ASCII letter in UTF-8.
    const std::pair<const char*, QString> cases[] = {
        {"Console", computador},
        {"MS Sans Serif", computador},
        {"abc", computador},
        {"   ", computador},
        {"caixa?01", computador},
        {"caixa\xc3\xbf", computador},
        {"posto07", QStringLiteral("POSTO07")},
    };
    for (const auto& [cliente, esperado] : cases) {
        qputenv("ClientName", cliente);
        EXPECT_EQ(RetornaNomeEstacao(), esperado) << cliente;
    }
    qunsetenv("ClientName");
    EXPECT_EQ(RetornaNomeEstacao(), computador);
}

TEST(HexParaTexto, DecodesUtf16LittleEndianPairs) {
    // Four digits make one character, low byte first: "4100" is 0x0041, "A". An incomplete group
    // is dropped, so "410042" gives just "A" and "410" nothing. After a bad digit the remaining
    // characters are zero but still counted: in "4100zz004300" even the 4300, a "C" by itself,
    // becomes a null character.
    const std::pair<const char*, QString> cases[] = {
        {"410042", QStringLiteral("A")},
        {"4100", QStringLiteral("A")},
        {"41004200", QStringLiteral("AB")},
        {"e900", QStringLiteral("é")},
        {"410", QString()},
        {"", QString()},
        {"4100zz004300", QStringLiteral("A") + QChar(0) + QChar(0)},
    };
    for (const auto& [hex, esperado] : cases)
        EXPECT_EQ(HexParaTexto(QByteArray(hex)), esperado) << hex;
}
