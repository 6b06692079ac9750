/*
 * Checks how PacketFramer cuts packets out of a byte stream by start and stop strings. The table
 * streams are fed whole and then split at different points, and must give the same packets, which
 * tests the text kept between calls of feed. Separate tests cover a missing stop string, a change
 * of delimiters and delivery through a function.
 */
#include "peripherals/PacketFramer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zenta::peripherals::PacketFramer;

namespace {

struct Fluxo {
    std::string nome;
    QByteArray inicio;
    QByteArray fim;
    QByteArray bytes;
    QStringList pacotes;
};

QByteArray repetido(char c, int n) {
    return QByteArray(n, c);
}

// Text outside the delimiters is dropped, but an empty packet between two stops is kept. In
// "x<<<a>b>>" the first "<<" opens, so the third "<" is content and a lone ">" does not close. In
// "|a||b|c|" the "c" lies between two packets. A packet may hold 1023 characters; at 1024 it is
// discarded, and with a start string the rest is ignored until the next start.
std::vector<Fluxo> fluxos() {
    const QByteArray stx("\x02");
    return {
        {"InicioEFim",
         stx,
         "\r",
         "lixo\x02"
         "abc\rentre\x02"
         "def\r\x02",
         {"abc", "def"}},
        {"SoFim", {}, "\r\n", "a\r\nbc\r\n\r\nd", {"a", "bc", ""}},
        {"DelimitadoresLongosComCasamentoParcial", "<<", ">>", "x<<<a>b>><<c>>", {"<a>b", "c"}},
        {"InicioRepetidoDentroDoPacote",
         stx,
         "\r",
         "\x02"
         "a\x02"
         "b\r",
         {"a\x02"
          "b"}},
        {"InicioIgualAoFim", "|", "|", "|a||b|c|", {"a", "b"}},
        {"BytesAltosUmParaUm", stx, "\r", "\x02\xe9\xff\x80\r", {QStringLiteral("é\u00ff\u0080")}},
        {"MilEVinteETresCaracteresCabem",
         stx,
         "\r",
         stx + repetido('a', 1023) + "\r",
         {QString(1023, QLatin1Char('a'))}},
        {"MilEVinteEQuatroSaoDescartados",
         stx,
         "\r",
         stx + repetido('a', 1024) + "b\r\x02ok\r",
         {"ok"}},
        {"DescarteSemInicioContinuaNoFluxo", {}, "\r", repetido('a', 1024) + "ok\r", {"ok"}},
    };
}

QStringList inteiro(const Fluxo& f) {
    PacketFramer p;
    p.setStartString(QString::fromLatin1(f.inicio));
    p.setStopString(QString::fromLatin1(f.fim));
    return p.feed(f.bytes);
}

void PrintTo(const Fluxo& f, std::ostream* os) {
    *os << f.nome;
}

class PacketFramerFluxos : public ::testing::TestWithParam<Fluxo> {};

TEST_P(PacketFramerFluxos, EntregaOsPacotesEsperados) {
    EXPECT_EQ(inteiro(GetParam()), GetParam().pacotes);
}

// Packets never depend on where the port's reads happened to split the bytes.
TEST_P(PacketFramerFluxos, MesmoResultadoEmQualquerDivisao) {
    const Fluxo& f = GetParam();
    const QByteArray& b = f.bytes;
    // Runs up to and including the size, so an empty first or last chunk is covered too.
    for (qsizetype i = 0; i <= b.size(); ++i) {
        PacketFramer p;
        p.setStartString(QString::fromLatin1(f.inicio));
        p.setStopString(QString::fromLatin1(f.fim));
        QStringList r = p.feed(b.left(i));
        r += p.feed(b.mid(i));
        ASSERT_EQ(r, f.pacotes) << "split at " << i;
    }
    // Pairs of splits grow with the square of the length: the rows of about 1025 bytes would need
    // over half a million runs.
    if (b.size() > 64)
        return;
    for (qsizetype i = 0; i <= b.size(); ++i) {
        for (qsizetype j = i; j <= b.size(); ++j) {
            PacketFramer p;
            p.setStartString(QString::fromLatin1(f.inicio));
            p.setStopString(QString::fromLatin1(f.fim));
            QStringList r = p.feed(b.left(i));
            r += p.feed(b.mid(i, j - i));
            r += p.feed(b.mid(j));
            ASSERT_EQ(r, f.pacotes) << "split at " << i << " and " << j;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tabelas, PacketFramerFluxos, ::testing::ValuesIn(fluxos()),
                         [](const auto& caso) { return caso.param.nome; });

// Without a stop string a chunk is a packet as it stands: the start string stays in it, and the
// 1023 limit does not apply.
TEST(PacketFramer, SemFimCadaPedacoEUmPacoteInteiro) {
    PacketFramer p;
    p.setStartString(QStringLiteral("\x02"));
    EXPECT_EQ(p.feed(QByteArray("\x02"
                                "abc")),
              QStringList{QStringLiteral("\x02"
                                         "abc")});
    EXPECT_EQ(p.feed(QByteArray("de\rf")), QStringList{QStringLiteral("de\rf")});
    EXPECT_TRUE(p.feed(QByteArray()).isEmpty());
    const QByteArray grande(3000, 'z');
    EXPECT_EQ(p.feed(grande), QStringList{QString::fromLatin1(grande)});
}

TEST(PacketFramer, TrocarDelimitadoresDescartaPacoteParcial) {
    PacketFramer p;
    p.setStopString(QStringLiteral("\r"));
    EXPECT_TRUE(p.feed(QByteArray("parcial")).isEmpty());
    EXPECT_EQ(p.pending(), 7);
    // Drops the 7 characters held so far. From here "fim" has no start string before it and is
    // ignored.
    p.setStartString(QStringLiteral("#"));
    EXPECT_EQ(p.pending(), 0);
    EXPECT_EQ(p.feed(QByteArray("fim\r#novo\r")), QStringList{QStringLiteral("novo")});
}

TEST(PacketFramer, EntregaPorFuncao) {
    PacketFramer p;
    p.setStopString(QStringLiteral(";"));
    QStringList recebidos;
    // The function receives complete packets; "c" has no stop yet and stays pending.
    p.feed(QByteArray("a;b;c"), [&](const QString& s) { recebidos << s; });
    EXPECT_EQ(recebidos, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(p.pending(), 1);
}

} // namespace
