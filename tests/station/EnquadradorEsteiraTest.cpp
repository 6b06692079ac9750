/*
 * Checks how the conveyor's byte stream becomes box messages, from framing to the queue that hands
 * them to a reader. The framer collects bytes through recebe and gives out what is complete; pausa
 * closes what is left when the sender falls silent. Further tests cover cutting a framed text into
 * Aplipack messages, trimming its ends and building the one-line fault reply. The queue test runs
 * a real second thread to check order, refusal when full and the wake-up on stop.
 */
#include "station/esteira/EnquadradorEsteira.h"
#include "station/esteira/EsteiraTorfresma.h"
#include "station/esteira/FilaEsteira.h"

#include <QStringList>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace zenta;

namespace {

// One stream and the messages it must give, under a name that also becomes the test's name.
struct Fluxo {
    const char* nome;
    QByteArray bytes;
    QList<QByteArray> esperadas; // the last one ends when the sender pauses
};

// GoogleTest finds this overload by the argument's type and shows the case's name on failure in
// place of the raw bytes.
void PrintTo(const Fluxo& f, std::ostream* os) {
    *os << f.nome;
}

class FluxoDaEsteira : public ::testing::TestWithParam<Fluxo> {};

// Whatever way the network splits the stream, the same messages come out in the same order.
TEST_P(FluxoDaEsteira, GivesTheSameMessagesAtEverySplitPoint) {
    const Fluxo& f = GetParam();
    // Both ends are included, so one of the two reads may be empty: the 15 bytes of "caixa
    // 1\ncaixa 2" are tried at 16 split points. A split between \r and \n must not produce an
    // additional empty message.
    for (qsizetype corte = 0; corte <= f.bytes.size(); ++corte) {
        EnquadradorEsteira e;
        QList<QByteArray> mensagens = e.recebe(f.bytes.first(corte));
        mensagens += e.recebe(f.bytes.sliced(corte));
        // The rest counts as a message only if there is one, since pausa returns an empty array
        // when nothing is pending.
        const QByteArray resto = e.pausa();
        if (!resto.isEmpty())
            mensagens.append(resto);
        EXPECT_EQ(mensagens, f.esperadas) << "split at " << corte;
    }
}

// A box text closes at its "g", so an ETX behind it belongs to what follows: it stays in front of
// "ERRO3", but alone it is dropped at the pause.
INSTANTIATE_TEST_SUITE_P(
    Fluxos, FluxoDaEsteira,
    ::testing::Values(
        Fluxo{"OneMessageWithoutTerminator",
              "0000001230000004711R1003%12340g",
              {"0000001230000004711R1003%12340g"}},
        Fluxo{"LineEndedMessagesInOneRead",
              "caixa 1\ncaixa 2\r\ncaixa 3\r",
              {"caixa 1", "caixa 2", "caixa 3"}},
        Fluxo{"LineEndedThenUnterminated", "caixa 1\ncaixa 2", {"caixa 1", "caixa 2"}},
        Fluxo{"BareLineEndsAreNoMessages", "\r\n\n\ncaixa\n\r\n", {"caixa"}},
        Fluxo{"BoxTextsWithoutTerminatorInOneWrite",
              "0000001230000004711R1003%12340g0000001230000004712R1003%9870.5g",
              {"0000001230000004711R1003%12340g", "0000001230000004712R1003%9870.5g"}},
        Fluxo{"WrappedBoxTextThenAConveyorError",
              "\x02"
              "0000001230000004711R1003%12340g\x03"
              "ERRO3",
              {"\x02"
               "0000001230000004711R1003%12340g",
               "\x03"
               "ERRO3"}},
        Fluxo{"EtxAfterABoxTextIsNoMessage",
              "0000001230000004711R1003%12340g\x03",
              {"0000001230000004711R1003%12340g"}},
        Fluxo{"ControlCharactersStayInTheMessage",
              "\x02"
              "caixa\x03\n",
              {"\x02"
               "caixa\x03"}}),
    [](const auto& caso) { return std::string(caso.param.nome); });

// The two reads are joined into one message because neither holds a line end or a complete box
// text. The second pausa returns nothing, so a message is not delivered twice.
TEST(EnquadradorEsteira, AMessageEndsWhenTheSenderPauses) {
    EnquadradorEsteira e;
    EXPECT_TRUE(e.recebe("00000012300").isEmpty());
    EXPECT_TRUE(e.recebe("00004711").isEmpty());
    EXPECT_TRUE(e.pendente());
    EXPECT_EQ(e.pausa(), "0000001230000004711");
    EXPECT_FALSE(e.pendente());
    EXPECT_EQ(e.pausa(), QByteArray());
}

// A box text is taken as soon as its weight's "g" arrives; anything else still waits for the
// pause (or a line end), so the conveyor's other messages are framed as before.
TEST(EnquadradorEsteira, ABoxTextEndsAtItsWeightsGAndNothingElseDoes) {
    // The flag says whether the text is given out without a pause. The refused near misses include
    // a weight without digits, a letter among the digits, and "-" in place of "%".
    const struct {
        const char* bytes;
        bool caixa;
    } casos[] = {
        {"0000001230000004711R1003%12340g", true},
        {"0000001230000004711R1003%12340.5g", true},
        {"\x02 0000001230000004711R1003%7g", true},
        {"00000X1230000004711R1xx3%12340g", true}, // garbage fields: still one box, refused later
        {"0000001230000004711R1003%g", false},
        {"0000001230000004711R1003%12a40g", false},
        {"0000001230000004711R1003-12340g", false},
        {"caixa g", false},
        {"AB0000000C000123003X12.34", false},
        {"ERRO3", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.bytes);
        EnquadradorEsteira e;
        const QList<QByteArray> m = e.recebe(c.bytes);
        EXPECT_EQ(m.size(), c.caixa ? 1 : 0);
        // The text is either given out with nothing left behind or held back entirely, so the two
        // checks are opposites.
        EXPECT_EQ(e.pendente(), !c.caixa);
        EXPECT_EQ(EnquadradorEsteira::caixaCompleta(c.bytes), c.caixa);
    }
}

// With a limit of 16, the first 16 of the 40 bytes are kept and the other 24 are counted as
// dropped. The line end closes the cut message, so "caixa" starts clean.
TEST(EnquadradorEsteira, AnOversizedMessageIsCutAndTheNextOneIsWhole) {
    EnquadradorEsteira e(16);
    const QList<QByteArray> m = e.recebe(QByteArray(40, 'x') + "\ncaixa\n");
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0], QByteArray(16, 'x'));
    EXPECT_EQ(m[1], "caixa");
    EXPECT_EQ(e.tomaDescartados(), 24);
    // Taking the count also resets it, so dropped bytes are reported once.
    EXPECT_EQ(e.tomaDescartados(), 0);
    // Cut across reads and ended by a pause.
    EXPECT_TRUE(e.recebe(QByteArray(10, 'y')).isEmpty());
    // The limit applies to the message, not to one read: 10 and 10 bytes make 20, of which 16 are
    // kept and 4 dropped.
    EXPECT_TRUE(e.recebe(QByteArray(10, 'y')).isEmpty());
    EXPECT_EQ(e.pausa(), QByteArray(16, 'y'));
    EXPECT_EQ(e.tomaDescartados(), 4);
}

