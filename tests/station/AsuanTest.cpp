// Asuan lines end to end: the station and the simulated PLC over loopback, on both engines.

#include "EstacaoFixture.h"
#include "db/Query.h"
#include "plugin/RotinasBanco.h"
#include "station/ClienteOPC.h"
#include "station/TextosErro.h"
#include "station/ThreadLeitura.h"

#include <QTemporaryFile>

using namespace zenta;

namespace {

// A 32-character box string and a shorter one (the PLC leaves the last registers at 0).
const QString kCaixa32 = QStringLiteral("000100101") + "1000000001" + "R1003%" + "125000g";
const QString kCaixa30 = QStringLiteral("000100102") + "1000000002" + "R1005%" + "9850g";
const QString kCaixa31 = QStringLiteral("000100101") + "1000000003" + "R1002%" + "11200g";

class Asuan : public test::EstacaoTest {
protected:
    static constexpr int kLinhaAsuan = 30;

    void SetUp() override {
        EstacaoTest::SetUp();
        if (IsSkipped())
            return;
        QObject::connect(estacao.get(), &EstacaoProducao::linhaLog, [this](const QString& l) {
            m_log.append(l.mid(25)); // after "dd/MM/yyyy hh:mm:ss:zzz: "
        });
        QObject::connect(estacao.get(), &EstacaoProducao::advertencia,
                         [this](const QString& m) { m_advertencias.append(m); });
    }

    // The plant with an Asuan line whose PLC is at `servidor`, items HR10 (station ready),
    // HR11 (data ready) and HR100[0..31].
    void criaLinhaAsuan(const QString& servidor, const QString& tagWrite = QStringLiteral("HR10")) {
        criaPlanta(portaLivre(), portaLivre());
        test::executa(QStringLiteral(
            "INSERT INTO ZENTA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, "
            "ATIVA, FORNECEDOR_ESTEIRA_AUTOMAT, UTILIZA_ESTEIRA_AUTOMATIZADA, "
            "IMPRIME_ETIQUETA_ERRO, TIMEOUT_PESAGEM) VALUES (30, 1, 'Linha Asuan', 1, 'Asuan', 1, "
            "0, 7000)"));
        test::executa(QStringLiteral("INSERT INTO ZENTA_PCP.USUARIO_LINHA_PRODUCAO (USUARIO, "
                                     "ID_LINHA_PRODUCAO) VALUES (:u, 30)"),
                      {{QStringLiteral("u"), RetornaUsuario()}});
        test::executa(
            QStringLiteral("INSERT INTO ZENTA_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, "
                           "CODIGO_EMPRESA, ESTACAO, PLC_COMUNICACAO, PLC_TAG_SERVER, "
                           "PLC_TAG_IDENTIFICADOR, PLC_TAG_READ_ITEM1, PLC_TAG_WRITE_ITEM1) "
                           "VALUES (1, 1, 'ESTACAO01', 'OPC', :s, 'HR11', 'HR100', :w)"),
            {{QStringLiteral("s"), servidor}, {QStringLiteral("w"), tagWrite}});
    }

    // Presses "Iniciar" on the Asuan line; the station may refuse to start.
    void pressionaIniciar() {
        estacao->FormShow();
        estacao->setNomeEstacao(QStringLiteral("ESTACAO01"));
        for (int i = 0; i < estacao->linhas().size(); ++i)
            if (estacao->linhas()[i].value(QStringLiteral("DESCRICAO")) == "Linha Asuan")
                estacao->setIndiceLinha(i);
        estacao->btnInicioClick();
    }

    // The station stops before its PLC goes away.
    void TearDown() override {
        if (estacao)
            estacao->FormClose();
        for (const auto& p : m_plcs) {
            p->kill();
            p->waitForFinished();
        }
        EstacaoTest::TearDown();
    }

