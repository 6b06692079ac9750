/*
 * Checks how a production day is cut into shifts, how the shift setting is read, and how the
 * records of a shift become its figures and its PDF report. Turnos supplies the boundaries, a
 * FiltroTurno carries a line with a start and an end to leDadosTurno, and the DadosTurno that
 * comes back is compared directly or handed to relatorioTurno. DadosTurnoTest inserts its night by
 * hand, so its expected counts can be added up from SetUp; NoiteDaEstacao and QuedaNoTurno count
 * what the station wrote. Some tests change process-wide state (ZENTA_SETTINGS, TZ, Qt's message
 * handler) and put it back before the next one runs.
 */
#include "station/turno/DadosTurno.h"
#include "DbFixture.h"
#include "DiaDaEstacao.h"
#include "EstacaoServidorProprio.h"
#include "station/caixa/TextosErro.h"
#include "station/turno/RelatorioTurno.h"
#include "station/turno/Turnos.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <ctime>
#include <gtest/gtest.h>
#include <ostream>

namespace zenta {
namespace {

// ---- shift boundaries

struct CasoTurnos {
    // Becomes part of the test's name through the lambda of the instantiation, so it must be
    // unique in its suite and hold no spaces or punctuation.
    const char* nome;
    const char* inicioDia;
    const char* turnos;
    QStringList esperados; // "start-end" as "dd HH:mm-dd HH:mm", day 10 being the production day
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name; without
// it a failure would show the struct's raw bytes.
void PrintTo(const CasoTurnos& c, std::ostream* os) {
    *os << c.nome;
}

class TurnosTest : public ::testing::TestWithParam<CasoTurnos> {};

// A start earlier than the day's own start belongs to the next calendar day. With the day starting
// at 23:00, the 23:00 shift begins on the 10th, while 07:00 and 15:00 fall on the 11th. With the
// day starting at 00:00, the 22:00 shift begins on the 10th and keeps that day although it ends on
// the 11th at 06:00.
TEST_P(TurnosTest, CutTheProductionDayWithoutGapsAndKeepTheNightShiftOnItsStartDay) {
    const CasoTurnos& c = GetParam();
    const QDate dia(2026, 3, 10);
    const QList<Turno> turnos =
        Turnos::doDia(dia, Turnos::horaInicioDia(QString::fromLatin1(c.inicioDia)),
                      Turnos::leInicios(QString::fromLatin1(c.turnos)));
    QStringList obtidos;
    for (const Turno& t : turnos)
        obtidos << t.inicio.toString(QStringLiteral("dd HH:mm")) + QLatin1Char('-') +
                       t.fim.toString(QStringLiteral("dd HH:mm"));
    EXPECT_EQ(obtidos, c.esperados);
    // The whole day must agree with the shifts, not with the configured day start: with a day
    // start of 00:00 and the one shift 07:30, it runs from 07:30 to 07:30.
    const Turno dia0 =
        Turnos::diaInteiro(dia, Turnos::horaInicioDia(QString::fromLatin1(c.inicioDia)),
                           Turnos::leInicios(QString::fromLatin1(c.turnos)));
    EXPECT_EQ(dia0.inicio, turnos.first().inicio);
    EXPECT_EQ(dia0.fim, turnos.last().fim);
    // secsTo counts elapsed seconds, so 24 hours holds in a local zone whose clock does not change
    // on 10 or 11 March 2026. Days with a change have their own suite below.
    EXPECT_EQ(dia0.inicio.secsTo(dia0.fim), 24 * 3600);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TurnosTest,
    ::testing::Values(
        CasoTurnos{"ThreeShiftsFromMidnight",
                   "00:00",
                   "06:00,14:00,22:00",
                   {"10 06:00-10 14:00", "10 14:00-10 22:00", "10 22:00-11 06:00"}},
        CasoTurnos{"StartsInAnyOrder",
                   "06:00",
                   "22:00, 06:00,14:00",
                   {"10 06:00-10 14:00", "10 14:00-10 22:00", "10 22:00-11 06:00"}},
        CasoTurnos{"NoShiftsIsTheCompanyDay", "05:00", "", {"10 05:00-11 05:00"}},
        CasoTurnos{"EmptyDayStartIsMidnight", "", "", {"10 00:00-11 00:00"}},
        CasoTurnos{"JunkPartsAreLeftOut", "00:00", "turno,07:30,25:00", {"10 07:30-11 07:30"}},
        CasoTurnos{"DayStartingLateInTheEvening",
                   "23:00",
                   "07:00,15:00,23:00",
                   {"10 23:00-11 07:00", "11 07:00-11 15:00", "11 15:00-11 23:00"}}),
    [](const ::testing::TestParamInfo<CasoTurnos>& caso) { return std::string(caso.param.nome); });

// ---- the setting as plant IT writes it

struct CasoConfiguracao {
    const char* nome;
    const char* linha; // the line under [turnos]; null: no line
    QList<QTime> esperados;
    bool avisa; // a line in the log names the setting
};
void PrintTo(const CasoConfiguracao& c, std::ostream* os) {
    *os << c.nome;
}

class ConfiguracaoTurnos : public ::testing::TestWithParam<CasoConfiguracao> {
protected:
    void SetUp() override {
        // Read before the variable is overwritten, so that TearDown can restore it.
        m_anterior = qgetenv("ZENTA_SETTINGS");
        qputenv("ZENTA_SETTINGS", m_dir.filePath(QStringLiteral("zenta.ini")).toLocal8Bit());
    }
    void TearDown() override {
        // An unset variable reads as a null byte array and one set to nothing as an empty but
        // non-null one. Testing isNull keeps the two apart, so the environment goes back to
        // exactly what it was.
        if (m_anterior.isNull())
            qunsetenv("ZENTA_SETTINGS");
        else
            qputenv("ZENTA_SETTINGS", m_anterior);
    }
    // Writes the whole settings file anew: the section header, then the line if there is one. The
    // file is closed, and so complete on disk, when ini goes out of scope. The ASSERT leaves this
    // helper alone; the calling test would still run on.
    void escreve(const char* linha) {
        QFile ini(m_dir.filePath(QStringLiteral("zenta.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[turnos]\n");
        if (linha)
            ini.write(QByteArray(linha) + '\n');
    }

private:
    // Holds the settings file of one test and is deleted with the fixture, so no case sees the
    // line of another.
    QTemporaryDir m_dir;
    QByteArray m_anterior;
};

// Global because a Qt message handler is a plain function pointer and cannot carry a capture.
QStringList g_avisos;
// Keeps messages of all severities, so an unrelated message logged while the setting is read would
// fail the case too.
void guardaAviso(QtMsgType, const QMessageLogContext&, const QString& texto) {
    g_avisos.append(texto);
}

TEST_P(ConfiguracaoTurnos, AreReadInEveryIniFormSortedOnceAndJunkIsLoggedOnce) {
    const CasoConfiguracao& c = GetParam();
    escreve(c.linha);
    g_avisos.clear();
    // The previous handler comes back as the return value and is put back before the checks. No
    // ASSERT may stand in between: it would return early and leave guardaAviso installed for the
    // tests that follow.
    const QtMessageHandler antes = qInstallMessageHandler(guardaAviso);
    const QList<QTime> lidos = Turnos::configurados();
    Turnos::configurados(); // the panel reads it every minute: the log line comes once
    qInstallMessageHandler(antes);
    EXPECT_EQ(lidos, c.esperados);
    if (c.avisa) {
        // One line covers the whole setting, not one per bad entry: the Malformed case has two
        // (25:00 and turno) and is read twice, yet a single message is expected.
        ASSERT_EQ(g_avisos.size(), 1) << g_avisos.join('\n').toStdString();
        EXPECT_TRUE(g_avisos[0].contains(QStringLiteral("turnos/inicio")));
    } else {
        EXPECT_TRUE(g_avisos.isEmpty()) << g_avisos.join('\n').toStdString();
    }
}

// Sorted and free of repeats, as configurados() must return the setting. The clock-change tests
// use it as their shift plan too.
const QList<QTime> kTresTurnos{QTime(6, 0), QTime(14, 0), QTime(22, 0)};

// Disorder and repeats are accepted in silence; entries that are no time of day are what raises
// the warning. In Duplicated, 6:00 is the same time as 06:00 and the second 14:00 drops out, which
// leaves three. Malformed keeps its two good entries rather than losing the whole setting, and an
// absent line gives an empty list without a warning.
INSTANTIATE_TEST_SUITE_P(
    Formas, ConfiguracaoTurnos,
    ::testing::Values(
        CasoConfiguracao{"Quoted", "inicio=\"06:00,14:00,22:00\"", kTresTurnos, false},
        CasoConfiguracao{"UnquotedAsTheReadmeShowsIt", "inicio=06:00,14:00,22:00", kTresTurnos,
                         false},
        CasoConfiguracao{"Spaced", "inicio = 06:00, 14:00, 22:00", kTresTurnos, false},
        CasoConfiguracao{"Unsorted", "inicio=22:00,06:00,14:00", kTresTurnos, false},
        CasoConfiguracao{"Duplicated", "inicio=06:00,14:00,6:00,22:00,14:00", kTresTurnos, false},
        CasoConfiguracao{
            "Malformed", "inicio=06:00,25:00,turno,14:00", {QTime(6, 0), QTime(14, 0)}, true},
        CasoConfiguracao{"OneEntry", "inicio=06:00", {QTime(6, 0)}, false},
        CasoConfiguracao{"NotSet", nullptr, {}, false}),
    [](const ::testing::TestParamInfo<CasoConfiguracao>& caso) {
        return std::string(caso.param.nome);
    });

// ---- days on which the clock changes

// The process's time zone while it lives.
class FusoHorario {
public:
    // tzset makes the C library take up the new TZ; changing the variable alone could leave local
    // times computed with the zone it had already loaded.
    explicit FusoHorario(const char* zona) : m_anterior(qgetenv("TZ")) {
        qputenv("TZ", zona);
        tzset();
    }
    // Runs on an early return from a failed ASSERT as well, so one failing test does not leave its
    // zone to the next. As with the settings variable, null means TZ was not set before.
    ~FusoHorario() {
        if (m_anterior.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_anterior);
        tzset();
    }
    // A copy would restore the zone a second time, possibly while the first object still needs its
    // own.
    FusoHorario(const FusoHorario&) = delete;
    FusoHorario& operator=(const FusoHorario&) = delete;

private:
    QByteArray m_anterior;
};

struct CasoHorarioVerao {
    const char* nome;
    QDate dia; // the production day
    const char* inicioDia;
    QStringList esperados; // as in CasoTurnos, "dd HH:mm-dd HH:mm"
    // Checked apart from the labels, because wall-clock labels look the same on a day of 23, 24 or
    // 25 hours.
    int horasDoDia;        // elapsed hours of the whole day
};
void PrintTo(const CasoHorarioVerao& c, std::ostream* os) {
    *os << c.nome;
}

class TurnosHorarioVerao : public ::testing::TestWithParam<CasoHorarioVerao> {};

// The whole day runs from the first shift's start to the same hour on the next date, which decides
// the day an odd hour belongs to. The clock jumps at 02:00 on 29 March, before the 06:00 shift, so
// the missing hour falls in the night shift of 28 March: that day has 23 hours and the 29th has
// 24. In autumn the repeated hour likewise goes to 24 October, which has 25.
TEST_P(TurnosHorarioVerao, StartAtTheHoursTheSettingSaysAndTheDayHasItsRealLength) {
    const CasoHorarioVerao& c = GetParam();
    // Declared before the first QDateTime is made, since local date-times are worked out in the
    // zone the process has at that moment, and alive until the last check is done.
    const FusoHorario berlim("Europe/Berlin");
    const QTime inicioDia = Turnos::horaInicioDia(QString::fromLatin1(c.inicioDia));
    const QList<Turno> turnos = Turnos::doDia(c.dia, inicioDia, kTresTurnos);
    QStringList obtidos;
    for (const Turno& t : turnos)
        obtidos << t.inicio.toString(QStringLiteral("dd HH:mm")) + QLatin1Char('-') +
                       t.fim.toString(QStringLiteral("dd HH:mm"));
    EXPECT_EQ(obtidos, c.esperados);
    const Turno dia = Turnos::diaInteiro(c.dia, inicioDia, kTresTurnos);
    EXPECT_EQ(dia.inicio.secsTo(dia.fim), c.horasDoDia * 3600);
}

INSTANTIATE_TEST_SUITE_P(
    Berlim, TurnosHorarioVerao,
    ::testing::Values(
        // 29 March 2026: 02:00 becomes 03:00.
        CasoHorarioVerao{"SpringDayFromMidnight",
                         QDate(2026, 3, 29),
                         "00:00",
                         {"29 06:00-29 14:00", "29 14:00-29 22:00", "29 22:00-30 06:00"},
                         24},
        CasoHorarioVerao{"SpringNightShiftIsAnHourShort",
                         QDate(2026, 3, 28),
                         "05:00",
                         {"28 06:00-28 14:00", "28 14:00-28 22:00", "28 22:00-29 06:00"},
                         23},
        // 25 October 2026: 03:00 becomes 02:00 again.
        CasoHorarioVerao{"AutumnNightShiftIsAnHourLong",
                         QDate(2026, 10, 24),
                         "05:00",
                         {"24 06:00-24 14:00", "24 14:00-24 22:00", "24 22:00-25 06:00"},
                         25}),
    [](const ::testing::TestParamInfo<CasoHorarioVerao>& caso) {
        return std::string(caso.param.nome);
    });

// ---- the figures of a fixture day

class DadosTurnoTest : public test::DbTest {
protected:
    void SetUp() override {
        test::DbTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        test::executa(QStringLiteral(
            "insert into zenta_ven.produto (sequencial_produto, codigo_produto, descricao) "
            "values (1, 101, 'Picanha')"));
        test::executa(QStringLiteral(
            "insert into zenta_ven.produto (sequencial_produto, codigo_produto, descricao) "
            "values (2, 102, 'Costela')"));
        // Picanha gets limits of 9 to 11 kg through item 501. Costela has no item, which is how
        // the tests reach a product without limits.
        test::executa(QStringLiteral(
            "insert into zenta_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
            "sequencial_produto, limite_minimo_peso, limite_maximo_peso) "
            "values (501, 900, 1, 9, 11)"));
        // The night shift of 10 March (22:00 to 06:00) on line 7, and its neighbours.
        caixa(1, "2026-03-10 22:10:00", 1, 9.5, {}, 501, 1);
        // This is the one box whose etiqueta_impressa is 2 instead of 1, and the night's expected
        // count of unprinted labels is 1. The box itself still counts as registered at 22:00.
        caixa(2, "2026-03-10 22:40:00", 1, 10.25, {}, 501, 2);
        registro(7, "2026-03-10 23:05:00", "ERROR_0008: Peso abaixo do permitido");
        registro(7, "2026-03-10 23:50:00", "ERROR_0008: Peso abaixo do permitido");
        // A standard-weight box: 5.0 kg is the nominal weight and 5.2 kg the weight on the scale,
        // so 0.2 kg is given away. Box 4 below does the same with 4.9 and 5.0.
        caixa(3, "2026-03-11 00:30:00", 2, 5.0, 5.2, {}, 1);
        // Box 3's failed label: the label's record and the cycle's.
        registro(7, "2026-03-11 01:15:00", "ERROR_9992: Erro na impressão da etiqueta testeira", 3);
        registro(7, "2026-03-11 01:15:00", "ERROR_9992: Erro na impressão da etiqueta testeira", 3);
        registro(7, "2026-03-11 02:00:00", "ERROR_0020: Caixa selecionada para amostra.");
        // A record the line did not write, and the operator's reprint of box 1.
        test::executa(
            QStringLiteral(
                "insert into zenta_pcp.producao_automatica (id_producao_automatica, "
                "id_linha_producao, data_criacao, mensagem_erro, origem_automatica) values (90, 7, "
                ":quando, 'Gerado Lote Entrada (Saída de Produção)', 0)"),
            {{QStringLiteral("quando"), QDateTime(QDate(2026, 3, 11), QTime(2, 30))}});
        // Carries the id of box 1, so a count of records with a box id, rather than of
        // registrations, would take box 1 twice.
        registro(7, "2026-03-11 04:30:00", "Etiqueta reimpressa", 1);
        // Has no ERROR_ code in its text. It is reported under the code BANCO and counts both as a
        // refusal and as a database outage.
        registro(7, "2026-03-11 03:00:00",
                 "A conexão com o banco de dados caiu durante uma gravação: x");
        // The last second of the shift is still inside it, while the record one second later, at
        // exactly 06:00:00, is not: a shift includes its start and excludes its end.
        caixa(4, "2026-03-11 05:59:59", 2, 4.9, 5.0, {}, 1);
        registro(7, "2026-03-11 06:00:00", "ERROR_0005: Caixa já utilizada"); // next day's
        registro(7, "2026-03-10 21:59:59", "ERROR_0004: Caixa não existe");   // second shift's
        registro(8, "2026-03-10 23:00:00", "ERROR_0003: Peso fora do range"); // another line
        registro({}, "2026-03-11 04:00:00", "ERROR_0006: Código sem ordem de produção");
    }

    // Inserts one production record with the next id. A default QVariant for the line, the box or
    // the print state becomes a null that still has its int type, as an invalid QVariant would
    // give the driver no type to bind. The time must be written as yyyy-MM-dd HH:mm:ss, for any
    // other form parses to an invalid date-time; it is taken as local time. The message is read as
    // UTF-8 because the texts have accents.
    void registro(const QVariant& linha, const char* quando, const char* mensagem,
                  const QVariant& loteEntrada = {}, const QVariant& etiquetaImpressa = {}) {
        test::executa(
            QStringLiteral("insert into zenta_pcp.producao_automatica (id_producao_automatica, "
                           "id_linha_producao, id_lote_entrada, data_criacao, mensagem_erro, "
                           "etiqueta_impressa) values (:id, :linha, :le, :quando, :mensagem, "
                           ":impressa)"),
            {{QStringLiteral("id"), ++m_id},
             {QStringLiteral("linha"),
              linha.isNull() ? QVariant(QMetaType::fromType<int>()) : linha},
             {QStringLiteral("le"),
              loteEntrada.isNull() ? QVariant(QMetaType::fromType<int>()) : loteEntrada},
             {QStringLiteral("quando"),
              QDateTime::fromString(QString::fromLatin1(quando),
                                    QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
             {QStringLiteral("mensagem"), QString::fromUtf8(mensagem)},
             {QStringLiteral("impressa"), etiquetaImpressa.isNull()
                                              ? QVariant(QMetaType::fromType<int>())
                                              : etiquetaImpressa}});
    }

    void caixa(int id, const char* quando, int produto, double peso, const QVariant& pesoPadrao,
               const QVariant& item, int impressa) {
        test::executa(
            QStringLiteral("insert into zenta_pcp.lote_entrada (id_lote_entrada, "
                           "sequencial_produto, peso, peso_padrao_real, id_item_tabela_pcp) "
                           "values (:id, :produto, :peso, :padrao, :item)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("produto"), produto},
             {QStringLiteral("peso"), peso},
             {QStringLiteral("padrao"),
              pesoPadrao.isNull() ? QVariant(QMetaType::fromType<double>()) : pesoPadrao},
             {QStringLiteral("item"),
              item.isNull() ? QVariant(QMetaType::fromType<int>()) : item}});
        registro(7, quando, "Gerado Lote Entrada", id, impressa);
    }

    // The last of the three shifts of 10 March, from 22:00 to 06:00 on the 11th. A line of 0 asks
    // for all lines.
    static FiltroTurno noturno(int linha) {
        const Turno t = Turnos::doDia(QDate(2026, 3, 10), QTime(0, 0),
                                      Turnos::leInicios(QStringLiteral("06:00,14:00,22:00")))
                            .last();
        return FiltroTurno{linha, t.inicio, t.fim};
    }

    // Last id handed out by registro. GoogleTest builds a new fixture for each test, so it starts
    // at 0 again, and it must stay below 90, the id SetUp writes by hand.
    int m_id = 0;
};

TEST_P(DadosTurnoTest, NightShiftOfOneLineEqualsTheHandCount) {
    const DadosTurno d = leDadosTurno(noturno(7));

    // Boxes per hour, 22:00 to 05:00; a failed label, a sample, a reprint and a record the
    // line did not write are no refusals.
    ASSERT_EQ(d.horas.size(), 8);
    // Index h is the hour 22:00 plus h. Boxes at 22:10 and 22:40 give index 0 its 2, the one at
    // 00:30 goes to index 2 and the one at 05:59:59 to index 7.
    const int registradas[] = {2, 0, 1, 0, 0, 0, 0, 1};
    // The two ERROR_0008 records of 23:05 and 23:50 are at index 1 and the lost connection of
    // 03:00 at index 5, which makes the 3 refusals below.
    const int recusadas[] = {0, 2, 0, 0, 0, 1, 0, 0};
    for (int h = 0; h < 8; ++h) {
        EXPECT_EQ(d.horas[h].hora, QDateTime(QDate(2026, 3, 10), QTime(22, 0)).addSecs(h * 3600));
        EXPECT_EQ(d.horas[h].registradas, registradas[h]) << "hour " << h;
        EXPECT_EQ(d.horas[h].recusadas, recusadas[h]) << "hour " << h;
    }
    EXPECT_EQ(d.registradas, 4);
    EXPECT_EQ(d.recusadas, 3);

    // Refusals by code, most frequent first, ties by code.
    ASSERT_EQ(d.recusas.size(), 2);
    EXPECT_EQ(d.recusas[0].codigo, QStringLiteral("ERROR_0008"));
    EXPECT_EQ(d.recusas[0].quantidade, 2);
    // A share in percent of all refusals of the shift: 2 of 3 is 66.7.
    EXPECT_DOUBLE_EQ(d.recusas[0].parcela, 200.0 / 3);
    EXPECT_EQ(d.recusas[1].codigo, QStringLiteral("BANCO"));

    EXPECT_EQ(d.amostras, 1);
    EXPECT_EQ(d.etiquetasFalhas, 1); // one box, two records
    EXPECT_EQ(d.reimpressoes, 1);
    EXPECT_EQ(d.etiquetasNaoImpressas, 1);
    EXPECT_EQ(d.quedasBanco, 1);

    ASSERT_EQ(d.produtos.size(), 2);
    const ProdutoTurno& picanha = d.produtos[0];
    EXPECT_EQ(picanha.codigo, QStringLiteral("101"));
    EXPECT_EQ(picanha.caixas, 2);
    EXPECT_NEAR(picanha.pesoKg, 19.75, 1e-9);
    EXPECT_NEAR(picanha.pesoMinimo, 9.5, 1e-9);
    EXPECT_NEAR(picanha.pesoMaximo, 10.25, 1e-9);
    // The limits are optional values, so the test has to stop here rather than read an empty one
    // below.
    ASSERT_TRUE(picanha.limiteMinimo && picanha.limiteMaximo);
    EXPECT_NEAR(*picanha.limiteMinimo, 9, 1e-9);
    EXPECT_NEAR(*picanha.limiteMaximo, 11, 1e-9);
    // Ten bins of 0.2 kg from 9 to 11: 9.50 in the third, 10.25 in the seventh.
    ASSERT_EQ(picanha.histograma.size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(picanha.histograma[i].caixas, i == 2 || i == 6 ? 1 : 0) << "bin " << i;
    EXPECT_NEAR(picanha.histograma[2].de, 9.4, 1e-9);
    EXPECT_EQ(picanha.caixasPadrao, 0);
    EXPECT_EQ(picanha.doacaoKg, 0);

    // Standard weight: (5.2 - 5.0) + (5.0 - 4.9) = 0.3 kg over 9.9 kg.
    const ProdutoTurno& costela = d.produtos[1];
    EXPECT_EQ(costela.caixas, 2);
    // The nominal weights, 5.0 + 4.9. With the weights from the scale it would be 10.2.
    EXPECT_NEAR(costela.pesoKg, 9.9, 1e-9);
    EXPECT_EQ(costela.caixasPadrao, 2);
    EXPECT_NEAR(costela.doacaoKg, 0.3, 1e-9);
    EXPECT_NEAR(costela.doacaoMediaKg(), 0.15, 1e-9);
    // Given away in relation to the nominal weight: 0.3 of 9.9 kg is about 3.03 %.
    EXPECT_NEAR(costela.doacaoPercentual(), 100 * 0.3 / 9.9, 1e-9);
    EXPECT_FALSE(costela.limiteMinimo.has_value());
    // Without limits the bins span the boxes' own weights, here 5.0 to 5.2 kg. Box 4 lies on the
    // lower edge and box 3 on the upper one, which still belongs to the last bin.
    ASSERT_EQ(costela.histograma.size(), 10);
    EXPECT_EQ(costela.histograma.first().caixas, 1);
    EXPECT_EQ(costela.histograma.last().caixas, 1);
}

TEST_P(DadosTurnoTest, EveryLineTakesTheOtherLinesAndRecordsWithoutALine) {
    const DadosTurno d = leDadosTurno(noturno(0));
    EXPECT_EQ(d.registradas, 4);
    EXPECT_EQ(d.recusadas, 5);
    EXPECT_EQ(d.horas[1].recusadas, 3); // 23:00: two of line 7, one of line 8
    EXPECT_EQ(d.horas[6].recusadas, 1); // 04:00: the record without a line
}

// A product's figures come from its boxes' own weights, whichever 10 g step of the histogram
// they fall in, and from whichever of its boxes carry an item.
TEST_P(DadosTurnoTest, ProductFiguresComeFromTheBoxesOwnWeights) {
    test::executa(QStringLiteral(
        "insert into zenta_ven.produto (sequencial_produto, codigo_produto, descricao) "
        "values (3, 103, 'Fraldinha')"));
    test::executa(
        QStringLiteral("insert into zenta_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
                       "sequencial_produto, limite_minimo_peso, limite_maximo_peso) "
                       "values (502, 900, 3, 6.5, 7.5)"));
    // 7.004 and 7.006 kg lie in different 10 g steps, 7.00 and 7.01, so a total or a minimum taken
    // from rounded steps would miss the values checked below.
    caixa(11, "2026-03-12 22:00:00", 3, 7.004, {}, 502, 1);
    // No item on this box or the next: the product's limits have to come from the first box, and
    // the boxes without an item must still count.
    caixa(12, "2026-03-12 23:59:59", 3, 7.006, {}, {}, 1);
    caixa(13, "2026-03-13 00:00:00", 3, 7.5, 7.6, {}, 1);
    const Turno noite = Turnos::doDia(QDate(2026, 3, 12), QTime(0, 0),
                                      Turnos::leInicios(QStringLiteral("06:00,14:00,22:00")))
                            .last();
    const DadosTurno d = leDadosTurno(FiltroTurno{7, noite.inicio, noite.fim});

    EXPECT_EQ(d.horas[0].registradas, 1);
    EXPECT_EQ(d.horas[1].registradas, 1); // 23:59:59
    EXPECT_EQ(d.horas[2].registradas, 1); // midnight opens the next day's first hour
    ASSERT_EQ(d.produtos.size(), 1);
    const ProdutoTurno& p = d.produtos[0];
    EXPECT_EQ(p.codigo, QStringLiteral("103"));
    EXPECT_EQ(p.descricao, QStringLiteral("Fraldinha"));
    EXPECT_EQ(p.caixas, 3);
    // 7.004 + 7.006 + 7.5: the standard-weight box adds its nominal weight to the total, though
    // its 7.6 kg sets the maximum.
    EXPECT_NEAR(p.pesoKg, 21.51, 1e-9);
    // The standard-weight box is drawn at the 7.6 kg it weighed, not its nominal 7.5 kg.
    EXPECT_NEAR(p.pesoMinimo, 7.004, 1e-9);
    EXPECT_NEAR(p.pesoMaximo, 7.6, 1e-9);
    ASSERT_TRUE(p.limiteMinimo && p.limiteMaximo);
    EXPECT_NEAR(*p.limiteMinimo, 6.5, 1e-9);
    EXPECT_NEAR(*p.limiteMaximo, 7.5, 1e-9);
    EXPECT_EQ(p.caixasPadrao, 1);
    // Covers the standard-weight boxes alone, so the two others add nothing to it.
    EXPECT_NEAR(p.pesoPadraoKg, 7.5, 1e-9);
    EXPECT_NEAR(p.doacaoKg, 0.1, 1e-9);
    // Bins of 0.11 kg from 6.5 to 7.6: 7.00 and 7.01 in the fifth, 7.6 on the top edge in the
    // last.
    ASSERT_EQ(p.histograma.size(), 10);
    // The box of 7.6 kg is above the limit of 7.5, so the range is widened to hold it: 1.1 kg in
    // ten bins. (7.01 - 6.5) / 0.11 is about 4.6, hence index 4.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(p.histograma[i].caixas, i == 4 ? 2 : i == 9 ? 1 : 0) << "bin " << i;
}

// An order item's limit of 0 is no limit: the product's histogram spans its own boxes, not
// 0 kg to their weight.
TEST_P(DadosTurnoTest, AnItemLimitOfZeroIsNoLimit) {
    test::executa(QStringLiteral(
        "insert into zenta_ven.produto (sequencial_produto, codigo_produto, descricao) "
        "values (3, 103, 'Fraldinha')"));
    test::executa(
        QStringLiteral("insert into zenta_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
                       "sequencial_produto, limite_minimo_peso, limite_maximo_peso) "
                       "values (502, 900, 3, 0, 0)"));
    caixa(11, "2026-03-12 22:00:00", 3, 7.0, {}, 502, 1);
    caixa(12, "2026-03-12 22:10:00", 3, 8.0, {}, 502, 1);
    // The filter takes any start and end; here it is one hour rather than a configured shift.
    const DadosTurno d = leDadosTurno(FiltroTurno{7, QDateTime(QDate(2026, 3, 12), QTime(22, 0)),
                                                  QDateTime(QDate(2026, 3, 12), QTime(23, 0))});
    ASSERT_EQ(d.produtos.size(), 1);
    const ProdutoTurno& p = d.produtos[0];
    EXPECT_FALSE(p.limiteMinimo.has_value());
    EXPECT_FALSE(p.limiteMaximo.has_value());
    ASSERT_EQ(p.histograma.size(), 10);
    // Were 0 taken as the lower limit, ten bins of 0.8 kg would start at 0 and the 7.0 kg box
    // would land in the ninth, leaving the first empty.
    EXPECT_NEAR(p.histograma.first().de, 7.0, 1e-9);
    EXPECT_EQ(p.histograma.first().caixas, 1);
    EXPECT_EQ(p.histograma.last().caixas, 1);
}

// A shift that starts or ends off the hour has its first and last hours, with only its own
// part of them.
TEST_P(DadosTurnoTest, AShiftOffTheHourCountsOnlyItsPartOfTheEdgeHours) {
    // Both windows lie over the fixture's night. Box 3 at 00:30:00 is in the first, which includes
    // its starting second, and out of the second, which begins a minute later. The outage of 03:00
    // falls in the half hour the first window has of its last hour. The label that failed at 01:15
    // is in both.
    const struct {
        const char* nome;
        QTime inicio, fim; // of 11 March
        QList<int> registradas, recusadas;
        int falhas;
    } casos[] = {
        {"00:30 to 03:30", QTime(0, 30), QTime(3, 30), {1, 0, 0, 0}, {0, 0, 0, 1}, 1},
        {"00:31 to 02:00", QTime(0, 31), QTime(2, 0), {0, 0}, {0, 0}, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QDate dia(2026, 3, 11);
        const DadosTurno d =
            leDadosTurno(FiltroTurno{7, QDateTime(dia, c.inicio), QDateTime(dia, c.fim)});
        QList<int> registradas, recusadas;
        for (const CaixasHora& h : d.horas) {
            registradas << h.registradas;
            recusadas << h.recusadas;
        }
        // The hour's entry carries the full hour, 00:00, even when the shift starts at 00:30 or
        // 00:31.
        EXPECT_EQ(d.horas.first().hora, QDateTime(dia, QTime(0, 0)));
        EXPECT_EQ(registradas, c.registradas);
        EXPECT_EQ(recusadas, c.recusadas);
        EXPECT_EQ(d.etiquetasFalhas, c.falhas);
    }
}

TEST_P(DadosTurnoTest, AnEmptyShiftHasItsHoursAndNothingElse) {
    const QList<Turno> turnos = Turnos::doDia(QDate(2026, 3, 12), QTime(0, 0),
                                              Turnos::leInicios(QStringLiteral("06:00,14:00")));
    // The fixture's last record is at 06:00 on 11 March, a day before this shift. The hours come
    // from the filter, not from records, so eight of them are still there.
    const DadosTurno d = leDadosTurno(FiltroTurno{7, turnos[0].inicio, turnos[0].fim});
    EXPECT_EQ(d.horas.size(), 8);
    EXPECT_EQ(d.registradas + d.recusadas, 0);
    EXPECT_TRUE(d.recusas.isEmpty());
    EXPECT_TRUE(d.produtos.isEmpty());
}

// The autumn change day has 25 hours, the repeated one twice; a record of that hour (the
// database keeps local times without their offset) is counted once.
TEST_P(DadosTurnoTest, TheAutumnChangeDayHasTwentyFiveHoursAndCountsItsRecordsOnce) {
    // Set before the records are inserted and the day is computed, so that both use the same local
    // clock.
    const FusoHorario berlim("Europe/Berlin");
    registro(7, "2026-10-25 02:30:00", "ERROR_0008: Peso abaixo do permitido");
    registro(7, "2026-10-25 04:10:00", "ERROR_0008: Peso abaixo do permitido");
    // Runs from 06:00 on 24 October to 06:00 on the 25th: the first shift sets the start, not the
    // 05:00 passed as the day's start.
    const Turno dia = Turnos::diaInteiro(QDate(2026, 10, 24), QTime(5, 0), kTresTurnos);
    const DadosTurno d = leDadosTurno(FiltroTurno{7, dia.inicio, dia.fim});
    ASSERT_EQ(d.horas.size(), 25);
    QStringList horas;
    for (const CaixasHora& h : d.horas)
        horas << h.hora.toString(QStringLiteral("HH"));
    EXPECT_EQ(horas.count(QStringLiteral("02")), 2) << horas.join(' ').toStdString();
    // 02:30 fits both entries for 02:00; matched to each of them, the total would be 3.
    EXPECT_EQ(d.recusadas, 2);
}

// Takes the hand-counted night through the report and reads the text back with pdftotext, which
// has to be on the PATH. This shows that the figures reach the page, not how they are laid out.
TEST_P(DadosTurnoTest, ShiftReportPdfReadsBackWithTheFigures) {
    const FiltroTurno f = noturno(7);
    const DadosTurno d = leDadosTurno(f);
    // The 3 is the shift's number, expected in the text as "Turno 3".
    const Turno turno{3, f.inicio, f.fim};
    const report::RelatorioBandas r =
        relatorioTurno(d, QStringLiteral("Linha Sete"), QDate(2026, 3, 10), turno, QImage(),
                       QDateTime(QDate(2026, 3, 11), QTime(6, 5)));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("turno.pdf"));
    ASSERT_TRUE(r.gravaPdf(pdf));
    QProcess p;
    // The layout option keeps a label and its figure on one line, which the pattern for the
    // summary relies on. The final dash sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also false when the program could not be started, so an absent pdftotext fails here and not
    // in the text checks.
    ASSERT_TRUE(p.waitForFinished(30000));
    // pdftotext gives the "fi" ligature of the font as one character.
    const QString texto =
        QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0xFB01), QStringLiteral("fi"));
    // Follows the default locale, so the decimal separators expected are those of the locale the
    // test runs in.
    const QLocale local;
    for (const QString& esperado :
         {QStringLiteral("Relatório do Turno"), QStringLiteral("Linha Sete"),
          QStringLiteral("10/03/2026 22:00"), QStringLiteral("11/03/2026 06:00"),
          QStringLiteral("Turno 3"), QStringLiteral("ERROR_0008"),
          QStringLiteral("Banco inacessível"),
          QStringLiteral("2 · ") + local.toString(200.0 / 3, 'f', 1) + QStringLiteral(" %"),
          QStringLiteral("101 - Picanha"), QStringLiteral("102 - Costela"),
          local.toString(19.75, 'f', 3), local.toString(0.3, 'f', 3) + QStringLiteral(" kg"),
          local.toString(0.15, 'f', 3) + QStringLiteral(" kg"),
          local.toString(100 * 0.3 / 9.9, 'f', 2) + QStringLiteral(" %"),
          QStringLiteral("Página 1 de"), QStringLiteral("11/03/2026 06:05")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n"
                                              << texto.toStdString();
    // The summary's counts, each on its own line.
    for (const auto& [rotulo, valor] : {std::pair{"Caixas registradas", 4},
                                        {"Caixas recusadas", 3},
                                        {"Amostras separadas", 1},
                                        {"Etiquetas com falha", 1},
                                        {"Etiquetas não confirmadas", 1},
                                        {"Quedas do banco de dados", 1}}) {
        // Allows white space alone between label and number, and the closing word boundary keeps
        // an expected 4 from matching 42.
        const QRegularExpression linha(QString::fromUtf8(rotulo) + QStringLiteral("\\s+") +
                                       QString::number(valor) + QStringLiteral("\\b"));
        EXPECT_TRUE(texto.contains(linha)) << rotulo;
    }
    // The temporary directory goes away with the test. Setting this variable to a path keeps a
    // copy for a look at the page; QFile::copy does not overwrite a file that is already there.
    if (!qEnvironmentVariableIsEmpty("ZENTA_KEEP_SHIFT_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("ZENTA_KEEP_SHIFT_PDF"));
}

ZENTA_ON_BOTH_ENGINES(DadosTurnoTest);

// ---- the figures of a night the station wrote

class NoiteDaEstacao : public test::DiaDaEstacao {
protected:
    // Lets the station's own writing fill the night once the base fixture is ready; a skipped base
    // must stop here too, as there would be nothing to write to.
    void SetUp() override {
        DiaDaEstacao::SetUp();
        if (IsSkipped())
            return;
        escreveNoite();
    }
};

// Each registered box once in its hour, whatever became of its label; refusals once by their
// code; the products from the boxes' own weights.
TEST_P(NoiteDaEstacao, EveryBoxCountsOnceInItsHour) {
    const DadosTurno d = leDadosTurno(noite(kLinhaTorfresma));

    ASSERT_EQ(d.horas.size(), 8);
    QList<int> registradas;
    for (const CaixasHora& h : d.horas)
        registradas << h.registradas;
    // The four boxes are the three of product 100101 and the one of 100102 checked below.
    EXPECT_EQ(registradas, (QList<int>{2, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(d.registradas, 4);
    // 00:15 and 01:20.
    EXPECT_EQ(d.horas[2].recusadas, 1);
    EXPECT_EQ(d.horas[3].recusadas, 1);
    QStringList codigos;
    // Compares the ERROR_ codes alone, so another kind of entry would pass here; the next test
    // compares the full list.
    for (const RecusaCodigo& r : d.recusas)
        if (r.codigo.startsWith(QLatin1String("ERROR_")))
            codigos << r.codigo + QLatin1Char(' ') + QString::number(r.quantidade);
    EXPECT_EQ(codigos,
              (QStringList{QStringLiteral("ERROR_0005 1"), QStringLiteral("ERROR_0008 1")}));
    EXPECT_EQ(d.amostras, 0);
    EXPECT_EQ(d.quedasBanco, 0);
    // The box of 23:05 went out unconfirmed; the one of 23:30 printed on its reprint.
    EXPECT_EQ(d.etiquetasNaoImpressas, 1);

    ASSERT_EQ(d.produtos.size(), 2);
    const ProdutoTurno& cortes = d.produtos[0];
    EXPECT_EQ(cortes.codigo, QStringLiteral("100101"));
    EXPECT_EQ(cortes.caixas, 3); // the refused light box is no box of the product
    // Three boxes of 6.0 kg, which is why the minimum and the maximum below are equal.
    EXPECT_NEAR(cortes.pesoKg, 18.0, 1e-9);
    EXPECT_NEAR(cortes.pesoMinimo, 6.0, 1e-9);
    EXPECT_NEAR(cortes.pesoMaximo, 6.0, 1e-9);
    ASSERT_TRUE(cortes.limiteMinimo && cortes.limiteMaximo);
    EXPECT_NEAR(*cortes.limiteMinimo, 1, 1e-9);
    EXPECT_NEAR(*cortes.limiteMaximo, 50, 1e-9);
    EXPECT_EQ(cortes.caixasPadrao, 0);
    int noHistograma = 0;
    for (const FaixaPeso& f : cortes.histograma)
        noHistograma += f.caixas;
    // Checks that the histogram loses no box and counts none twice, without fixing the bin they
    // fall in.
    EXPECT_EQ(noHistograma, 3);
    const ProdutoTurno& padrao = d.produtos[1];
    EXPECT_EQ(padrao.codigo, QStringLiteral("100102"));
    EXPECT_EQ(padrao.caixas, 1);
    EXPECT_EQ(padrao.caixasPadrao, 1);
    EXPECT_NEAR(padrao.pesoKg, 10.0, 1e-9);
    // The box weighed 10.4 kg against its nominal 10.0, and the product's weight above is the
    // nominal one.
    EXPECT_NEAR(padrao.doacaoKg, 0.4, 1e-9);

    // The other lines have nothing that night: every line reads the same.
    const DadosTurno todas = leDadosTurno(noite(0));
    EXPECT_EQ(todas.registradas, d.registradas);
    EXPECT_EQ(todas.recusadas, d.recusadas);
}

// The station writes two ERROR_9992 records for the box whose label failed and a record of
// its own for each reprint: one failed label, and reprints are neither boxes nor refusals.
TEST_P(NoiteDaEstacao, AFailedLabelIsOneFailureAndAReprintNoRefusal) {
    const DadosTurno d = leDadosTurno(noite(kLinhaTorfresma));
    EXPECT_EQ(d.etiquetasFalhas, 1);
    QList<int> recusadas;
    for (const CaixasHora& h : d.horas)
        recusadas << h.recusadas;
    EXPECT_EQ(recusadas, (QList<int>{0, 0, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(d.recusadas, 2);
    QStringList recusas;
    // arg() writes the double 50.0 as plain "50". Both codes have one refusal, so their order
    // comes from the code.
    for (const RecusaCodigo& r : d.recusas)
        recusas << QStringLiteral("%1 %2 %3").arg(r.codigo).arg(r.quantidade).arg(r.parcela);
    EXPECT_EQ(recusas,
              (QStringList{QStringLiteral("ERROR_0005 1 50"), QStringLiteral("ERROR_0008 1 50")}));
    EXPECT_EQ(d.registradas, 4);
}

ZENTA_ON_BOTH_ENGINES(NoiteDaEstacao);

// A box that meets a stopped server: the station answers 500, keeps the record with the
// driver's text and writes it once the server is back. It is one box, counted once, as an
// outage. PostgreSQL only: SQLite has no server to lose.
class QuedaNoTurno : public test::EstacaoServidorProprio {
protected:
    // Sends one box and returns the conveyor's reply.
    QString envia(quint16 porta, const QString& caixa) {
        // The simulator is a process of its own and reads the box from this file, so the file must
        // stay open until the simulator has ended: QTemporaryFile deletes it when it goes out of
        // scope.
        QTemporaryFile arquivo;
        arquivo.open();
        arquivo.write(caixa.toLatin1() + '\n');
        // Pushes the line out of Qt's buffer; without it the simulator could find an empty file.
        arquivo.flush();
        auto sim = simulador(QStringLiteral("zenta-sim-torfresma"),
                             {QStringLiteral("--port"), QString::number(porta),
                              QStringLiteral("--reply-timeout"), QStringLiteral("20000"),
                              QStringLiteral("--file"), arquivo.fileName()});
        // The limit of 60 s is longer than the simulator's own 20 s wait for a reply, so a silent
        // station ends the simulator first.
        EXPECT_TRUE(espera([&] { return sim->state() == QProcess::NotRunning; }, 60000));
        for (const QString& l : QString::fromUtf8(sim->readAllStandardOutput()).split('\n'))
            if (l.startsWith(QLatin1String("< ")))
                return l.mid(2);
        // No reply gives an empty string, which fails the callers' check of the status prefix.
        return {};
    }

    // Moves the records after id `de` to 10 March 2026 at `hora`; the last id.
    static double fixaHora(double de, const QTime& hora) {
        // The station stamps records with the current time, so they have to be moved into the
        // night the test reads. The highest id is taken first and used as the upper bound, so a
        // record written between the two statements keeps its own time.
        const double ate = test::linhas(QStringLiteral("SELECT MAX(ID_PRODUCAO_AUTOMATICA) M "
                                                       "FROM ZENTA_PCP.PRODUCAO_AUTOMATICA"))
                               .value(0)
                               .value(QStringLiteral("M"))
                               .toDouble();
        // At least one record must have been added since the previous call; otherwise the update
        // would change nothing and the counts would fail further on with less to go by.
        EXPECT_GT(ate, de);
        test::executa(
            QStringLiteral("UPDATE ZENTA_PCP.PRODUCAO_AUTOMATICA SET DATA_CRIACAO = :d WHERE "
                           "ID_PRODUCAO_AUTOMATICA > :de AND ID_PRODUCAO_AUTOMATICA <= :ate"),
            {{QStringLiteral("d"), QDateTime(QDate(2026, 3, 10), hora)},
             {QStringLiteral("de"), de},
             {QStringLiteral("ate"), ate}});
        // The caller passes it as `de` next time, so that records already moved keep their hour.
        return ate;
    }
};

// Three boxes: one refused, one sent while the server is down, one refused after it is back. The
// records are moved after each step because the ids are what tells the steps apart.
TEST_P(QuedaNoTurno, ABoxDuringAnOutageCountsOnceAsAnOutage) {
    const quint16 porta = portaLivre();
    criaPlanta(porta, portaLivre());
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    // The cycle has no steps here: the station refuses every box (ERROR_9999).
    EXPECT_TRUE(envia(porta, QStringLiteral("CAIXA0001")).startsWith(QLatin1String("400: ")));
    double id = fixaHora(0, QTime(22, 10));

    ASSERT_TRUE(servidor->para(QStringLiteral("fast")));
    EXPECT_TRUE(envia(porta, QStringLiteral("CAIXA0002")).startsWith(QLatin1String("500: ")));
    ASSERT_TRUE(servidor->religa());
    // The record of the second box is written some time after the server returns. The third box
    // must wait for it, or the last record and the ids would no longer follow the order of the
    // boxes.
    ASSERT_TRUE(espera([&] { return registros().size() >= 2; }, 60000));
    const QString texto = registros().last().value(QStringLiteral("MENSAGEM_ERRO")).toString();
    id = fixaHora(id, QTime(22, 20));

    EXPECT_TRUE(envia(porta, QStringLiteral("CAIXA0003")).startsWith(QLatin1String("400: ")));
    fixaHora(id, QTime(22, 30));
    // Exactly three: the kept record was written once, not again with the next box.
    ASSERT_EQ(registros().size(), 3);

    const DadosTurno d =
        leDadosTurno(FiltroTurno{kLinhaTorfresma, QDateTime(QDate(2026, 3, 10), QTime(22, 0)),
                                 QDateTime(QDate(2026, 3, 11), QTime(6, 0))});
    EXPECT_EQ(d.quedasBanco, 1) << texto.toStdString();
    // The outage is a refusal as well: two ERROR_9999 and one BANCO.
    EXPECT_EQ(d.recusadas, 3);
    // value(0) gives an empty entry if the list has no hours, so a wrong result fails the check
    // instead of ending the program.
    EXPECT_EQ(d.horas.value(0).recusadas, 3);
    QStringList recusas;
    for (const RecusaCodigo& r : d.recusas)
        recusas << r.codigo + QLatin1Char(' ') + QString::number(r.quantidade);
    EXPECT_EQ(recusas, (QStringList{QStringLiteral("ERROR_9999 2"), QStringLiteral("BANCO 1")}))
        << texto.toStdString();
    EXPECT_EQ(d.registradas, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, QuedaNoTurno, ::testing::Values(db::Engine::PostgreSQL),
                         test::engineName);

// Four bins of 0.5 kg from 10 to 12. 10.5 is the edge between the first two and goes to the
// second; 12.0 would work out as a fifth bin, (12 - 10) / 0.5 = 4, and is held in the fourth. The
// pairs are a weight and its number of boxes.
TEST(MontaHistograma, EdgesGoToTheUpperBinAndTheTopEdgeToTheLast) {
    const QList<FaixaPeso> f =
        montaHistograma({{10.0, 1}, {10.5, 2}, {11.0, 3}, {12.0, 4}}, 10, 12, 4);
    ASSERT_EQ(f.size(), 4);
    EXPECT_EQ(f[0].caixas, 1);
    EXPECT_EQ(f[1].caixas, 2);
    EXPECT_EQ(f[2].caixas, 3);
    EXPECT_EQ(f[3].caixas, 4);
    // A range of no width, as when all boxes weigh the same, has a bin width of 0; the boxes must
    // then land in the first bin and not depend on a division by it.
    EXPECT_EQ(montaHistograma({{5.0, 7}}, 5, 5, 10).first().caixas, 7);
}

} // namespace
} // namespace zenta