// A box sent right behind an oversized burst, with no line end or pause between them, is
// framed and answered; only the burst's own excess is dropped. At every split point.
TEST(EnquadradorEsteira, ABoxBehindAnOversizedBurstIsFramed) {
    // The box text has 31 bytes, more than the limit of 16 used below, and must still come out
    // whole.
    const QByteArray caixa = "0000001230000004711R1003%12340g";
    // "%99" looks like the start of a weight but is followed by "z" and not by "g", so it must not
    // be taken for the end of a box. The burst is 30 + 3 + 10 = 43 bytes long.
    const QByteArray rajada = QByteArray(30, 'x') + "%99" + QByteArray(10, 'z');
    const QByteArray bytes = rajada + caixa;
    for (qsizetype corte = 0; corte <= bytes.size(); ++corte) {
        SCOPED_TRACE(corte);
        EnquadradorEsteira e(16);
        QList<QByteArray> m = e.recebe(bytes.first(corte));
        m += e.recebe(bytes.sliced(corte));
        // The box's own "g" closes it, so nothing waits for a pause even though no line end was
        // sent.
        EXPECT_FALSE(e.pendente());
        EXPECT_EQ(m, (QList<QByteArray>{QByteArray(16, 'x'), caixa}));
        // 43 bytes less the 16 kept leaves 27 dropped; bytes of the box must not be in this count.
        EXPECT_EQ(e.tomaDescartados(), rajada.size() - 16);
    }
}

