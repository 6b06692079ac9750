// The tag client library and its addresses, against the PLC simulator over loopback.

#include "PortaReservada.h"
#include "station/ThreadLeitura.h"
#include "station/plc/ClienteOPC.h"
#include "station/plc/PosseDoPronto.h"
#include "station/plc/wtclient/EnderecoPLC.h"
#include <QDeadlineTimer>
#include <QProcess>
#include <gtest/gtest.h>

using namespace zenta;
using zenta::plc::EnderecoItem;
using zenta::plc::EnderecoServidor;

namespace {

struct CasoItem {
    const char* nome;
    bool valido;
    EnderecoItem::Area area;
    int endereco;
};

void PrintTo(const CasoItem& caso, std::ostream* os) {
    *os << caso.nome;
}

class NomeDeItem : public ::testing::TestWithParam<CasoItem> {};

TEST_P(NomeDeItem, AddressesTheRegisterThePlcProgrammerMeans) {
    const CasoItem& c = GetParam();
    const auto item = EnderecoItem::parse(c.nome);
    ASSERT_EQ(item.has_value(), c.valido);
    if (item) {
        EXPECT_EQ(item->area, c.area);
        EXPECT_EQ(item->endereco, c.endereco);
    }
}

using A = EnderecoItem::Area;
INSTANTIATE_TEST_SUITE_P(
    Nomes, NomeDeItem,
    ::testing::Values(
        CasoItem{"HR100", true, A::Holding, 100}, CasoItem{"hr200[7]", true, A::Holding, 207},
        CasoItem{"CO10", true, A::Bobina, 10}, CasoItem{"DI3", true, A::EntradaDiscreta, 3},
        CasoItem{"IR65535", true, A::Entrada, 65535}, CasoItem{"HR65535[1]", false, A::Holding, 0},
        CasoItem{"HR65536", false, A::Holding, 0}, CasoItem{"HR", false, A::Holding, 0},
        CasoItem{"HR10[", false, A::Holding, 0}, CasoItem{"HR10[2]x", false, A::Holding, 0},
        CasoItem{"XX10", false, A::Holding, 0}, CasoItem{"", false, A::Holding, 0}),
    [](const ::testing::TestParamInfo<CasoItem>& caso) {
        std::string nome;
        for (const char* p = caso.param.nome; *p; ++p)
            nome += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return (nome.empty() ? std::string("vazio") : nome) + "_" + std::to_string(caso.index);
    });

TEST(NomeDoServidor, HostPortUnitAndTimeOut) {
    const auto completo = EnderecoServidor::parse("modbus-tcp://plc-1.fabrica:1502/3?timeout=250");
    ASSERT_TRUE(completo);
    EXPECT_EQ(completo->host, "plc-1.fabrica");
    EXPECT_EQ(completo->porta, 1502);
    EXPECT_EQ(completo->unidade, 3);
    EXPECT_EQ(completo->timeoutMs, 250);
    const auto curto = EnderecoServidor::parse("MODBUS-TCP://10.0.0.5");
    ASSERT_TRUE(curto);
    EXPECT_EQ(curto->porta, 502);
    EXPECT_EQ(curto->unidade, 1);
    // A longer time-out is taken as the longest the station waits.
    const auto longo = EnderecoServidor::parse("modbus-tcp://h?timeout=600000");
    ASSERT_TRUE(longo);
    EXPECT_EQ(longo->timeoutMs, EnderecoServidor::kTimeoutMaximoMs);
    for (const char* ruim :
         {"", "10.0.0.5:502", "modbus-tcp://", "modbus-tcp://h:0", "modbus-tcp://h:70000",
          "modbus-tcp://h/256", "modbus-tcp://h?x=1", "modbus-tcp://h o/1", "modbus-tcp://h:502/1 ",
          // units libmodbus refuses: reads and writes would part ways
          "modbus-tcp://h/248", "modbus-tcp://h/254"})
        EXPECT_FALSE(EnderecoServidor::parse(ruim)) << ruim;
    for (const char* bom : {"modbus-tcp://h/0", "modbus-tcp://h/247", "modbus-tcp://h/255"})
        EXPECT_TRUE(EnderecoServidor::parse(bom)) << bom;
}

// The 32 data items' texts and the box string they make, or why they make none.
struct CasoDados {
    const char* nome;
    QStringList valores;
    QString caixa;
    const char* motivo; // part of the reason; nullptr for a valid box
};

void PrintTo(const CasoDados& caso, std::ostream* os) {
    *os << caso.nome;
}

class DadosDaCaixa : public ::testing::TestWithParam<CasoDados> {};

TEST_P(DadosDaCaixa, KeepEveryPositionAndOnlyTrailingZerosArePadding) {
    const CasoDados& c = GetParam();
    const auto r = TThreadLeitura::montaCaixaAsuan(c.valores, QStringLiteral("HR100"));
    EXPECT_EQ(r.caixa, c.caixa);
    if (c.motivo)
        EXPECT_TRUE(r.motivo.contains(QString::fromUtf8(c.motivo))) << r.motivo.toStdString();
    else
        EXPECT_TRUE(r.motivo.isEmpty()) << r.motivo.toStdString();
}

const QChar kRuim(QChar::ReplacementCharacter);

INSTANTIATE_TEST_SUITE_P(
    Casos, DadosDaCaixa,
    ::testing::Values(
        CasoDados{"ShortStringZeroPadded", {"65", "66", "0", "0"}, "AB", nullptr},
        CasoDados{"EmptyTextsAtTheEnd", {"65", "66", "", ""}, "AB", nullptr},
        CasoDados{"AllZeroIsNoString", {"0", "0"}, "", nullptr},
        CasoDados{
            "ZeroInTheMiddle", {"65", "0", "66", "0"}, QString("A") + kRuim + "B", "HR100[1]"},
        CasoDados{"ZeroFirst", {"0", "65"}, QString(kRuim) + "A", "HR100[0]"},
        CasoDados{"EmptyInTheMiddle", {"65", "", "66"}, QString("A") + kRuim + "B", "HR100[1]"},
        CasoDados{"NotANumber", {"65", "A", "66"}, QString("A") + kRuim + "B", "HR100[1]: A"},
        CasoDados{"BeyondACharacter", {"70000"}, QString(kRuim), "HR100[0]: 70000"},
        // "AB" packed in one register, and a character in the high byte.
        CasoDados{
            "TwoCharactersInOneRegister", {"48", "16706"}, QString("0") + kRuim, "HR100[1]: 16706"},
        CasoDados{"CharacterInTheHighByte", {"12544"}, QString(kRuim), "HR100[0]: 12544"},
        CasoDados{"Negative", {"-1", "65"}, QString(kRuim) + "A", "HR100[0]: -1"}),
    [](const ::testing::TestParamInfo<CasoDados>& caso) { return std::string(caso.param.nome); });

// The library against a simulated PLC that hands no box: plain reads and writes.
class ClienteTags : public ::testing::Test {
protected:
    void SetUp() override { BibliotecaOPC::carrega(); }

