/*
 * Runs the station against simulated conveyors and checks what each message becomes: a record with
 * its error text and message string and, on the Torfresma line, a reply. There the station
 * listens, so it starts first and the simulator is given its port; on the Aplipack line the
 * station connects, so the simulator usually starts first and its port goes into the plant.
 * Messages reach the simulator process through a temporary file. Before comparing, the tests wait
 * with espera for the process to end or for the expected records. The last test covers the zero
 * padding alone.
 */
#include "EstacaoFixture.h"
#include "db/DbError.h"
#include "station/ThreadLeitura.h"
#include "station/caixa/TextosErro.h"
#include "station/esteira/EnquadradorEsteira.h"
#include "station/esteira/EsteiraAplipack.h"
#include "station/esteira/EsteiraTorfresma.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>

using namespace zenta;
using test::EstacaoTest;
using test::executa;

namespace {

// Writes one message per line as Latin-1, so control characters such as STX pass through as single
// bytes, and returns the path for --file. The caller must keep `f` alive while the simulator may
// still read it, because a QTemporaryFile deletes its file when destroyed.
QString arquivoDeMensagens(QTemporaryFile& f, const QStringList& linhas) {
    f.open();
    f.write(linhas.join(QLatin1Char('\n')).toLatin1() + '\n');
    // The file stays open here while another process reads it, so the buffered bytes must be
    // pushed out first.
    f.flush();
    return f.fileName();
}

// Picks the replies out of the simulator's output: "< 400: x" gives "400: x", other lines are
// dropped. Reading drains the process buffer, so a second call returns only what was printed
// since; call it once, after the simulator has ended, and keep the result.
QStringList respostas(QProcess& sim) {
    QStringList r;
    for (const QString& linha : QString::fromUtf8(sim.readAllStandardOutput()).split('\n'))
        if (linha.startsWith(QLatin1String("< ")))
            r.append(linha.mid(2));
    return r;
}

} // namespace

class Torfresma : public EstacaoTest {};

TEST_P(Torfresma, ConveyorErrorsAreRecordedAndARepeatGetsTheFirstReplyAgain) {
    criaPlanta();
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    const quint16 porta = portaDaEsteira();

    QTemporaryFile mensagens;
    auto sim = simulador(
        QStringLiteral("zenta-sim-torfresma"),
        {QStringLiteral("--port"), QString::number(porta), QStringLiteral("--reply-timeout"),
         QStringLiteral("1500"), QStringLiteral("--file"),
         arquivoDeMensagens(mensagens, {QStringLiteral("ERRO3"), QStringLiteral("caixa A"),
                                        QStringLiteral("caixa A")})});
    // The simulator ends by itself after its last message, so from here on its output is complete.
    ASSERT_TRUE(espera([&] { return sim->state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(sim->exitCode(), 0) << sim->readAllStandardError().toStdString();

    const QStringList r = respostas(*sim);
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0], QStringLiteral("400: ") + textoErro(Erro::E0026));
    EXPECT_FALSE(r[1].startsWith(QLatin1String("200"))); // an unregistered box is no success
    // The conveyor lost the reply and sends again: same reply, nothing registered twice.
    EXPECT_EQ(r[2], r[1]);

    const auto regs = registros();
    // Three messages, two records: ERRO3 and the first "caixa A". The repeated box is answered but
    // leaves no row.
    ASSERT_EQ(regs.size(), 2);
    EXPECT_EQ(regs[0].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E0026));
    EXPECT_EQ(regs[0].value("STRING_PLC").toString(), "ERRO3");
    EXPECT_TRUE(regs[0].value("ID_PRE_ETIQUETA").isNull());
    EXPECT_EQ(regs[0].value("ID_LINHA_PRODUCAO").toInt(), kLinhaTorfresma);
    EXPECT_EQ(regs[1].value("STRING_PLC").toString(), "caixa A");
}

TEST_P(Torfresma, ConveyorErrorMarkersAreTakenEvenWhenRepeated) {
    criaPlanta();
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    // Waiting for record i before the next marker keeps the two apart. Unlike the repeated "caixa
    // A" above, the second ERRO4 must leave a row of its own.
    for (int i = 1; i <= 2; ++i) {
        estacao->vRetornossServerAutomatizacao.set(QStringLiteral("ERRO4"));
        ASSERT_TRUE(espera([&] { return registros().size() == i; }));
    }
    EXPECT_EQ(registros()[1].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E0027));
}

TEST_P(Torfresma, WithoutAConnectedConveyorTheCycleStillCompletes) {
    criaPlanta();
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    // The message is put in directly and no socket is open, so the reply has nowhere to go; the
    // cycle must write its record and carry on all the same.
    estacao->vRetornossServerAutomatizacao.set(QStringLiteral("ERRO2"));
    ASSERT_TRUE(espera([&] { return registros().size() == 1; }));
    EXPECT_EQ(registros()[0].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E0025));
    EXPECT_TRUE(estacao->rodando());
}