struct Colados {
    const char* nome;
    QString texto;
    QStringList esperadas;
};

void PrintTo(const Colados& c, std::ostream* os) {
    *os << c.nome;
}

// Runs the cutting of an already framed text, with the text and its expected pieces taken from a
// Colados case.
class MensagensAplipack : public ::testing::TestWithParam<Colados> {};

// One framed text may hold several Aplipack messages: each is one box.
TEST_P(MensagensAplipack, AreCutOneBoxEach) {
    EXPECT_EQ(separaMensagensAplipack(GetParam().texto), GetParam().esperadas);
}

// Messages may touch without a separator: in "X12.34ABK" the cut falls right after the weight. A
// message may also end at the "X" with no weight, and "NO LEIDO" counts as a message of its own.
INSTANTIATE_TEST_SUITE_P(
    Textos, MensagensAplipack,
    ::testing::Values(
        Colados{"OneMessage",
                QChar(2) + QStringLiteral("ABK000001C000123003X12.34") + QChar(3),
                {QStringLiteral("ABK000001C000123003X12.34")}},
        Colados{"FramesGluedInOnePacket",
                QChar(2) + QStringLiteral("NO LEIDO") + QChar(3) + QChar(2) +
                    QStringLiteral("ABK000001C000123003X12.34") + QChar(3) + QChar(2) +
                    QStringLiteral("ABK000002C000123003X") + QChar(3),
                {QStringLiteral("NO LEIDO"), QStringLiteral("ABK000001C000123003X12.34"),
                 QStringLiteral("ABK000002C000123003X")}},
        Colados{"TwoMessagesBackToBack",
                QStringLiteral("ABK000001C000123003X12.34ABK000002C000123003X01.50"),
                {QStringLiteral("ABK000001C000123003X12.34"),
                 QStringLiteral("ABK000002C000123003X01.50")}},
        Colados{"TwoNoLeidoInARow",
                QStringLiteral("NO LEIDONO LEIDO"),
                {QStringLiteral("NO LEIDO"), QStringLiteral("NO LEIDO")}},
        Colados{"NoLeidoAroundABox",
                QStringLiteral(" NO LEIDO ABK000001C000123003X12.34NO LEIDO"),
                {QStringLiteral("NO LEIDO"), QStringLiteral("ABK000001C000123003X12.34"),
                 QStringLiteral("NO LEIDO")}},
        // Not whole messages: one message, refused or taken as the station reads it.
        Colados{"ALongerTextIsOneMessage",
                QStringLiteral("ABK000001C000123003X12.34 extra"),
                {QStringLiteral("ABK000001C000123003X12.34 extra")}},
        Colados{"BlanksAreNoMessage", QStringLiteral(" \r\x03"), {}}),
    [](const auto& caso) { return std::string(caso.param.nome); });

