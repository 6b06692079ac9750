#include "EstacaoFixture.h"
#include "db/DbError.h"
#include "station/TextosErro.h"
#include "station/ThreadLeitura.h"

#include <QTcpSocket>
#include <QTemporaryFile>

using namespace zenta;
using test::EstacaoTest;

namespace {

QString arquivoDeMensagens(QTemporaryFile& f, const QStringList& linhas) {
    f.open();
    f.write(linhas.join(QLatin1Char('\n')).toLatin1() + '\n');
    f.flush();
    return f.fileName();
}

QStringList respostas(QProcess& sim) {
    QStringList r;
    for (const QString& linha : QString::fromUtf8(sim.readAllStandardOutput()).split('\n'))
        if (linha.startsWith(QLatin1String("< ")))
            r.append(linha.mid(2));
    return r;
}

} // namespace

class Torfresma : public EstacaoTest {};

TEST_P(Torfresma, ConveyorErrorsAreRecordedAndAnsweredRepeatsIgnored) {
    const quint16 porta = portaLivre();
    criaPlanta(porta, portaLivre());
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));

    QTemporaryFile mensagens;
    auto sim = simulador(
        QStringLiteral("zenta-sim-torfresma"),
        {QStringLiteral("--port"), QString::number(porta), QStringLiteral("--reply-timeout"),
         QStringLiteral("1500"), QStringLiteral("--file"),
         arquivoDeMensagens(mensagens, {QStringLiteral("ERRO3"), QStringLiteral("caixa A"),
                                        QStringLiteral("caixa A")})});
    ASSERT_TRUE(espera([&] { return sim->state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(sim->exitCode(), 0) << sim->readAllStandardError().toStdString();

    const QStringList r = respostas(*sim);
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0], QStringLiteral("400: ") + textoErro(Erro::E0026));
    EXPECT_FALSE(r[1].startsWith(QLatin1String("200"))); // an unregistered box is no success
    EXPECT_EQ(r[2], QStringLiteral("(no reply)"));       // the same text again is not taken

    const auto regs = registros();
    ASSERT_EQ(regs.size(), 2);
    EXPECT_EQ(regs[0].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E0026));
    EXPECT_EQ(regs[0].value("STRING_PLC").toString(), "ERRO3");
    EXPECT_TRUE(regs[0].value("ID_PRE_ETIQUETA").isNull());
    EXPECT_EQ(regs[0].value("ID_LINHA_PRODUCAO").toInt(), kLinhaTorfresma);
    EXPECT_EQ(regs[1].value("STRING_PLC").toString(), "caixa A");
}

TEST_P(Torfresma, ConveyorErrorMarkersAreTakenEvenWhenRepeated) {
    criaPlanta(portaLivre(), portaLivre());
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    for (int i = 1; i <= 2; ++i) {
        estacao->vRetornossServerAutomatizacao.set(QStringLiteral("ERRO4"));
        ASSERT_TRUE(espera([&] { return registros().size() == i; }));
    }
    EXPECT_EQ(registros()[1].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E0027));
}

TEST_P(Torfresma, WithoutAConnectedConveyorTheCycleStillCompletes) {
    criaPlanta(portaLivre(), portaLivre());
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    estacao->vRetornossServerAutomatizacao.set(QStringLiteral("ERRO2"));
    ASSERT_TRUE(espera([&] { return registros().size() == 1; }));
    EXPECT_EQ(registros()[0].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E0025));
    EXPECT_TRUE(estacao->rodando());
}

TEST_P(Torfresma, AFaultInACycleRecordsItAnswers500AndStopsTheStation) {
    TThreadLeitura::passosDaCaixa().append(
        [](TThreadLeitura&) { throw db::DbError(QStringLiteral("falha simulada")); });
    const quint16 porta = portaLivre();
    criaPlanta(porta, portaLivre());
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));

    QTemporaryFile mensagens;
    auto sim =
        simulador(QStringLiteral("zenta-sim-torfresma"),
                  {QStringLiteral("--port"), QString::number(porta), QStringLiteral("--file"),
                   arquivoDeMensagens(mensagens, {QStringLiteral("000000123")})});
    ASSERT_TRUE(espera([&] { return sim->state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(respostas(*sim),
              QStringList{QStringLiteral("500: ") + textoErro(Erro::E9999) + "-falha simulada"});
    ASSERT_TRUE(espera([&] { return estacao->ThreadLeituraAtual() == nullptr; }));

    const auto regs = registros();
    ASSERT_EQ(regs.size(), 1);
    EXPECT_EQ(regs[0].value("MENSAGEM_ERRO").toString(), "falha simulada");
    EXPECT_EQ(regs[0].value("STRING_PLC").toString(), "000000123");
    EXPECT_FALSE(estacao->rodando());
    EXPECT_EQ(estacao->progresso(), EstacaoProducao::textoParado());
}

TEST_P(Torfresma, OversizedBinaryAndCutMessagesAreRecordedNotLost) {
    const quint16 porta = portaLivre();
    criaPlanta(porta, portaLivre());
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));

    auto envia = [&](const QByteArray& bytes, bool desconecta) {
        QTcpSocket esteira;
        esteira.connectToHost(QStringLiteral("127.0.0.1"), porta);
        ASSERT_TRUE(espera([&] { return esteira.state() == QAbstractSocket::ConnectedState; }));
        esteira.write(bytes);
        esteira.flush();
        if (desconecta)
            esteira.abort();
        else
            espera([&] { return esteira.bytesAvailable() > 0; }, 5000);
    };
    QByteArray binario(5000, '\0');
    for (int i = 0; i < binario.size(); ++i)
        binario[i] = static_cast<char>(i % 256);
    binario[0] = 'X'; // leading control characters would be trimmed
    envia(binario, false);
    ASSERT_TRUE(espera([&] { return registros().size() == 1; }));
    EXPECT_LE(registros()[0].value("STRING_PLC").toString().size(), 1024);

    envia("0000001230000004", true); // the conveyor drops the link mid-message
    ASSERT_TRUE(espera([&] { return registros().size() == 2; }));
    EXPECT_EQ(registros()[1].value("STRING_PLC").toString(), "0000001230000004");
}