TEST_P(Torfresma, AFaultInACycleRecordsItAnswers500OnOneLineAndStopsTheStation) {
    // A fault that is no database error (those refuse only their box): a first line longer
    // than a reply may be, then more.
    const QString falha = QStringLiteral("falha simulada ") + QString(300, QLatin1Char('x')) +
                          QStringLiteral("\nINSERT INTO ZENTA_PCP.PRODUCAO_AUTOMATICA (...)");
    // The text is captured by value because the step is kept in a list outside this function and
    // runs when a box arrives.
    TThreadLeitura::passosDaCaixa().append(
        [falha](TThreadLeitura&) { throw std::runtime_error(falha.toStdString()); });
    criaPlanta();
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    const quint16 porta = portaDaEsteira();

    QTemporaryFile mensagens;
    auto sim =
        simulador(QStringLiteral("zenta-sim-torfresma"),
                  {QStringLiteral("--port"), QString::number(porta), QStringLiteral("--file"),
                   arquivoDeMensagens(mensagens, {QStringLiteral("000000123")})});
    ASSERT_TRUE(espera([&] { return sim->state() == QProcess::NotRunning; }, 20000));
    // The limit of 200 characters covers the whole reply, prefix included. The first line of the
    // fault alone has 15 + 300 = 315 characters, so the cut always applies and nothing after the
    // line break can show.
    const QString resposta = (QStringLiteral("500: ") + textoErro(Erro::E9999) +
                              "-falha simulada " + QString(300, QLatin1Char('x')))
                                 .left(200);
    EXPECT_EQ(respostas(*sim), QStringList{resposta});
    // The conveyor can have its reply before the station has dealt with the end of the thread, so
    // the stopped state is checked only after this wait.
    ASSERT_TRUE(espera([&] { return estacao->ThreadLeituraAtual() == nullptr; }));

    const auto regs = registros();
    ASSERT_EQ(regs.size(), 1);
    EXPECT_EQ(regs[0].value("MENSAGEM_ERRO").toString(), falha); // the record keeps it whole
    EXPECT_EQ(regs[0].value("STRING_PLC").toString(), "000000123");
    EXPECT_FALSE(estacao->rodando());
    EXPECT_EQ(estacao->progresso(), EstacaoProducao::textoParado());
}

TEST_P(Torfresma, OversizedBinaryAndCutMessagesAreRecordedNotLost) {
    criaPlanta();
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    const quint16 porta = portaDaEsteira();

    // Sends the bytes over a connection of its own. Without `desconecta` the link is held until a
    // reply arrives or 5 s pass, then closed as the socket goes out of scope. A failed ASSERT in
    // here leaves only the lambda, not the test.
    auto envia = [&](const QByteArray& bytes, bool desconecta) {
        QTcpSocket esteira;
        esteira.connectToHost(QStringLiteral("127.0.0.1"), porta);
        ASSERT_TRUE(espera([&] { return esteira.state() == QAbstractSocket::ConnectedState; }));
        esteira.write(bytes);
        // abort() throws away what is still in Qt's write buffer, so the bytes are handed to the
        // system before it; otherwise the cut message might never leave.
        esteira.flush();
        if (desconecta)
            esteira.abort();
        else
            espera([&] { return esteira.bytesAvailable() > 0; }, 5000);
    };
    // Binary without line ends, longer than any message: one record, cut.
    QByteArray binario(5000, '\0');
    // Runs through the byte values again and again, zero and those above 127 included, but puts
    // 'x' for 10 and 13: either would end the message early and give more than one record.
    for (int i = 0; i < binario.size(); ++i)
        binario[i] = static_cast<char>(i % 256 == '\n' || i % 256 == '\r' ? 'x' : i % 256);
    binario[0] = 'X'; // leading control characters would be trimmed
    envia(binario, false);
    ASSERT_TRUE(espera([&] { return registros().size() == 1; }));
    // Only the upper bound is checked: 5000 bytes went in and at most 1024 characters may be kept.
    EXPECT_LE(registros()[0].value("STRING_PLC").toString().size(), 1024);

    // Sixteen characters without a line end: losing the link has to close the message, and what
    // had arrived by then is recorded as it is.
    envia("0000001230000004", true); // the conveyor drops the link mid-message
    ASSERT_TRUE(espera([&] { return registros().size() == 2; }));
    EXPECT_EQ(registros()[1].value("STRING_PLC").toString(), "0000001230000004");
}