// Blanks and control characters inside the text stay, such as the two spaces in "caixa  A". A text
// made of nothing else becomes empty, and accented letters at the ends are not taken for control
// characters.
TEST(AparaMensagem, RemovesBlanksAndControlCharactersAtBothEndsOnly) {
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("\x02"
                        "0000001230000004711R1003%12340g\x03"),
         QStringLiteral("0000001230000004711R1003%12340g")},
        {QStringLiteral(" \t caixa  A \r\n"), QStringLiteral("caixa  A")},
        {QStringLiteral("a\x02"
                        "b"),
         QStringLiteral("a\x02"
                        "b")},
        {QStringLiteral("\x01\x1f "), QString()},
        {QStringLiteral("ção"), QStringLiteral("ção")},
    };
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(aparaMensagem(texto), esperado) << texto.toStdString();
}

// The reply is the error text, a hyphen and the first line of the detail.
TEST(Resposta500, CarriesTheFaultsFirstLineCutTo200Characters) {
    const QString erro = QStringLiteral("ERROR_9999: Erro geral");
    EXPECT_EQ(EsteiraTorfresma::resposta500(erro, QStringLiteral("falha simulada")),
              "500: ERROR_9999: Erro geral-falha simulada");
    // The tab becomes a space and the two lines of SQL are left out, which keeps the reply on a
    // single line.
    const QString banco = QStringLiteral("ERROR:  duplicate key value\tviolates \"pk\"\n"
                                         "LINE 1: insert into zenta_pcp.producao_automatica\n"
                                         "insert into zenta_pcp.producao_automatica values (1)");
    EXPECT_EQ(EsteiraTorfresma::resposta500(erro, banco),
              "500: ERROR_9999: Erro geral-ERROR:  duplicate key value violates \"pk\"");
    const QString longa = QString(500, QLatin1Char('x'));
    const QString r = EsteiraTorfresma::resposta500(erro, longa);
    // The 200 characters cover the whole reply, its "500: " and error text included, so a longer
    // error text leaves less room for the detail.
    EXPECT_EQ(r.size(), 200);
    EXPECT_TRUE(r.startsWith(QLatin1String("500: ERROR_9999: Erro geral-xxx")));
}

TEST(FilaEsteira, KeepsOrderRefusesWhenFullAndStopsTheWaiter) {
    FilaEsteira fila;
    fila.setCapacidade(2);
    EXPECT_TRUE(fila.poe({QStringLiteral("A"), 1}));
    EXPECT_TRUE(fila.poe({QStringLiteral("B"), 2}));
    EXPECT_FALSE(fila.poe({QStringLiteral("C"), 3})); // refused, nothing overwritten
    MensagemEsteira m;
    // proxima asks this condition whether to give up waiting. Two messages are already queued, so
    // neither of the calls below has to wait.
    const auto nunca = [] {
        return false;
    };
    ASSERT_TRUE(fila.proxima(m, nunca));
    EXPECT_EQ(m.texto, "A");
    EXPECT_EQ(m.conexao, 1u);
    ASSERT_TRUE(fila.proxima(m, nunca));
    EXPECT_EQ(m.texto, "B");

    // The flag is read in one thread and set in another, so it is atomic. vistos needs no lock,
    // because the test looks at it only after join.
    std::atomic<bool> parar{false};
    QStringList vistos;
    std::thread leitor([&] {
        MensagemEsteira x;
        while (fila.proxima(x, [&] { return parar.load(); }))
            vistos.append(x.texto);
    });
    // A refused message is offered again until there is room, so five messages pass through a
    // queue of two without loss.
    for (const char* t : {"1", "2", "3", "4", "5"})
        while (!fila.poe({QString::fromLatin1(t), 0}))
            std::this_thread::yield(); // full: the reader is behind
    // Stopping waits for an empty queue, so the check does not depend on what happens to messages
    // still queued at a stop.
    while (fila.tamanho() > 0)
        std::this_thread::yield();
    // The flag is set before the wake-up: a reader woken first could find it still false and go
    // back to waiting.
    parar = true;
    fila.acorda();
    leitor.join();
    EXPECT_EQ(vistos, (QStringList{"1", "2", "3", "4", "5"}));
}

} // namespace