    void TearDown() override {
        for (const auto& p : m_plcs) {
            p->kill();
            p->waitForFinished();
        }
    }

    struct Plc {
        QProcess* processo;
        quint16 porta; // where it listens; 0 if it never said
    };
    // A PLC listening on `porta` (0: any free one), once it says so.
    Plc plc(const QStringList& extra, quint16 porta = 0) {
        auto& p = m_plcs.emplace_back(std::make_unique<QProcess>());
        p->setProgram(QStringLiteral(ZENTA_SIM_DIR "/zenta-sim-plc"));
        p->setArguments(QStringList{QStringLiteral("--port"), QString::number(porta)} + extra);
        p->start();
        const QLatin1String marca("listening on ");
        quint16 ouvindo = 0;
        const QDeadlineTimer limite(10000);
        while (ouvindo == 0 && !limite.hasExpired()) {
            if (!p->canReadLine() && !p->waitForReadyRead(100) &&
                p->state() == QProcess::NotRunning)
                break;
            while (ouvindo == 0 && p->canReadLine()) {
                const QString linha = QString::fromUtf8(p->readLine()).trimmed();
                if (linha.contains(marca))
                    ouvindo = static_cast<quint16>(
                        linha.mid(linha.lastIndexOf(QLatin1Char(':')) + 1).toUInt());
            }
        }
        EXPECT_NE(ouvindo, 0) << p->readAllStandardError().toStdString();
        if (porta != 0) {
            EXPECT_EQ(ouvindo, porta);
        }
        return {p.get(), ouvindo};
    }
    static QString url(quint16 porta, const char* resto = "/1") {
        return QStringLiteral("modbus-tcp://127.0.0.1:%1").arg(porta) + QLatin1String(resto);
    }