// A message is what the conveyor sends until it pauses or ends a line, however the network
// cuts it; blanks and control characters around it (STX/ETX) are not part of it.
TEST_P(Torfresma, ASplitOrWrappedMessageIsOneBox) {
    criaPlanta();
    QStringList prontas; // the one place that says the station is ready, and where
    QObject::connect(estacao.get(), &EstacaoProducao::pronta,
                     [&](const QString& l) { prontas << l; });
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    const quint16 porta = portaDaEsteira();
    ASSERT_NE(porta, 0);
    // Exactly one announcement per start. The port was left to the system, so the text must carry
    // the port really opened, not the 0 of the plant.
    ASSERT_EQ(prontas.size(), 1);
    EXPECT_TRUE(prontas[0].startsWith(QLatin1String("listening on ")));
    EXPECT_TRUE(prontas[0].endsWith(QLatin1Char(':') + QString::number(porta)));
    const QString caixa = QStringLiteral("0000001230000004711R1003%12340g");
    // Options for the simulator, each with its message. The leading A, B and C make the texts
    // differ, so no round counts as a repeat of the one before. STX stands in a literal of its own
    // because C is a hex digit: "\x02C" would be read as one longer escape.
    const std::pair<QStringList, QString> envios[] = {
        {{QStringLiteral("--split"), QStringLiteral("4")}, QStringLiteral("A") + caixa},
        {{QStringLiteral("--split"), QStringLiteral("7"), QStringLiteral("--line-end")},
         QStringLiteral("B") + caixa},
        {{}, QStringLiteral("\x02") + QStringLiteral("C") + caixa + QStringLiteral("\x03")},
    };
    int n = 0;
    // The file is declared before the simulator inside the loop, so it is destroyed after it and
    // remains readable for as long as the process object exists.
    for (const auto& [opcoes, mensagem] : envios) {
        QTemporaryFile arquivo;
        auto sim = simulador(QStringLiteral("zenta-sim-torfresma"),
                             QStringList{QStringLiteral("--port"), QString::number(porta),
                                         QStringLiteral("--file"),
                                         arquivoDeMensagens(arquivo, {mensagem})} +
                                 opcoes);
        ASSERT_TRUE(espera([&] { return sim->state() == QProcess::NotRunning; }, 20000));
        ASSERT_EQ(respostas(*sim).size(), 1) << mensagem.toStdString();
        // Records add up over the rounds, so each round must raise the total by exactly one; a
        // message taken in pieces would raise it by more.
        ASSERT_EQ(registros().size(), ++n) << mensagem.toStdString();
        // The expected text goes through aparaMensagem too, so the third message is compared
        // without its STX and ETX.
        EXPECT_EQ(registros().last().value("STRING_PLC").toString(), aparaMensagem(mensagem));
    }
}

// One round of the burst test: `mensagens` lines sent against a queue set to hold `capacidade`.
// `nome` labels failures and begins each message, so the two rounds never share a text.
struct Rajada {
    const char* nome;
    int mensagens;
    int capacidade;
};

// Line-ended messages written at once, faster than the cycle: each one is recorded, or
// refused because the queue is full, and answered either way; none overwrites another.
TEST_P(Torfresma, EveryMessageOfABurstIsRecordedOrRefusedAndAnswered) {
    criaPlanta();
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    const quint16 porta = portaDaEsteira();
    for (const Rajada& r :
         {Rajada{"fits", 50, FilaEsteira::kCapacidadePadrao}, Rajada{"floods", 10000, 100}}) {
        SCOPED_TRACE(r.nome);
        estacao->vRetornossServerAutomatizacao.setCapacidade(r.capacidade);
        // Rows of the earlier round stay in the table; this count marks where the rows of this
        // round begin.
        const int antes = static_cast<int>(registros().size());
        QStringList mensagens;
        // Gives texts such as "fits caixa 00007". The zeros up to five digits make text order
        // equal to sending order, which the check at the end of the round relies on; 10000
        // messages run from 00000 to 09999 and still fit that width.
        for (int i = 0; i < r.mensagens; ++i)
            mensagens << QStringLiteral("%1 caixa %2")
                             .arg(QLatin1String(r.nome))
                             .arg(i, 5, 10, QLatin1Char('0'));
        QTemporaryFile arquivo;
        auto sim =
            simulador(QStringLiteral("zenta-sim-torfresma"),
                      {QStringLiteral("--port"), QString::number(porta), QStringLiteral("--batch"),
                       QStringLiteral("--reply-timeout"), QStringLiteral("30000"),
                       QStringLiteral("--file"), arquivoDeMensagens(arquivo, mensagens)});
        ASSERT_TRUE(espera([&] { return sim->state() == QProcess::NotRunning; }, 120000));
        const QStringList resp = respostas(*sim);
        EXPECT_EQ(sim->exitCode(), 0) << sim->readAllStandardError().toStdString();
        // One reply for each message, whether recorded or refused. Refusals are recognised by the
        // word "cheia" in the reply.
        ASSERT_EQ(resp.size(), r.mensagens);
        const int recusadas = static_cast<int>(resp.filter(QLatin1String("cheia")).size());

        const auto regs = registros().mid(antes);
        // Accounts for each message once: if 9000 of the 10000 were refused, exactly 1000 rows
        // must exist. A lost message makes the sum too small, a doubled one too large.
        EXPECT_EQ(regs.size() + recusadas, r.mensagens);
        // With room for the whole burst no refusal is excusable. In the flooding round the number
        // depends on timing, so only the sum above is checked.
        if (r.capacidade >= r.mensagens) {
            EXPECT_EQ(recusadas, 0);
        }
        // The empty text sorts before any message, so the first comparison holds. The comparison
        // is strict, so it also catches a message recorded twice.
        QString anterior;
        for (const QVariantMap& reg : regs) {
            const QString texto = reg.value("STRING_PLC").toString();
            EXPECT_TRUE(mensagens.contains(texto)) << texto.toStdString();
            EXPECT_LT(anterior, texto); // in arrival order
            anterior = texto;
        }
    }
}