ZENTA_ON_BOTH_ENGINES(Torfresma);

class Aplipack : public EstacaoTest {};

TEST_P(Aplipack, NoLeidoOnceZerosAndBoxStrings) {
    const quint16 porta = portaLivre();
    QTemporaryFile mensagens;
    auto sim =
        simulador(QStringLiteral("zenta-sim-aplipack"),
                  {QStringLiteral("--port"), QString::number(porta), QStringLiteral("--interval"),
                   QStringLiteral("300"), QStringLiteral("--file"),
                   arquivoDeMensagens(mensagens, {
                                                     QStringLiteral("NO LEIDO"),
                                                     QStringLiteral("NO LEIDO"),
                                                     QStringLiteral("AB0000000C000123003X12.34"),
                                                     QStringLiteral("ABZZZ9999C000123003X12.34"),
                                                     QStringLiteral("ABK000001C000123003X12.34"),
                                                 })});
    ASSERT_TRUE(espera([&] { return sim->bytesAvailable() > 0; })); // listening
    criaPlanta(portaLivre(), porta);
    iniciaNaLinha(QStringLiteral("Linha Aplipack"));
    ASSERT_TRUE(espera([&] { return sim->state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(sim->exitCode(), 0) << sim->readAllStandardError().toStdString();
    ASSERT_TRUE(espera([&] { return registros().size() >= 4; }));
    QThread::msleep(200);

    const auto regs = registros();
    ASSERT_EQ(regs.size(), 4);
    EXPECT_EQ(regs[0].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E0023));
    EXPECT_EQ(regs[0].value("STRING_PLC").toString(), QString());
    EXPECT_TRUE(regs[0].value("ID_PRE_ETIQUETA").isNull());
    EXPECT_EQ(regs[1].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E0001));
    EXPECT_EQ(regs[2].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E0004));
    // A known pre-label becomes the box string: product, pre-label number, R1, pieces, grams.
    EXPECT_EQ(regs[3].value("STRING_PLC").toString(),
              QStringLiteral("000000123") + QStringLiteral("0000004711") + "R1003%12340g");
    EXPECT_EQ(regs[3].value("ID_LINHA_PRODUCAO").toInt(), kLinhaAplipack);
}

TEST_P(Aplipack, AMalformedWeightIsAFaultThatStopsTheStation) {
    const quint16 porta = portaLivre();
    QTemporaryFile mensagens;
    auto sim =
        simulador(QStringLiteral("zenta-sim-aplipack"),
                  {QStringLiteral("--port"), QString::number(porta), QStringLiteral("--interval"),
                   QStringLiteral("100"), QStringLiteral("--file"),
                   arquivoDeMensagens(mensagens, {QStringLiteral("ABK000001C000123003X1x.34")})});
    ASSERT_TRUE(espera([&] { return sim->bytesAvailable() > 0; }));
    criaPlanta(portaLivre(), porta);
    iniciaNaLinha(QStringLiteral("Linha Aplipack"));
    ASSERT_TRUE(espera([&] { return estacao->ThreadLeituraAtual() == nullptr; }));
    const auto regs = registros();
    ASSERT_EQ(regs.size(), 1);
    EXPECT_TRUE(regs[0].value("MENSAGEM_ERRO").toString().contains(QLatin1String("1x.34")));
    EXPECT_FALSE(estacao->rodando());
    sim->waitForFinished(5000);
}

ZENTA_ON_BOTH_ENGINES(Aplipack);

TEST(CompletaZerosEsquerda, PadsOnlyShortTexts) {
    EXPECT_EQ(TThreadLeitura::CompletaZerosEsquerda(QStringLiteral("123"), 9), "000000123");
    EXPECT_EQ(TThreadLeitura::CompletaZerosEsquerda(QStringLiteral("12345678901"), 9),
              "12345678901");
    EXPECT_EQ(TThreadLeitura::CompletaZerosEsquerda(QString(), 2), "00");
}