    std::vector<std::unique_ptr<QProcess>> m_plcs;
};

TEST_F(ClienteTags, ReadsAndWritesTheRegistersItsItemsName) {
    const quint16 porta = plc({QStringLiteral("--file"), QStringLiteral("/dev/null")}).porta;
    LigacaoOPC l;
    ASSERT_TRUE(l.conecta(url(porta)));
    EXPECT_TRUE(l.adicionaItem(QStringLiteral("HR11"), 99));
    EXPECT_TRUE(l.adicionaItem(QStringLiteral("HR100[3]"), 3));
    EXPECT_FALSE(l.adicionaItem(QStringLiteral("XX1"), 4));
    EXPECT_EQ(l.listaItens(), (QStringList{"HR11", "HR100[3]"}));
    EXPECT_EQ(l.mynumselecteditems(), 3);

    EXPECT_TRUE(l.escreve(99, QStringLiteral("7")));
    EXPECT_FALSE(l.escreve(3, QStringLiteral("A"))); // not an integer: nothing is written
    QString valor;
    ASSERT_TRUE(l.le(99, valor));
    EXPECT_EQ(valor, "7");
    ASSERT_TRUE(l.le(3, valor));
    EXPECT_EQ(valor, "0");
    EXPECT_FALSE(l.le(4, valor)); // the refused item has no handle

    l.desconecta();
    EXPECT_EQ(l.myconnectionhandle(), -1);
    EXPECT_EQ(l.mynumselecteditems(), 0);
    const quint64 chamadas = BibliotecaOPC::chamadas();
    l.desconecta(); // not connected: no call
    EXPECT_FALSE(l.le(99, valor));
    EXPECT_EQ(BibliotecaOPC::chamadas(), chamadas);
}

TEST_F(ClienteTags, EveryKindOfItemIsReadAndAnExceptionAnswerIsAFailure) {
    const quint16 porta = plc({QStringLiteral("--file"), QStringLiteral("/dev/null"),
                               QStringLiteral("--delay"), QStringLiteral("50")})
                              .porta;
    LigacaoOPC l;
    ASSERT_TRUE(l.conecta(url(porta)));
    const struct {
        const char* nome;
        int slot;
    } itens[] = {{"CO5", 1}, {"DI3", 2}, {"IR7", 3}, {"HR300", 4}, {"IR500", 5}, {"CO5", 6}};
    for (const auto& i : itens)
        ASSERT_TRUE(l.adicionaItem(QString::fromLatin1(i.nome), i.slot)) << i.nome;

    EXPECT_TRUE(l.escreve(1, QStringLiteral("1")));
    EXPECT_TRUE(l.escreve(4, QStringLiteral("65535")));
    EXPECT_FALSE(l.escreve(3, QStringLiteral("1"))); // an input register is read only
    const struct {
        int slot;
        bool lido;
        const char* valor;
    } leituras[] = {{1, true, "1"},     {2, true, "0"},  {3, true, "0"},
                    {4, true, "65535"}, {5, false, "-"}, {6, true, "1"}};
    for (const auto& c : leituras) {
        QString valor = QStringLiteral("-");
        EXPECT_EQ(l.le(c.slot, valor), c.lido) << c.slot; // a slow answer is still taken
        EXPECT_EQ(valor, QLatin1String(c.valor)) << c.slot;
    }
}

// Consecutive registers come in one request, so that the PLC cannot change some of them in
// between; a Modbus exception is told apart from a lost link, which it does not drop.
TEST_F(ClienteTags, ConsecutiveItemsAreReadInOneRequestAndAnExceptionIsNamed) {
    const Plc p = plc({QStringLiteral("--file"), QStringLiteral("/dev/null"),
                       QStringLiteral("--exception"), QStringLiteral("300:2,301:3")});
    LigacaoOPC l;
    ASSERT_TRUE(l.conecta(url(p.porta)));
    QList<int> slots;
    for (int k = 0; k < 32; ++k) {
        ASSERT_TRUE(l.adicionaItem(QStringLiteral("HR200[%1]").arg(k), k));
        slots.append(k);
    }
    ASSERT_TRUE(l.adicionaItem(QStringLiteral("HR300"), 40));
    ASSERT_TRUE(l.adicionaItem(QStringLiteral("HR301"), 41));
    ASSERT_TRUE(l.adicionaItem(QStringLiteral("HR11"), 99));
    for (int k = 0; k < 32; ++k)
        ASSERT_TRUE(l.escreve(k, QString::number(65 + k)));
    const quint64 antes = BibliotecaOPC::chamadas();
    QStringList valores;
    ASSERT_TRUE(l.leVarios(slots, valores));
    EXPECT_EQ(BibliotecaOPC::chamadas() - antes, 1u);
    ASSERT_EQ(valores.size(), 32);
    EXPECT_EQ(valores.first(), "65");
    EXPECT_EQ(valores.last(), "96");

    QString valor = QStringLiteral("-");
    EXPECT_FALSE(l.le(40, valor));
    EXPECT_EQ(l.excecao(), 2);
    EXPECT_FALSE(l.escreve(41, QStringLiteral("1")));
    EXPECT_EQ(l.excecao(), 3);
    EXPECT_FALSE(l.leVarios({99, 40}, valores)); // not consecutive: two requests, one refused
    EXPECT_EQ(l.excecao(), 2);
    // The link stayed up: the next read needs no new connection and reports no exception.
    ASSERT_TRUE(l.le(99, valor));
    EXPECT_EQ(l.excecao(), 0);
}

// The newest thread of a station keeps its ready flag: an older one that ends later does not
// write over it.
TEST(PosseDoPronto, OnlyTheNewestClaimWrites) {
    const QString chave = QStringLiteral("modbus-tcp://teste-posse|HR10");
    const quint64 antiga = PosseDoPronto::reivindica(chave);
    const quint64 nova = PosseDoPronto::reivindica(chave);
    int escritas = 0;
    EXPECT_FALSE(PosseDoPronto::comoDono(chave, antiga, [&] { ++escritas; }));
    EXPECT_TRUE(PosseDoPronto::comoDono(chave, nova, [&] { ++escritas; }));
    EXPECT_EQ(escritas, 1);
    // Another station's item is its own.
    const quint64 outra = PosseDoPronto::reivindica(QStringLiteral("modbus-tcp://outro|HR10"));
    EXPECT_TRUE(PosseDoPronto::comoDono(QStringLiteral("modbus-tcp://outro|HR10"), outra, [] {}));
}

// The PLC goes away and comes back on the same address: the test keeps its port meanwhile, so
// that no other program takes it in between.
TEST_F(ClienteTags, FailuresAreResultsAndTheNextCallReconnects) {
    const test::PortaReservada reservada;
    const quint16 porta = reservada.porta();
    ASSERT_NE(porta, 0);
    // Only a name that is no server name fails the connection: the link opens at first use.
    EXPECT_FALSE(LigacaoOPC().conecta(QStringLiteral("opc://servidor")));
    LigacaoOPC ausente;
    ASSERT_TRUE(ausente.conecta(url(porta)));
    ASSERT_TRUE(ausente.adicionaItem(QStringLiteral("HR11"), 99));
    QString nada;
    EXPECT_FALSE(ausente.le(99, nada)); // nobody there
    EXPECT_FALSE(ausente.escreve(99, QStringLiteral("1")));

    // A PLC that takes the connection and never answers: bad quality within the time-out.
    QProcess* mudo =
        plc({QStringLiteral("--mute"), QStringLiteral("--file"), QStringLiteral("/dev/null")},
            porta)
            .processo;
    LigacaoOPC l;
    ASSERT_TRUE(l.conecta(url(porta, "/1?timeout=200")));
    ASSERT_TRUE(l.adicionaItem(QStringLiteral("HR11"), 99));
    QString valor = QStringLiteral("anterior");
    EXPECT_FALSE(l.le(99, valor));
    EXPECT_EQ(valor, "anterior");
    EXPECT_FALSE(l.escreve(99, QStringLiteral("1")));
    mudo->kill();
    mudo->waitForFinished();
    EXPECT_FALSE(l.le(99, valor)); // nobody there: refused

    // The PLC is back: the next call opens the link again.
    plc({QStringLiteral("--file"), QStringLiteral("/dev/null")}, porta);
    EXPECT_TRUE(l.escreve(99, QStringLiteral("1")));
    ASSERT_TRUE(l.le(99, valor));
    EXPECT_EQ(valor, "1");
}

} // namespace