// The conveyor reconnected and left an idle connection behind: the new connection replaces
// it, and the replies go where the messages came from.
TEST_P(Torfresma, ANewConnectionReplacesTheStaleOneAndTakesItsReplies) {
    criaPlanta();
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    const quint16 porta = portaDaEsteira();
    QTcpSocket antiga;
    antiga.connectToHost(QStringLiteral("127.0.0.1"), porta);
    // The server must have counted the idle link before the simulator starts; otherwise the order
    // of the two connections would be open and the test could pass without any replacement.
    ASSERT_TRUE(espera([&] { return estacao->esteiraTorfresma().conexoes() == 1; }));

    QTemporaryFile arquivo;
    auto sim =
        simulador(QStringLiteral("zenta-sim-torfresma"),
                  {QStringLiteral("--port"), QString::number(porta), QStringLiteral("--file"),
                   arquivoDeMensagens(arquivo, {QStringLiteral("ERRO1")})});
    ASSERT_TRUE(espera([&] { return sim->state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(respostas(*sim), QStringList{QStringLiteral("400: ") + textoErro(Erro::E0024)});
    // The station has to close the idle link itself, since this side never does. With no bytes on
    // it, the reply cannot have gone there as well.
    ASSERT_TRUE(espera([&] { return antiga.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(antiga.bytesAvailable(), 0);
}

// A line that cannot open its conveyor link warns, naming address and port, and shows that
// it is stopped.
// A Torfresma port another program holds leaves the station stopped after the warning; an
// Aplipack conveyor not up yet (the PC boots first after a power cut) does not: the station
// starts, its link says so in the log and connects once the conveyor is there.
TEST_P(Torfresma, ALinkThatCannotOpenAtStart) {
    QTcpServer ocupada; // another program holds the conveyor's port
    ASSERT_TRUE(ocupada.listen(QHostAddress::Any, 0));
    const quint16 semAplipack = portaLivre(); // kept for the conveyor that comes later
    criaPlanta(ocupada.serverPort(), semAplipack);
    QStringList avisos, prontas, log;
    // Serves as context for the connections. Declared after the lists, it is destroyed before them
    // and takes the connections with it; the station belongs to the fixture and lives longer than
    // this function, so a late signal would otherwise write to lists already gone.
    QObject receptor; // the lists outlive what the station says to it
    QObject::connect(estacao.get(), &EstacaoProducao::advertencia, &receptor,
                     [&](const QString& m) { avisos << m; });
    QObject::connect(estacao.get(), &EstacaoProducao::pronta, &receptor,
                     [&](const QString& l) { prontas << l; });
    estacao->setMonitorar(true);
    QObject::connect(estacao.get(), &EstacaoProducao::linhaLog, &receptor,
                     [&](const QString& l) { log << l; });
    // Carries out the steps of a start without checking that it succeeds, because the first of the
    // two calls has to fail.
    const auto inicia = [&](const char* linha) {
        estacao->FormShow();
        estacao->setNomeEstacao(QStringLiteral("ESTACAO01"));
        for (int i = 0; i < estacao->linhas().size(); ++i)
            if (estacao->linhas()[i].value(QStringLiteral("DESCRICAO")) == QLatin1String(linha))
                estacao->setIndiceLinha(i);
        estacao->btnInicioClick();
    };

    inicia("Linha Torfresma");
    // One warning, not one per attempt, and it must name the port so that an operator can find the
    // program holding it.
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos.last().contains(QLatin1Char(':') + QString::number(ocupada.serverPort())))
        << avisos.last().toStdString();
    EXPECT_FALSE(estacao->rodando());
    EXPECT_EQ(estacao->ThreadLeituraAtual(), nullptr);
    EXPECT_EQ(estacao->progresso(), EstacaoProducao::textoParado());
    EXPECT_TRUE(prontas.isEmpty());

    // Set before the start, so that the repeated attempts come every 100 ms and fit well within
    // the waits below.
    estacao->esteiraAplipack().setIntervaloReconexao(100);
    inicia("Linha Aplipack");
    // Still the one warning from the Torfresma start: an Aplipack conveyor that does not answer
    // adds none.
    EXPECT_EQ(avisos.size(), 1);
    EXPECT_TRUE(estacao->rodando());
    const QString endereco = QStringLiteral("127.0.0.1:") + QString::number(semAplipack);
    EXPECT_EQ(prontas, QStringList{QStringLiteral("connecting to ") + endereco});
    // Waits until an attempt has failed before the simulator is started. Otherwise the first
    // attempt might already find it, and the later connection would prove nothing about trying
    // again.
    ASSERT_TRUE(espera([&] {
        return !log.filter(QStringLiteral("Esteira ") + endereco +
                           QStringLiteral(" desconectada - nova tentativa"))
                    .isEmpty();
    }));

    // Once the conveyor is there, the running station connects and takes its messages.
    QTemporaryFile arquivo;
    auto sim =
        simulador(QStringLiteral("zenta-sim-aplipack"),
                  {QStringLiteral("--port"), QString::number(semAplipack), QStringLiteral("--file"),
                   arquivoDeMensagens(arquivo, {QStringLiteral("NO LEIDO")})});
    ASSERT_TRUE(espera([&] { return registros().size() == 1; }));
    // No wait is needed here: the message could only arrive over the new link, so the log line
    // about it has come before the record.
    EXPECT_FALSE(log.filter(QStringLiteral("Esteira ") + endereco + QStringLiteral(" reconectada"))
                     .isEmpty());
    EXPECT_TRUE(estacao->rodando());
    // Gives the simulator time to end by itself before its process object and message file are
    // destroyed; the result does not matter.
    sim->waitForFinished(5000);
}

ZENTA_ON_BOTH_ENGINES(Torfresma);

class Aplipack : public EstacaoTest {};

// In "ABK000001C000123003X12.34" the product is the six characters from position 10, the pieces
// the next three, and the weight the five after the X. Product 000123 is padded to nine digits,
// pre-label 4711 to ten, and 12.34 becomes 12340 g. The sentinel weighs 99.99, hence 99990g, so no
// other box yields its string.
TEST_P(Aplipack, NoLeidoOnceZerosAndBoxStrings) {
    // The last box is a sentinel: once it is recorded, every message before it has been
    // handled, and a record they should not leave would stand before it.
    const QString sentinela =
        QStringLiteral("000000123") + QStringLiteral("0000004711") + "R1003%99990g";
    QTemporaryFile mensagens;
    quint16 porta = 0;
    auto sim = simuladorOuvindo(QStringLiteral("zenta-sim-aplipack"),
                                {QStringLiteral("--interval"), QStringLiteral("300"),
                                 QStringLiteral("--file"),
                                 arquivoDeMensagens(mensagens,
                                                    {
                                                        QStringLiteral("NO LEIDO"),
                                                        QStringLiteral("NO LEIDO"),
                                                        QStringLiteral("AB0000000C000123003X12.34"),
                                                        QStringLiteral("AB0000000C000123003X00.00"),
                                                        QStringLiteral("ABZZZ9999C000123003X12.34"),
                                                        QStringLiteral("ABK000001C000123003X12.34"),
                                                        QStringLiteral("ABK000001C000123003X99.99"),
                                                    })},
                                porta);
    ASSERT_NE(porta, 0);
    // The plant comes after the simulator because the conveyor port stored in it is the one the
    // simulator has just reported.
    criaPlanta(0, porta);
    iniciaNaLinha(QStringLiteral("Linha Aplipack"));
    ASSERT_TRUE(espera([&] { return sim->state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(sim->exitCode(), 0) << sim->readAllStandardError().toStdString();
    // Waits for the sentinel rather than for a count: a surplus record would reach the count early
    // and leave the last message unhandled.
    ASSERT_TRUE(espera([&] {
        for (const QVariantMap& r : registros())
            if (r.value("STRING_PLC").toString() == sentinela)
                return true;
        return false;
    }));

    // Each "NO LEIDO" is a box not read: two in a row are two records. An error record keeps
    // the message it refuses.
    auto regs = registros();
    // Seven messages, seven records. The sentinel is taken off the end, so the indexes below
    // follow the order of the message file.
    ASSERT_EQ(regs.size(), 7);
    EXPECT_EQ(regs.takeLast().value("STRING_PLC").toString(), sentinela);
    for (int i : {0, 1}) {
        EXPECT_EQ(regs[i].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E0023));
        EXPECT_EQ(regs[i].value("STRING_PLC").toString(), QStringLiteral("NO LEIDO"));
        EXPECT_TRUE(regs[i].value("ID_PRE_ETIQUETA").isNull());
    }
    EXPECT_EQ(regs[2].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E0001));
    EXPECT_EQ(regs[2].value("STRING_PLC").toString(), QStringLiteral("AB0000000C000123003X12.34"));
    // The weight is checked after the pre-label even when that failed.
    EXPECT_EQ(regs[3].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E0002));
    // ZZZ9999 is not all zeros but is unknown to the plant, and so gets a different error from the
    // zeros above.
    EXPECT_EQ(regs[4].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E0004));
    EXPECT_EQ(regs[4].value("STRING_PLC").toString(), QStringLiteral("ABZZZ9999C000123003X12.34"));
    // A known pre-label becomes the box string: product, pre-label number, R1, pieces, grams.
    EXPECT_EQ(regs[5].value("STRING_PLC").toString(),
              QStringLiteral("000000123") + QStringLiteral("0000004711") + "R1003%12340g");
    EXPECT_EQ(regs[5].value("ID_LINHA_PRODUCAO").toInt(), kLinhaAplipack);
}

// Even with a pre-label of zeros the weight check still runs: a weight that is no number
// refuses the box with the general error and its reason, and the station takes the next one.
TEST_P(Aplipack, AMalformedWeightRefusesTheBoxAndTheStationCarriesOn) {
    QTemporaryFile mensagens;
    quint16 porta = 0;
    auto sim = simuladorOuvindo(
        QStringLiteral("zenta-sim-aplipack"),
        {QStringLiteral("--interval"), QStringLiteral("100"), QStringLiteral("--file"),
         arquivoDeMensagens(
             mensagens, {QStringLiteral("AB0000000C000123003X1x.34"), QStringLiteral("NO LEIDO")})},
        porta);
    ASSERT_NE(porta, 0);
    criaPlanta(0, porta);
    iniciaNaLinha(QStringLiteral("Linha Aplipack"));
    // Kept only to compare at the end: the same pointer shows that the thread survived the bad box
    // and was not replaced by a restart.
    const TThreadLeitura* thread = estacao->ThreadLeituraAtual();
    ASSERT_TRUE(espera([&] { return registros().size() == 2; }));
    const auto regs = registros();
    // The weight field is the five characters after the X, here "1x.34", and the error text quotes
    // it as received. The zeros of the pre-label alone would have given another error, so this
    // text shows that the weight check ran.
    EXPECT_EQ(
        regs[0].value("MENSAGEM_ERRO").toString(),
        textoErro(Erro::E9999) +
            QStringLiteral("-Valor inválido no campo peso da mensagem da esteira: \"1x.34\""));
    EXPECT_EQ(regs[0].value("ID_LINHA_PRODUCAO").toInt(), kLinhaAplipack);
    // The second message is there to prove that reading goes on after the refusal.
    EXPECT_EQ(regs[1].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E0023));
    EXPECT_TRUE(estacao->rodando());
    EXPECT_EQ(estacao->ThreadLeituraAtual(), thread);
    sim->waitForFinished(5000);
}

// Messages split by the network, wrapped in STX/ETX, or several in one write, each a box.
TEST_P(Aplipack, SplitWrappedAndBatchedMessagesAreEachOneBox) {
    // Options for the simulator and the messages it sends. Both rounds end with the same box, so
    // one expected string serves for both.
    const std::pair<QStringList, QStringList> envios[] = {
        {{QStringLiteral("--split"), QStringLiteral("3")},
         {QStringLiteral("\x02") + QStringLiteral("ABK000001C000123003X12.34\x03")}},
        {{QStringLiteral("--batch")},
         {QStringLiteral("NO LEIDO"), QStringLiteral("ABK000001C000123003X12.34")}},
    };
    criaPlanta();
    for (const auto& [opcoes, mensagens] : envios) {
        SCOPED_TRACE(opcoes.join(' ').toStdString());
        QTemporaryFile arquivo;
        quint16 porta = 0;
        auto sim = simuladorOuvindo(QStringLiteral("zenta-sim-aplipack"),
                                    QStringList{QStringLiteral("--interval"), QStringLiteral("100"),
                                                QStringLiteral("--file"),
                                                arquivoDeMensagens(arquivo, mensagens)} +
                                        opcoes,
                                    porta);
        ASSERT_NE(porta, 0);
        // Each simulator listens on a port of its own choosing, so the line is pointed at the new
        // one before each start; the plant itself is inserted just once.
        mudaPorta(kLinhaAplipack, porta);
        // The box of the round before comes again, so the value kept from it is dropped before the
        // next start.
        estacao->vControleValor.clear();
        const int antes = static_cast<int>(registros().size());
        iniciaNaLinha(QStringLiteral("Linha Aplipack"));
        ASSERT_TRUE(espera([&] { return registros().size() == antes + mensagens.size(); }));
        EXPECT_EQ(registros().last().value("STRING_PLC").toString(),
                  QStringLiteral("000000123") + QStringLiteral("0000004711") + "R1003%12340g");
        ASSERT_TRUE(espera([&] { return sim->state() == QProcess::NotRunning; }));
        // The round ends only when the thread is gone; the next one changes the port and starts
        // the station again, and must not meet a thread still reading from the old link.
        estacao->btnInicioClick(); // Parar
        ASSERT_TRUE(espera([&] { return estacao->ThreadLeituraAtual() == nullptr; }));
    }
}

// Fields that are no plain number ("nan", "inf", an exponent, a sign) refuse their box with the
// reason, whatever toDouble would make of them; the record keeps the message.
TEST_P(Aplipack, OnlyDigitsAndOneDecimalMarkAreANumber) {
    const QString sentinela =
        QStringLiteral("000000123") + QStringLiteral("0000004711") + "R1003%12340g";
    const std::pair<QString, QString> recusadas[] = {
        {QStringLiteral("ABK000001C000123003X  nan"), QStringLiteral("peso")},
        {QStringLiteral("ABK000001C000123003X  inf"), QStringLiteral("peso")},
        {QStringLiteral("ABK000001C000123003X1.2e1"), QStringLiteral("peso")},
        {QStringLiteral("ABK000001C000123003X-1.00"), QStringLiteral("peso")},
        {QStringLiteral("ABK000001C000123003X1.2.3"), QStringLiteral("peso")},
        {QStringLiteral("ABK000001C   nan003X12.34"), QStringLiteral("produto")},
        {QStringLiteral("ABK000001C1.0e02003X12.34"), QStringLiteral("produto")},
    };
    QStringList mensagens;
    for (const auto& [m, campo] : recusadas)
        mensagens << m;
    mensagens << QStringLiteral("ABK000001C000123003X12,34"); // a decimal comma is a weight
    QTemporaryFile arquivo;
    quint16 porta = 0;
    auto sim = simuladorOuvindo(QStringLiteral("zenta-sim-aplipack"),
                                {QStringLiteral("--interval"), QStringLiteral("50"),
                                 QStringLiteral("--file"), arquivoDeMensagens(arquivo, mensagens)},
                                porta);
    ASSERT_NE(porta, 0);
    criaPlanta(0, porta);
    iniciaNaLinha(QStringLiteral("Linha Aplipack"));
    // Seven refusals and the box with the decimal comma make eight records. That last one also
    // shows that the refusals did not stop the station.
    ASSERT_TRUE(espera([&] { return registros().size() == mensagens.size(); }, 20000));
    const auto regs = registros();
    for (int i = 0; i < static_cast<int>(std::size(recusadas)); ++i) {
        const auto& [m, campo] = recusadas[i];
        SCOPED_TRACE(m.toStdString());
        // Cuts the expected value out of the message by position: five characters from 20 for the
        // weight, six from 10 for the product. The blanks belong to it, so "   nan" is quoted with
        // its three blanks.
        const QString valor = campo == QLatin1String("peso") ? m.mid(20, 5) : m.mid(10, 6);
        EXPECT_EQ(regs[i].value("MENSAGEM_ERRO").toString(),
                  textoErro(Erro::E9999) +
                      QStringLiteral("-Valor inválido no campo %1 da mensagem da esteira: \"%2\"")
                          .arg(campo, valor));
        EXPECT_EQ(regs[i].value("STRING_PLC").toString(), m);
    }
    EXPECT_EQ(regs.last().value("STRING_PLC").toString(), sentinela);
    EXPECT_TRUE(estacao->rodando());
    sim->waitForFinished(5000);
}

// Two messages in one packet, bare or each in STX...ETX, are two boxes.
TEST_P(Aplipack, MessagesGluedInOnePacketAreEachOneBox) {
    const QString caixa = QStringLiteral("ABK000001C000123003X12.34");
    const QString outra = QStringLiteral("ABZZZ9999C000123003X12.34");
    const QString stx(QChar(2)), etx(QChar(3));
    // The bare round has no separators at all: 8 characters of "NO LEIDO", then two boxes of 25,
    // 58 in one run. The station has to find the borders from the content; in the second round STX
    // and ETX mark them.
    const QStringList envios[] = {
        {QStringLiteral("NO LEIDO"), caixa, outra},
        {stx + QStringLiteral("NO LEIDO") + etx, stx + caixa + etx, stx + outra + etx},
    };
    criaPlanta();
    for (const QStringList& mensagens : envios) {
        SCOPED_TRACE(mensagens.join(QString()).toStdString());
        QTemporaryFile arquivo;
        quint16 porta = 0;
        auto sim = simuladorOuvindo(QStringLiteral("zenta-sim-aplipack"),
                                    {QStringLiteral("--interval"), QStringLiteral("100"),
                                     QStringLiteral("--glued"), QStringLiteral("--file"),
                                     arquivoDeMensagens(arquivo, mensagens)},
                                    porta);
        ASSERT_NE(porta, 0);
        mudaPorta(kLinhaAplipack, porta);
        estacao->vControleValor.clear();
        const int antes = static_cast<int>(registros().size());
        iniciaNaLinha(QStringLiteral("Linha Aplipack"));
        // Exactly three more records: glued messages taken as one would never reach this count.
        ASSERT_TRUE(espera([&] { return registros().size() == antes + 3; }));
        const auto regs = registros().mid(antes);
        EXPECT_EQ(regs[0].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E0023));
        EXPECT_EQ(regs[1].value("STRING_PLC").toString(),
                  QStringLiteral("000000123") + QStringLiteral("0000004711") + "R1003%12340g");
        EXPECT_EQ(regs[2].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E0004));
        // The refused box keeps its text as sent, without STX and ETX, so this check holds for
        // both rounds.
        EXPECT_EQ(regs[2].value("STRING_PLC").toString(), outra);
        ASSERT_TRUE(espera([&] { return sim->state() == QProcess::NotRunning; }));
        estacao->btnInicioClick(); // Parar
        ASSERT_TRUE(espera([&] { return estacao->ThreadLeituraAtual() == nullptr; }));
    }
}

// The conveyor restarts: the station, still running, connects again and takes its messages.
// Both run on the same port, which the test keeps between them (portaLivre).
TEST_P(Aplipack, AConveyorThatRestartsIsConnectedAgain) {
    const quint16 porta = portaLivre();
    // Starts a conveyor with one message on the kept port. The file comes from the caller because
    // the process goes on using it after the lambda returns.
    const auto conveyor = [&](const QString& mensagem, QTemporaryFile& arquivo) {
        auto sim = simulador(QStringLiteral("zenta-sim-aplipack"),
                             {QStringLiteral("--port"), QString::number(porta),
                              QStringLiteral("--interval"), QStringLiteral("100"),
                              QStringLiteral("--file"), arquivoDeMensagens(arquivo, {mensagem})});
        // The port is known beforehand, so the first output is enough to show that the simulator
        // is up. EXPECT is used because ASSERT cannot stand in a lambda that returns a value.
        EXPECT_TRUE(espera([&] { return sim->bytesAvailable() > 0; })); // listening
        return sim;
    };
    QTemporaryFile primeiro, segundo;
    auto sim = conveyor(QStringLiteral("NO LEIDO"), primeiro);
    criaPlanta(0, porta);
    estacao->esteiraAplipack().setIntervaloReconexao(100);
    iniciaNaLinha(QStringLiteral("Linha Aplipack"));
    ASSERT_TRUE(espera([&] { return registros().size() == 1; }));
    ASSERT_TRUE(espera([&] { return sim->state() == QProcess::NotRunning; })); // it went away
    // The process being gone is not enough: the station must have noticed the loss too. Only then
    // does a second record prove a new connection.
    ASSERT_TRUE(espera([&] { return !estacao->esteiraAplipack().conectada(); }));

    // The assignment destroys the first process object, which has already ended; its port is free
    // again for the new simulator.
    sim = conveyor(QStringLiteral("ABK000001C000123003X12.34"), segundo);
    ASSERT_TRUE(espera([&] { return registros().size() == 2; }));
    EXPECT_EQ(registros()[1].value("STRING_PLC").toString(),
              QStringLiteral("000000123") + QStringLiteral("0000004711") + "R1003%12340g");
    EXPECT_TRUE(estacao->rodando());
}

ZENTA_ON_BOTH_ENGINES(Aplipack);

// The width is a minimum, not a limit: eleven digits asked for as nine come back whole, since
// cutting them would turn one number into another.
TEST(CompletaZerosEsquerda, PadsOnlyShortTexts) {
    EXPECT_EQ(TThreadLeitura::CompletaZerosEsquerda(QStringLiteral("123"), 9), "000000123");
    EXPECT_EQ(TThreadLeitura::CompletaZerosEsquerda(QStringLiteral("12345678901"), 9),
              "12345678901");
    EXPECT_EQ(TThreadLeitura::CompletaZerosEsquerda(QString(), 2), "00");
}