    QProcess* plc(quint16 porta, const QStringList& extra) {
        m_plcs.push_back(
            simulador(QStringLiteral("zenta-sim-plc"),
                      QStringList{QStringLiteral("--port"), QString::number(porta)} + extra));
        QProcess* p = m_plcs.back().get();
        EXPECT_TRUE(espera([&] { return saida(*p).contains(QLatin1String("listening")); }));
        return p;
    }
    // Everything the simulator printed so far, without the time stamps.
    QString saida(QProcess& p) {
        for (const QByteArray& l : p.readAllStandardOutput().split('\n'))
            if (!l.isEmpty())
                m_saida += QString::fromUtf8(l.mid(l.indexOf(' ') + 1)) + QLatin1Char('\n');
        return m_saida;
    }
    QString arquivo(const QStringList& caixas) {
        m_caixas.open();
        m_caixas.write(caixas.join(QLatin1Char('\n')).toLatin1() + '\n');
        m_caixas.flush();
        return m_caixas.fileName();
    }
    static QString url(quint16 porta) {
        return QStringLiteral("modbus-tcp://127.0.0.1:%1/1").arg(porta);
    }
    QStringList handshake() const {
        QStringList h;
        for (const QString& l : m_log)
            if (l.startsWith(QLatin1String("DSR: ")) || l.startsWith(QLatin1String("DTR: ")))
                h.append(l);
        return h;
    }
    QStringList strings() {
        QStringList s;
        for (const QVariantMap& r : registros())
            s.append(r.value(QStringLiteral("STRING_PLC")).toString());
        return s;
    }

