/*
 * Checks how TBalanca turns scale text into a weight, a stability flag and a processed flag. Table
 * rows configure a fresh object, push frames through processarString in sequence and read the
 * three results after each; the object keeps its last weight, so expected values depend on frame
 * order. A second table asks, from settings alone, whether the stability flag carries information.
 * Other tests cover the step before decoding: geraStringLeitura cuts frames out of a stream and
 * keeps the rest in StringSerialPendente for the next call.
 */
#include "peripherals/Balanca.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using zenta::peripherals::TBalanca;

namespace {

// One frame and what the decoder reports after it.
struct Quadro {
    std::string texto;
    // Weight expected after the frame; it stays at the earlier value when the frame is refused or
    // its weight field cannot be read.
    double peso;
    bool estavel;
    // False when the frame was refused or still awaits confirmation. An unreadable weight field
    // alone does not make it false, as "12A45   E" shows.
    bool processada;
};

struct Cenario {
    // Becomes part of the test name, so it must be unique and made of letters, digits and
    // underscores, or GoogleTest rejects it.
    std::string nome;
    std::function<void(TBalanca&)> configura;
    std::vector<Quadro> quadros;
};

// Positions count from 1: start 2 and length 6 on "S012345" take "012345", and 3 decimals make it
// 12.345.
void fixo(TBalanca& b, qint16 inicio, qint16 tamanho, qint16 decimais) {
    b.setPosicaoInicioPeso(inicio);
    b.setTamanhoPeso(tamanho);
    b.setCasasDecimaisPeso(decimais);
}

// Stability character "S" in front of the weight field.
void comCaracterEstavel(TBalanca& b) {
    b.setPosicaoCaracterEstabilizacao(1);
    b.setCaracterPesoEstavel(QStringLiteral("S"));
    // Mode 1 takes stability from the marker character; mode 0 counts equal readings instead.
    b.setUtilizaEstabilizacaoBalanca(1);
}

std::vector<Cenario> cenarios() {
    return {
        {"TamanhoBufferCortaERecusa",
         [](TBalanca& b) {
             comCaracterEstavel(b);
             // Length 8 from position 2 asks for one character more than an 8-character frame
             // holds, so the weight comes from the 7 that are there: "S0012345" gives 0012345,
             // then 12.345. "S12345678" is first cut to "S1234567", which gives 1234.567.
             fixo(b, 2, 8, 3);
             b.setTamanhoBuffer(8);
         },
         {
             {"S0012345", 12.345, true, true},
             // Too short: nothing changes.
             {"S001234", 12.345, true, false},
             // Cut to 8: the ninth character is not part of the weight.
             {"S12345678", 1234.567, true, true},
             {"M0012345", 12.345, false, true},
             // A refused frame restores the previous accepted stability too.
             {"S00123", 12.345, false, false},
         }},
        {"PosicoesFixasEExemplosDePeso",
         [](TBalanca& b) {
             b.setUtilizaEstabilizacaoBalanca(1);
             // The marker sits right after the 8-character field. Separators do not set the
             // decimals: "01.234,5" has the digits 012345 and gives 12.345, "5.2" gives 52 / 1000
             // = 0.052. That second frame is 8 long, so it has no position 9 and is unstable. A
             // letter, a minus sign, a third separator, an inner blank or an empty field keep the
             // earlier weight, yet the frame counts as processed and its marker is still read.
             b.setPosicaoCaracterEstabilizacao(9);
             b.setCaracterPesoEstavel(QStringLiteral("E"));
             fixo(b, 1, 8, 3);
         },
         {
             {" 012345 E", 12.345, true, true},
             {"01.234,5E", 12.345, true, true},
             {"5.2     ", 0.052, false, true},
             {"12A45   E", 0.052, true, true},
             {"-00123  E", 0.052, true, true},
             {"1.2.3.4 E", 0.052, true, true},
             {"1.2.3   E", 0.0123, true, true},
             {"  12 34 E", 0.0123, true, true},
             {"        E", 0.0123, true, true},
         }},
        {"EstabilizacaoContaCaracteresCrLfPesoNao",
         [](TBalanca& b) {
             b.setUtilizaEstabilizacaoBalanca(1);
             // In "\r\nS012345" the S is third because CR and LF are counted, while the weight
             // field starts at 2 with both left out. With CR LF at the end, position 3 holds "1"
             // and the same weight is unstable.
             b.setPosicaoCaracterEstabilizacao(3);
             b.setCaracterPesoEstavel(QStringLiteral("S"));
             fixo(b, 2, 6, 3);
         },
         {
             {"\r\nS012345", 12.345, true, true},
             {"S012345\r\n", 12.345, false, true},
         }},
        {"LeiturasRepetidasEstavelNaQuarta",
         [](TBalanca& b) {
             b.setUtilizaEstabilizacaoBalanca(0);
             // The first 10 has no equal reading before it, so three repeats are complete at the
             // fourth frame. The change to 11 starts the count again, and it too settles on its
             // fourth.
             b.setQuantidadeVerificacoesPeso(3);
             fixo(b, 1, 2, 0);
         },
         {
             {"10", 10, false, true},
             {"10", 10, false, true},
             {"10", 10, false, true},
             {"10", 10, true, true},
             {"10", 10, true, true},
             {"11", 11, false, true},
             {"11", 11, false, true},
             {"11", 11, false, true},
             {"11", 11, true, true},
         }},
        {"SemVerificacoesNuncaEstavel",
         [](TBalanca& b) {
             b.setUtilizaEstabilizacaoBalanca(0);
             // Zero turns the repeat count off: equal readings then do not make the weight stable.
             b.setQuantidadeVerificacoesPeso(0);
             fixo(b, 1, 2, 0);
         },
         {{"10", 10, false, true}, {"10", 10, false, true}, {"10", 10, false, true}}},
        {"Prt1SempreEstavel",
         [](TBalanca& b) {
             b.setUtilizaEstabilizacaoBalanca(0);
             b.setQuantidadeVerificacoesPeso(0);
             // Same settings as the row above, which stays unstable; this flag alone makes both
             // frames stable, even though the weight changes from 10 to 12.
             b.setUtilizaProtocoloPrt1(true);
             fixo(b, 1, 2, 0);
         },
         {{"10", 10, true, true}, {"12", 12, true, true}}},
        {"RotinaNaoGenericaFicaNoPesoAnterior",
         [](TBalanca&) {},
         {{"S012345", 0, false, true}, {"S099999", 0, false, true}}},
        {"Protocolo2InstavelConfirmadoNaTerceira",
         [](TBalanca& b) {
             // Frames come in brackets, with "U" in first place for a scale in motion. The weight
             // stays at 0 and the frame unprocessed until the third equal one, so one garbled
             // reading cannot replace the weight.
             b.setProtocoloCapturaPeso(2);
             b.setUtilizaEstabilizacaoBalanca(1);
         },
         {
             {"[U 12.500]", 0, false, false},
             {"[U 12.500]", 0, false, false},
             {"[U 12.500]", 12.5, false, true},
         }},
        {"Protocolo2EstavelETriagem",
         [](TBalanca& b) {
             b.setProtocoloCapturaPeso(2);
             // Without "U" the flag is true from the first frame, while the weight is still 0 and
             // unprocessed; a stable flag alone therefore does not mean that the weight is
             // current. Once 12.500 is confirmed, a fourth equal frame is processed at once.
             b.setUtilizaEstabilizacaoBalanca(1);
         },
         {
             {"[12.500]", 0, true, false},
             {"[12.500]", 0, true, false},
             {"[12.500]", 12.5, true, true},
             {"[12.500]", 12.5, true, true},
             // "U" after the first position, two ".", a second bracket pair, a second "U".
             {"[1U2.5]", 12.5, true, false},
             {"[12.5.00]", 12.5, true, false},
             {"[[12.500]]", 12.5, true, false},
             {"[UU12.500]", 12.5, true, false},
             // A new weight is reported only once it has come three times in a row.
             {"[13.000]", 12.5, true, false},
             {"[13.000]", 12.5, true, false},
             {"[13.000]", 13.0, true, true},
             {"[-0.500]", 13.0, true, false},
         }},
        {"Protocolo2ComVerificacoes",
         [](TBalanca& b) {
             b.setProtocoloCapturaPeso(2);
             b.setUtilizaEstabilizacaoBalanca(0);
             // The three-in-a-row confirmation comes before the repeat count, so even one
             // verification takes five frames: two held back, the third reports 7, the fourth is
             // not yet stable, the fifth is.
             b.setQuantidadeVerificacoesPeso(1);
         },
         {
             {"[7.000]", 0, false, false},
             {"[7.000]", 0, false, false},
             {"[7.000]", 7, false, true},
             // The repeat count compares with the weight reported one frame earlier.
             {"[7.000]", 7, false, true},
             {"[7.000]", 7, true, true},
         }},
        {"SequenciaDePesagem",
         [](TBalanca& b) {
             b.setFormaEnvioPeso(1);
             b.setUtilizaEstabilizacaoBalanca(1);
             // The weighing number comes first and the weight position follows from its length.
             // The first frame of 17 reports 0 and the repeat reports 5.0. The flag is true
             // throughout, although no marker character is set.
             b.setPosicaoInicioIndicadorPesagem(1);
             b.setTamanhoPeso(5);
             b.setCasasDecimaisPeso(3);
         },
         {
             {"17 5.000", 0, true, true},
             {"17 5.000", 5.0, true, true},
             {"18 0.000", 0, true, true},
             {"18 7.250", 7.25, true, true},
             // An unreadable sequence number is the same weighing.
             {"1X 7.500", 7.5, true, true},
         }},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Cenario;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const Cenario& c, std::ostream* os) {
    *os << c.nome;
}

class BalancaQuadros : public ::testing::TestWithParam<Cenario> {};

TEST_P(BalancaQuadros, ReportaPesoEstabilidadeEProcessamento) {
    const Cenario& c = GetParam();
    // One object serves the whole scenario, since confirmations, repeat counts and kept weights
    // build up from frame to frame.
    TBalanca b;
    c.configura(b);
    for (std::size_t i = 0; i < c.quadros.size(); ++i) {
        const Quadro& q = c.quadros[i];
        // The checks below do not stop the loop, so the trace tells which frame a failure belongs
        // to.
        SCOPED_TRACE("quadro " + std::to_string(i + 1) + " \"" + q.texto + "\"");
        // Latin-1 maps one byte to one character, which keeps the configured positions equal to
        // byte positions.
        b.processarString(QString::fromLatin1(q.texto));
        EXPECT_DOUBLE_EQ(b.Peso(), q.peso);
        EXPECT_EQ(b.PesoEstavel(), q.estavel);
        EXPECT_EQ(b.StringProcessada(), q.processada);
    }
}

INSTANTIATE_TEST_SUITE_P(Tabelas, BalancaQuadros, ::testing::ValuesIn(cenarios()),
                         [](const auto& caso) { return caso.param.nome; });

// Whether the settings let PesoEstavel tell a settled reading from one in motion. A scale that
// cannot (the station then weighs with the last frame) is one whose flag never changes with
// the scale's own marker or readings.
struct Estabilidade {
    std::string nome;
    std::function<void(TBalanca&)> configura;
    bool informa;
};

class BalancaEstabilidade : public ::testing::TestWithParam<Estabilidade> {};

// No frame is processed here: the answer must follow from the settings alone.
TEST_P(BalancaEstabilidade, InformaSoQuandoOsAjustesDistinguemMovimento) {
    TBalanca b;
    GetParam().configura(b);
    EXPECT_EQ(b.InformaEstabilidade(), GetParam().informa);
}

INSTANTIATE_TEST_SUITE_P(
    Ajustes, BalancaEstabilidade,
    ::testing::Values(
        Estabilidade{"CaracterNaPosicao", comCaracterEstavel, true},
        Estabilidade{"CaracterSemPosicao",
                     [](TBalanca& b) {
                         // Starts from the working marker setup and takes one half away. Both
                         // position and character are needed, so the next row, with the position
                         // but an empty character, is false as well.
                         comCaracterEstavel(b);
                         b.setPosicaoCaracterEstabilizacao(0);
                     },
                     false},
        Estabilidade{"PosicaoSemCaracter",
                     [](TBalanca& b) {
                         comCaracterEstavel(b);
                         b.setCaracterPesoEstavel(QString());
                     },
                     false},
        Estabilidade{"LeiturasIguais",
                     [](TBalanca& b) {
                         b.setUtilizaEstabilizacaoBalanca(0);
                         // Repeat counting informs only with a count above zero; the next row
                         // leaves the count unset and expects false.
                         b.setQuantidadeVerificacoesPeso(3);
                     },
                     true},
        Estabilidade{"ZeroLeiturasIguais", [](TBalanca& b) { b.setUtilizaEstabilizacaoBalanca(0); },
                     false},
        Estabilidade{"OutroModo", [](TBalanca& b) { b.setUtilizaEstabilizacaoBalanca(2); }, false},
        Estabilidade{"SemAjustes", [](TBalanca&) {}, false},
        Estabilidade{"Protocolo2ComMarcador",
                     [](TBalanca& b) {
                         b.setProtocoloCapturaPeso(2);
                         // Protocol 2 needs no configured character, since its frames carry their
                         // own "U"; without mode 1 or a repeat count the row below expects false.
                         b.setUtilizaEstabilizacaoBalanca(1);
                     },
                     true},
        Estabilidade{"Protocolo2SemMarcadorNemLeituras",
                     [](TBalanca& b) { b.setProtocoloCapturaPeso(2); }, false},
        Estabilidade{"Prt1", [](TBalanca& b) { b.setUtilizaProtocoloPrt1(true); }, true},
        Estabilidade{"Sequencia", [](TBalanca& b) { b.setFormaEnvioPeso(1); }, true}),
    [](const auto& caso) { return caso.param.nome; });

TEST(Balanca, SequenciaAjustaPosicaoDoPesoPeloTamanhoDoNumero) {
    TBalanca b;
    b.setFormaEnvioPeso(1);
    b.setPosicaoInicioIndicadorPesagem(2);
    b.setTamanhoPeso(5);
    b.setCasasDecimaisPeso(3);
    // The number "1234" starts at 2 and its size includes the blank after it: 4 + 1 = 5. The
    // weight therefore starts at 2 + 5 = 7, where "5.000" begins.
    b.processarString(QStringLiteral("#1234 5.000"));
    EXPECT_EQ(b.TamanhoIndicadorPesagem(), 5);
    EXPECT_EQ(b.PosicaoInicioPeso(), 7);
    // The first frame set the position; the same text again is what yields the weight.
    b.processarString(QStringLiteral("#1234 5.000"));
    EXPECT_DOUBLE_EQ(b.Peso(), 5.0);
}

// Chunks of a TCP stream, what each call returns and what stays buffered.
struct Pedaco {
    QString recebido;
    // Comes without the start character; empty when no whole frame is buffered.
    QString quadro;
    QString pendente;
};

TEST(BalancaGeraStringLeitura, ReconstroiQuadrosDoFluxo) {
    TBalanca b;
    b.setCaracterInicioString(2);
    // The size does not count the start character: STX plus 6 characters make one frame.
    b.setTamanhoBuffer(6);
    const QString stx(QChar(2));
    const std::vector<Pedaco> pedacos{
        {QStringLiteral("xx"), {}, QStringLiteral("xx")},
        {stx + QStringLiteral("ABC"), {}, stx + QStringLiteral("ABC")},
        {QStringLiteral("DEFG"), QStringLiteral("ABCDEF"), QStringLiteral("G")},
        // Two frames in one chunk: the second comes with the next call.
        {QStringLiteral("H") + stx + QStringLiteral("123456") + stx + QStringLiteral("654321"),
         QStringLiteral("123456"), stx + QStringLiteral("654321")},
        {QString(), QStringLiteral("654321"), QString()},
        // Enough text but no start character: nothing is consumed.
        {QStringLiteral("abcdefgh"), {}, QStringLiteral("abcdefgh")},
    };
    // The chunks share one buffer, so they must run in this order. "xx" is dropped once STX
    // arrives, and the "G" left after "ABCDEF" goes the same way with "H". A call with empty text
    // fetches a frame already waiting.
    for (std::size_t i = 0; i < pedacos.size(); ++i) {
        SCOPED_TRACE("pedaco " + std::to_string(i + 1));
        EXPECT_EQ(b.geraStringLeitura(pedacos[i].recebido), pedacos[i].quadro);
        EXPECT_EQ(b.StringSerialPendente(), pedacos[i].pendente);
    }
}

TEST(BalancaGeraStringLeitura, SemTamanhoFixoUsaVinteECinco) {
    TBalanca b;
    b.setCaracterInicioString(2);
    const QString corpo = QStringLiteral("0123456789012345678901234");
    // One short of the 25 characters used when no buffer size is set; the next call brings the
    // last one, and the CR after it stays buffered.
    EXPECT_EQ(b.geraStringLeitura(QChar(2) + corpo.left(24)), QString());
    EXPECT_EQ(b.geraStringLeitura(corpo.right(1) + QStringLiteral("\r")), corpo);
    EXPECT_EQ(b.StringSerialPendente(), QStringLiteral("\r"));
}

TEST(BalancaGeraStringLeitura, GuardaNoMaximoDuzentosCaracteres) {
    TBalanca b;
    b.setCaracterInicioString(2);
    b.setTamanhoBuffer(6);
    QString texto;
    for (int i = 0; i < 300; ++i)
        texto.append(QChar(u'a' + i % 26));
    // 300 characters are well over a frame of 6, but without a start character nothing can be cut;
    // the newest 200 are kept.
    EXPECT_EQ(b.geraStringLeitura(texto), QString());
    EXPECT_EQ(b.StringSerialPendente(), texto.right(200));
    // A start character moves to the front; what follows a frame is capped as well.
    EXPECT_EQ(b.geraStringLeitura(texto.left(150) + QChar(2) + QStringLiteral("XYZ")), QString());
    EXPECT_EQ(b.StringSerialPendente(), QChar(2) + QStringLiteral("XYZ"));
    // "XYZ" was waiting and "UVW" completes the 6. The 300 letters behind the frame are then
    // trimmed to their last 200.
    EXPECT_EQ(b.geraStringLeitura(QStringLiteral("UVW") + texto), QStringLiteral("XYZUVW"));
    EXPECT_EQ(b.StringSerialPendente(), texto.right(200));
}

TEST(BalancaGeraStringLeitura, QuadroRemontadoDecodifica) {
    TBalanca b;
    b.setCaracterInicioString(2);
    // The size matches marker plus weight, 1 + 6, so the frame ends before the CR and the
    // decoder's positions fit it unchanged.
    b.setTamanhoBuffer(7);
    comCaracterEstavel(b);
    fixo(b, 2, 6, 3);
    const QString fluxo = QChar(2) + QStringLiteral("S012345\r") + QChar(2) + QStringLiteral("S0");
    const QString quadro = b.geraStringLeitura(fluxo);
    // Stops the test here on a mismatch, as decoding a wrong frame would only add misleading
    // failures.
    ASSERT_EQ(quadro, QStringLiteral("S012345"));
    b.processarString(quadro);
    EXPECT_DOUBLE_EQ(b.Peso(), 12.345);
    EXPECT_TRUE(b.PesoEstavel());
}

} // namespace