    std::vector<std::unique_ptr<QProcess>> m_plcs;
    QStringList m_log;
    QStringList m_advertencias;
    QString m_saida;
    QTemporaryFile m_caixas;
};

TEST_P(Asuan, EachBoxHandedOverPassesTheCycleWithTheHandshakeInOrder) {
    const quint16 porta = portaLivre();
    auto sim = plc(porta, {QStringLiteral("--file"), arquivo({kCaixa32, kCaixa30})});
    criaLinhaAsuan(url(porta));
    pressionaIniciar();
    ASSERT_TRUE(estacao->rodando());
    const std::shared_ptr<LigacaoOPC> ligacao = estacao->ThreadLeituraAtual()->ligacaoOPC();
    // Items in the order station ready, data ready, data 0..31.
    QStringList itens{QStringLiteral("HR10"), QStringLiteral("HR11")};
    for (int k = 0; k < 32; ++k)
        itens.append(QStringLiteral("HR100[%1]").arg(k));
    EXPECT_EQ(ligacao->listaItens(), itens);
    EXPECT_EQ(ligacao->mynumselecteditems(), 34);

    ASSERT_TRUE(espera([&] { return saida(*sim).contains(QLatin1String("hand-over 2:")); }));
    ASSERT_TRUE(espera([&] { return registros().size() == 2; }));
    EXPECT_EQ(strings(), (QStringList{kCaixa32, kCaixa30}));
    EXPECT_EQ(registros()[0].value("ID_LINHA_PRODUCAO").toInt(), kLinhaAsuan);
    EXPECT_TRUE(m_log.contains(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") + kCaixa32));

    ASSERT_TRUE(espera([&] { return handshake().size() >= 7; }));
    const QString pronto = QStringLiteral("DSR: HR10 = 1"),
                  retirada = QStringLiteral("DSR: HR10 = 0"),
                  limpa = QStringLiteral("DTR: HR100 = 0");
    EXPECT_EQ(handshake().mid(0, 7),
              (QStringList{pronto, retirada, limpa, pronto, retirada, limpa, pronto}));

    // Stopping while the station waits: the ready flag drops, the link is released, no record.
    estacao->btnInicioClick();
    ASSERT_TRUE(espera([&] { return estacao->ThreadLeituraAtual() == nullptr; }));
    ASSERT_TRUE(
        espera([&] { return saida(*sim).endsWith(QLatin1String("ready register = 0\n")); }));
    EXPECT_EQ(ligacao->myconnectionhandle(), -1);
    EXPECT_EQ(ligacao->mynumselecteditems(), 0);
    EXPECT_EQ(registros().size(), 2);
    EXPECT_TRUE(m_advertencias.isEmpty());
}

TEST_P(Asuan, NoBoxMeansNoDataReadsAndBoxesLeftInPlaceAreTakenOnceAndWhole) {
    const quint16 porta = portaLivre();
    auto sim = plc(porta, {QStringLiteral("--leave-box"), QStringLiteral("300")}); // boxes on stdin
    criaLinhaAsuan(url(porta));
    pressionaIniciar();
    ASSERT_TRUE(estacao->rodando());
    ASSERT_TRUE(espera([&] { return m_log.count(QStringLiteral("Valor DTR = 0")) >= 5; }));
    EXPECT_FALSE(m_log.contains(QStringLiteral("Try Balança DATA")));
    EXPECT_TRUE(registros().isEmpty());

    // The PLC replaces each box left in place by the next one while the station reads it.
    sim->write(
        (QStringList{kCaixa31, kCaixa30, kCaixa32}.join(QLatin1Char('\n')) + '\n').toLatin1());
    ASSERT_TRUE(espera([&] { return saida(*sim).contains(QLatin1String("box 3 withdrawn")); }));
    ASSERT_TRUE(espera([&] { return registros().size() >= 3; }));
    EXPECT_EQ(strings(), (QStringList{kCaixa31, kCaixa30, kCaixa32}));
    EXPECT_FALSE(saida(*sim).contains(QLatin1String("taken twice")));
    // The station read the box again while the PLC still showed it and took nothing.
    EXPECT_GE(m_log.count(QStringLiteral("String Lida Atual = ") + kCaixa31), 2);
    EXPECT_TRUE(m_log.contains(QStringLiteral("Valor Retorno Balanca: ")));
}

TEST_P(Asuan, APlcDroppingItsLinkMidBoxIsRecordedAndTheBoxComesThroughAfterwards) {
    const quint16 porta = portaLivre();
    auto sim = plc(porta, {QStringLiteral("--drop-at"), QStringLiteral("2"),
                           QStringLiteral("--down"), QStringLiteral("800"),
                           QStringLiteral("--file"), arquivo({kCaixa32, kCaixa30, kCaixa31})});
    criaLinhaAsuan(url(porta));
    pressionaIniciar();
    ASSERT_TRUE(estacao->rodando());
    ASSERT_TRUE(espera([&] { return saida(*sim).contains(QLatin1String("hand-over 3:")); }, 20000));
    ASSERT_TRUE(espera([&] { return strings().contains(kCaixa31); }));
    EXPECT_TRUE(saida(*sim).contains(QLatin1String("dropped the connection during box 2")));

    QStringList caixas;
    QStringList erros;
    for (const QVariantMap& r : registros()) {
        const QString s = r.value(QStringLiteral("STRING_PLC")).toString();
        const QString m = r.value(QStringLiteral("MENSAGEM_ERRO")).toString();
        if (m == textoErro(Erro::E9996) || m == textoErro(Erro::E9997))
            erros.append(m.left(10) + QLatin1Char(' ') + s);
        else
            caixas.append(s);
    }
    // Every box handed over has its record, once; the cut read and the lost link one each.
    EXPECT_EQ(caixas, (QStringList{kCaixa32, kCaixa30, kCaixa31}));
    EXPECT_EQ(erros, (QStringList{QStringLiteral("ERROR_9997 ") + kCaixa30.left(16),
                                  QStringLiteral("ERROR_9996 ")}));
    EXPECT_TRUE(estacao->rodando());
}

TEST_P(Asuan, TheRestartTimerReplacesTheThreadWhichConnectsAgain) {
    const quint16 porta = portaLivre();
    auto sim = plc(porta, {QStringLiteral("--file"), QStringLiteral("/dev/null")});
    criaLinhaAsuan(url(porta));
    pressionaIniciar();
    ASSERT_TRUE(estacao->rodando());
    estacao->TimerThread().setInterval(300); // instead of 25 minutes
    const std::shared_ptr<LigacaoOPC> antiga = estacao->ThreadLeituraAtual()->ligacaoOPC();
    ASSERT_TRUE(espera([&] {
        return estacao->ThreadLeituraAtual() &&
               estacao->ThreadLeituraAtual()->ligacaoOPC() != antiga;
    }));
    estacao->TimerThread().stop();
    EXPECT_TRUE(estacao->rodando());
    EXPECT_EQ(antiga->myconnectionhandle(), -1);
    EXPECT_NE(estacao->ThreadLeituraAtual()->ligacaoOPC()->myconnectionhandle(), -1);
    // The old thread dropped the ready flag; the new one raises it again.
    ASSERT_TRUE(espera([&] {
        return saida(*sim).contains(QLatin1String("ready register = 0\nready register = 1"));
    }));
}

TEST_P(Asuan, AnUnreachablePlcWarnsOnceAndLeavesTheStationStoppedWithoutARecord) {
    criaLinhaAsuan(url(portaLivre()));
    pressionaIniciar();
    EXPECT_FALSE(estacao->rodando());
    EXPECT_EQ(estacao->ThreadLeituraAtual(), nullptr);
    EXPECT_EQ(m_advertencias, QStringList{textoErro(Erro::E9995)});
    EXPECT_TRUE(registros().isEmpty());
}

TEST_P(Asuan, ATagThePlcDoesNotHaveIsRecordedAndTheStationStaysStopped) {
    const quint16 porta = portaLivre();
    plc(porta, {QStringLiteral("--file"), QStringLiteral("/dev/null")});
    criaLinhaAsuan(url(porta), QStringLiteral("DB10.DBW4")); // not a Modbus item name
    pressionaIniciar();
    EXPECT_FALSE(estacao->rodando());
    const auto regs = registros();
    ASSERT_EQ(regs.size(), 1);
    EXPECT_EQ(regs[0].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E9996));
    EXPECT_EQ(regs[0].value("ID_LINHA_PRODUCAO").toInt(), kLinhaAsuan);
    EXPECT_TRUE(regs[0].value("STRING_PLC").toString().isEmpty());
    EXPECT_TRUE(m_advertencias.isEmpty());
}

TEST_P(Asuan, AMissingLibraryIsRecordedAndTheStationStaysStopped) {
    QTemporaryFile ini;
    ASSERT_TRUE(ini.open());
    ini.write("[plc]\nbiblioteca=/nonexistent/WTClient.so\n");
    ini.flush();
    const QByteArray antes = qgetenv("ZENTA_SETTINGS");
    qputenv("ZENTA_SETTINGS", ini.fileName().toLocal8Bit());
    criaLinhaAsuan(url(portaLivre()));
    pressionaIniciar();
    if (antes.isEmpty())
        qunsetenv("ZENTA_SETTINGS");
    else
        qputenv("ZENTA_SETTINGS", antes);
    EXPECT_FALSE(estacao->rodando());
    const auto regs = registros();
    ASSERT_GE(regs.size(), 1);
    EXPECT_EQ(regs[0].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E9994));
}

TEST_P(Asuan, OtherLinesNeverCallTheTagLibrary) {
    const quint64 antes = BibliotecaOPC::chamadas();
    criaPlanta(portaLivre(), portaLivre());
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    estacao->vRetornossServerAutomatizacao.set(QStringLiteral("ERRO2"));
    ASSERT_TRUE(espera([&] { return registros().size() == 1; }));
    estacao->btnInicioClick();
    ASSERT_TRUE(espera([&] { return estacao->ThreadLeituraAtual() == nullptr; }));
    EXPECT_EQ(BibliotecaOPC::chamadas(), antes);
}

ZENTA_ON_BOTH_ENGINES(Asuan);

} // namespace
