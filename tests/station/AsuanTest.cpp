// Asuan lines end to end: the station and the simulated PLC over loopback, on both engines.

#include "ConfigImpressorasTeste.h"
#include "EstacaoFixture.h"
#include "ImpressoraSimulada.h"
#include "PlantaCaixa.h"
#include "db/Query.h"
#include "plugin/RotinasBanco.h"
#include "station/ThreadLeitura.h"
#include "station/caixa/StringCaixa.h"
#include "station/caixa/TextosErro.h"
#include "station/plc/ClienteOPC.h"

#include <QPointer>
#include <QTemporaryFile>
#include <atomic>

using namespace zenta;

namespace {

// A 32-character box string and a shorter one (the PLC leaves the last registers at 0).
const QString kCaixa32 = QStringLiteral("000100101") + "1000000001" + "R1003%" + "125000g";
const QString kCaixa30 = QStringLiteral("000100102") + "1000000002" + "R1005%" + "9850g";
const QString kCaixa31 = QStringLiteral("000100101") + "1000000003" + "R1002%" + "11200g";

// A station fixture with simulated PLCs on loopback and the station's log and warnings.
template <class Base> class ComPlc : public Base {
protected:
    void SetUp() override {
        // Settings of its own: the station keeps what it owes the PLC beside them.
        m_config = std::make_unique<test::ConfigTeste>(QByteArray());
        Base::SetUp();
        if (this->IsSkipped())
            return;
        ouveEstacao();
    }
    void ouveEstacao() {
        QObject::connect(this->estacao.get(), &EstacaoProducao::linhaLog, [this](const QString& l) {
            m_log.append(l.mid(25)); // after "dd/MM/yyyy hh:mm:ss:zzz: "
        });
        QObject::connect(this->estacao.get(), &EstacaoProducao::advertencia,
                         [this](const QString& m) { m_advertencias.append(m); });
    }

    // The station stops before its PLC goes away.
    void TearDown() override {
        if (this->estacao)
            this->estacao->FormClose();
        for (const auto& p : m_plcs) {
            p->kill();
            p->waitForFinished();
        }
        Base::TearDown();
        m_config.reset();
    }

    // The PLC's tags of the station ESTACAO01: items HR10 (station ready), HR11 (data ready)
    // and HR100[0..31] of the PLC at `servidor`, and the printer on the port `impressora`.
    static void parametrosPlc(const QString& servidor,
                              const QString& tagWrite = QStringLiteral("HR10"),
                              const QString& impressora = {}) {
        test::executa(
            QStringLiteral("INSERT INTO ZENTA_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, "
                           "CODIGO_EMPRESA, ESTACAO, PLC_COMUNICACAO, PLC_TAG_SERVER, "
                           "PLC_TAG_IDENTIFICADOR, PLC_TAG_READ_ITEM1, PLC_TAG_WRITE_ITEM1, "
                           "PORTA_IMPRESSORA_1) VALUES (1, 1, 'ESTACAO01', 'OPC', :s, 'HR11', "
                           "'HR100', :w, :i)"),
            {{QStringLiteral("s"), servidor},
             {QStringLiteral("w"), tagWrite},
             {QStringLiteral("i"), impressora.isEmpty() ? QVariant() : QVariant(impressora)}});
    }

    // Presses "Iniciar" on the line of that description; the station may refuse to start.
    void pressionaIniciar(const QString& linha = QStringLiteral("Linha Asuan")) {
        this->estacao->FormShow();
        this->estacao->setNomeEstacao(QStringLiteral("ESTACAO01"));
        for (int i = 0; i < this->estacao->linhas().size(); ++i)
            if (this->estacao->linhas()[i].value(QStringLiteral("DESCRICAO")) == linha)
                this->estacao->setIndiceLinha(i);
        this->estacao->btnInicioClick();
    }

    // Starts a simulated PLC and waits until it prints `pronto`.
    QProcess* plc(quint16 porta, const QStringList& extra,
                  const QString& pronto = QStringLiteral("listening")) {
        m_plcs.push_back(
            this->simulador(QStringLiteral("zenta-sim-plc"),
                            QStringList{QStringLiteral("--port"), QString::number(porta)} + extra));
        QProcess* p = m_plcs.back().get();
        const qsizetype desde = m_saida.size();
        EXPECT_TRUE(Base::espera([&] { return saida(*p).indexOf(pronto, desde) >= 0; }));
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
        auto& f = m_caixas.emplace_back(std::make_unique<QTemporaryFile>());
        f->open();
        f->write(caixas.join(QLatin1Char('\n')).toLatin1() + '\n');
        f->flush();
        return f->fileName();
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
    // The handshake of `caixas` boxes handed over, and the station waiting for the next.
    static QStringList handshakeDe(int caixas) {
        const QString pronto = QStringLiteral("DSR: HR10 = 1");
        QStringList h{pronto};
        for (int i = 0; i < caixas; ++i)
            h << QStringLiteral("DSR: HR10 = 0") << QStringLiteral("DTR: HR100 = 0") << pronto;
        return h;
    }
    QStringList strings() {
        QStringList s;
        for (const QVariantMap& r : this->registros())
            s.append(r.value(QStringLiteral("STRING_PLC")).toString());
        return s;
    }
    // The records' messages cut to their code ("ERROR_9996", "Gerado Lote Entrada").
    QStringList codigos() {
        QStringList c;
        for (const QVariantMap& r : this->registros()) {
            const QString m = r.value(QStringLiteral("MENSAGEM_ERRO")).toString();
            c.append(m.startsWith(QLatin1String("ERROR_")) ? m.left(10) : m);
        }
        return c;
    }
    // The station's progress texts, as the window was shown them.
    void acompanhaProgresso() {
        QObject::connect(this->estacao.get(), &EstacaoProducao::progressoMudou,
                         [this](const QString& t) { m_progressos.append(t); });
    }
    QStringList m_progressos;

    std::unique_ptr<test::ConfigTeste> m_config;
    std::vector<std::unique_ptr<QProcess>> m_plcs;
    QStringList m_log;
    QStringList m_advertencias;
    QString m_saida;
    std::vector<std::unique_ptr<QTemporaryFile>> m_caixas;
};

class Asuan : public ComPlc<test::EstacaoTest> {
protected:
    static constexpr int kLinhaAsuan = 30;

    // The plant with an Asuan line whose PLC is at `servidor`.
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
        parametrosPlc(servidor, tagWrite);
    }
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
    EXPECT_EQ(handshake().mid(0, 7), handshakeDe(2));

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

TEST_P(Asuan, NoBoxMeansNoDataReadsAndABoxLeftInPlaceIsAnsweredAgain) {
    const quint16 porta = portaLivre();
    auto sim = plc(porta, {QStringLiteral("--leave-box"), QStringLiteral("500")}); // boxes on stdin
    criaLinhaAsuan(url(porta));
    pressionaIniciar();
    ASSERT_TRUE(estacao->rodando());
    // A wait of many polls is logged once, and reads no data.
    const auto polls = [antes = BibliotecaOPC::chamadas()](int n) {
        return BibliotecaOPC::chamadas() - antes >= static_cast<quint64>(2 * n); // read, time
    };
    ASSERT_TRUE(espera([&] { return polls(20); }));
    const QString dadosLidos = QStringLiteral("Try Balança DATA");
    EXPECT_EQ(m_log.count(QStringLiteral("Inicio GetValue")), 1);
    EXPECT_EQ(m_log.count(QStringLiteral("Info: Aguardando DTR = 1 para inciar leitura da tag's "
                                         "\"GetValue myitemdata99\"")),
              1);
    EXPECT_EQ(m_log.count(QStringLiteral("Valor DTR = 0")), 1);
    EXPECT_FALSE(m_log.contains(dadosLidos));
    EXPECT_TRUE(registros().isEmpty());

    // Data-ready at anything but "1" is no box either; the change is logged, once.
    {
        LigacaoOPC outro;
        ASSERT_TRUE(outro.conecta(url(porta)));
        ASSERT_TRUE(outro.adicionaItem(QStringLiteral("HR11"), LigacaoOPC::kSlotIdentificador));
        outro.escreve(LigacaoOPC::kSlotIdentificador, QStringLiteral("2"));
        ASSERT_TRUE(espera([&] { return m_log.contains(QStringLiteral("Valor DTR = 2")); }));
        const quint64 antes = BibliotecaOPC::chamadas();
        ASSERT_TRUE(espera([&] { return BibliotecaOPC::chamadas() - antes >= 40; }));
        EXPECT_EQ(m_log.count(QStringLiteral("Valor DTR = 2")), 1);
        EXPECT_FALSE(m_log.contains(dadosLidos));
        outro.desconecta();
    }

    // The PLC shows each box again after the station took it: every data-ready is answered,
    // and a box refused the first time (no step registers it here) goes through the steps
    // again; the PLC never has to withdraw one.
    sim->write((QStringList{kCaixa31, kCaixa30}.join(QLatin1Char('\n')) + '\n').toLatin1());
    ASSERT_TRUE(espera([&] { return saida(*sim).count(QLatin1String("taken twice")) == 2; }));
    ASSERT_TRUE(espera([&] { return registros().size() == 4; }));
    EXPECT_EQ(strings(), (QStringList{kCaixa31, kCaixa31, kCaixa30, kCaixa30}));
    EXPECT_FALSE(saida(*sim).contains(QLatin1String("withdrawn")));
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
        if (m.startsWith(textoErro(Erro::E9996)) || m.startsWith(textoErro(Erro::E9997)))
            erros.append(m.left(10) + QLatin1Char(' ') + s);
        else
            caixas.append(s);
    }
    // Every box handed over has its record, once, and the box whose read the drop cut was
    // not taken torn: the lost link has one record and nothing else.
    EXPECT_EQ(caixas, (QStringList{kCaixa32, kCaixa30, kCaixa31}));
    EXPECT_EQ(erros, (QStringList{QStringLiteral("ERROR_9996 ")}));
    // The outage is logged once, not at every poll while the PLC is away.
    EXPECT_EQ(m_log.filter(QStringLiteral("ERRO: Falha na leitura de HR11")).size(), 1)
        << m_log.join(QLatin1Char('\n')).toStdString();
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
    // The old thread lets go of its link on its way out.
    EXPECT_TRUE(espera([&] { return antiga->liberada(); }));
    EXPECT_EQ(antiga->myconnectionhandle(), -1);
    EXPECT_NE(estacao->ThreadLeituraAtual()->ligacaoOPC()->myconnectionhandle(), -1);
    // The old thread dropped the ready flag; the new one raises it again.
    ASSERT_TRUE(espera([&] {
        return saida(*sim).contains(QLatin1String("ready register = 0\nready register = 1"));
    }));
}

TEST_P(Asuan, AServerNameThatCannotBeParsedWarnsOnceAndLeavesTheStationStoppedWithoutARecord) {
    criaLinhaAsuan(QStringLiteral("opc://servidor-plc"));
    pressionaIniciar();
    EXPECT_FALSE(estacao->rodando());
    EXPECT_EQ(estacao->ThreadLeituraAtual(), nullptr);
    EXPECT_EQ(m_advertencias, QStringList{textoErro(Erro::E9995)});
    EXPECT_TRUE(registros().isEmpty());
}

// A PLC off the network when the station starts, and again at the restart: the station runs,
// says so, records the outage once each time and carries on by itself when the PLC is back.
TEST_P(Asuan, APlcAwayAtTheStartAndAtARestartIsWaitedForWithoutAMessageBox) {
    const quint16 porta = portaLivre();
    auto sim = plc(porta,
                   {QStringLiteral("--away"), QStringLiteral("2500"), QStringLiteral("--file"),
                    arquivo({kCaixa32})},
                   QStringLiteral("away for"));
    criaLinhaAsuan(url(porta));
    acompanhaProgresso();
    pressionaIniciar();
    ASSERT_TRUE(estacao->rodando());
    ASSERT_TRUE(espera([&] { return strings().contains(kCaixa32); }, 20000));
    EXPECT_TRUE(m_progressos.contains(QStringLiteral("PLC inacessível - nova tentativa...")));
    EXPECT_EQ(codigos().count(QStringLiteral("ERROR_9996")), 1);
    ASSERT_TRUE(espera([&] {
        return m_progressos.endsWith(QStringLiteral("ERP Disponível - Aguardando Retorno..."));
    }));

    // The PLC goes away, the restart comes, and the PLC comes back with the next box.
    sim->kill();
    sim->waitForFinished();
    const TThreadLeitura* antiga = estacao->ThreadLeituraAtual();
    estacao->btnInicioClick(); // the restart timer's two clicks
    estacao->btnInicioClick();
    ASSERT_TRUE(estacao->rodando());
    ASSERT_NE(estacao->ThreadLeituraAtual(), antiga);
    ASSERT_TRUE(espera([&] { return codigos().count(QStringLiteral("ERROR_9996")) == 2; }));
    m_saida.clear();
    auto volta = plc(porta, {QStringLiteral("--file"), arquivo({kCaixa30})});
    ASSERT_TRUE(espera([&] { return strings().contains(kCaixa30); }, 20000));
    EXPECT_TRUE(saida(*volta).contains(QLatin1String("hand-over 1:")));
    EXPECT_TRUE(m_advertencias.isEmpty());
    EXPECT_TRUE(estacao->rodando());
    EXPECT_TRUE(m_log.contains(QStringLiteral("Comunicação com o CLP restabelecida")));
}

// Neither "Parar" nor the restart waits on a PLC that takes the connection and never
// answers: the window is back at once, and the old thread finishes on its own.
TEST_P(Asuan, StoppingAndRestartingNeverWaitOnASilentPlc) {
    const quint16 porta = portaLivre();
    plc(porta, {QStringLiteral("--mute"), QStringLiteral("--file"), QStringLiteral("/dev/null")});
    criaLinhaAsuan(QStringLiteral("modbus-tcp://127.0.0.1:%1/1?timeout=1000").arg(porta));
    pressionaIniciar();
    ASSERT_TRUE(estacao->rodando());
    QPointer<TThreadLeitura> primeira = estacao->ThreadLeituraAtual();
    estacao->btnInicioClick(); // the restart
    estacao->btnInicioClick();
    // The first thread is still in its exchanges with the PLC (a second each, at least).
    ASSERT_TRUE(primeira);
    EXPECT_TRUE(primeira->isRunning());
    QPointer<TThreadLeitura> segunda = estacao->ThreadLeituraAtual();
    ASSERT_NE(segunda, primeira);
    estacao->btnInicioClick(); // Parar
    EXPECT_FALSE(estacao->rodando());
    ASSERT_TRUE(segunda);
    EXPECT_TRUE(segunda->isRunning());
    ASSERT_TRUE(
        espera([&] { return estacao->ThreadLeituraAtual() == nullptr && !primeira; }, 30000));
}

// A tag the station writes in a read-only area would never change at the PLC.
TEST_P(Asuan, AReadyOrDataReadyTagInAReadOnlyAreaIsRefusedAtStartNamingTheTag) {
    const quint16 porta = portaLivre();
    plc(porta, {QStringLiteral("--file"), QStringLiteral("/dev/null")});
    for (const char* tag : {"IR10", "DI10"}) {
        SCOPED_TRACE(tag);
        test::executa(QStringLiteral("DELETE FROM ZENTA_PCP.PARAMETRO_BALANCA"));
        test::executa(QStringLiteral("DELETE FROM ZENTA_PCP.PRODUCAO_AUTOMATICA"));
        if (std::string_view(tag) == "IR10")
            criaLinhaAsuan(url(porta), QString::fromLatin1(tag));
        else
            parametrosPlc(url(porta), QString::fromLatin1(tag));
        m_advertencias.clear();
        pressionaIniciar();
        EXPECT_FALSE(estacao->rodando());
        ASSERT_EQ(m_advertencias.size(), 1);
        EXPECT_TRUE(m_advertencias[0].contains(QLatin1String(tag)))
            << m_advertencias[0].toStdString();
        EXPECT_EQ(codigos(), QStringList{QStringLiteral("ERROR_9996")});
    }
    // The data-ready tag is written too.
    test::executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETRO_BALANCA SET "
                                 "PLC_TAG_WRITE_ITEM1 = 'HR10', PLC_TAG_IDENTIFICADOR = 'IR11'"));
    m_advertencias.clear();
    pressionaIniciar();
    EXPECT_FALSE(estacao->rodando());
    ASSERT_EQ(m_advertencias.size(), 1);
    EXPECT_TRUE(m_advertencias[0].contains(QLatin1String("IR11")));
}

// One data read refused in the middle of a box: the box is not taken torn; the station reads
// it again and takes it whole, once, and the PLC hands it over once.
TEST_P(Asuan, ADataReadFailingMidBoxIsReadAgainAndTheBoxTakenOnceWhole) {
    const quint16 porta = portaLivre();
    auto sim = plc(porta, {QStringLiteral("--fail-read"), QStringLiteral("1"),
                           QStringLiteral("--file"), arquivo({kCaixa32, kCaixa30})});
    criaLinhaAsuan(url(porta));
    pressionaIniciar();
    ASSERT_TRUE(estacao->rodando());
    ASSERT_TRUE(espera([&] { return saida(*sim).contains(QLatin1String("hand-over 2:")); }));
    ASSERT_TRUE(espera([&] { return registros().size() == 2; }));
    EXPECT_EQ(strings(), (QStringList{kCaixa32, kCaixa30}));
    EXPECT_TRUE(saida(*sim).contains(QLatin1String("read 1 of the data refused")));
    EXPECT_EQ(saida(*sim).count(QLatin1String("hand-over 1:")), 1);
    EXPECT_TRUE(
        m_log.contains(QStringLiteral("ERRO: Falha na leitura de HR100[0..31] (exceção 4)")))
        << m_log.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(espera([&] { return handshake().size() >= 7; }));
    EXPECT_EQ(handshake().mid(0, 7), handshakeDe(2));
}

// One refused write is made good by the second try on a new link: no fault at all.
TEST_P(Asuan, AWriteRefusedOnceIsWrittenAgainOnANewLink) {
    const quint16 porta = portaLivre();
    auto sim = plc(porta, {QStringLiteral("--refuse-write"), QStringLiteral("1"),
                           QStringLiteral("--file"), arquivo({kCaixa32, kCaixa30})});
    criaLinhaAsuan(url(porta));
    pressionaIniciar();
    ASSERT_TRUE(estacao->rodando());
    ASSERT_TRUE(espera([&] { return saida(*sim).contains(QLatin1String("hand-over 2:")); }));
    ASSERT_TRUE(espera([&] { return registros().size() == 2; }));
    EXPECT_TRUE(saida(*sim).contains(QLatin1String("write 1 of data-ready refused")));
    EXPECT_EQ(strings(), (QStringList{kCaixa32, kCaixa30}));
    EXPECT_FALSE(codigos().contains(QStringLiteral("ERROR_9996")));
    EXPECT_TRUE(m_log.filter(QStringLiteral("ERRO:")).isEmpty());
}

// Character codes keep their positions: a 0 before the last character is a gap, and the box
// is invalid; zeros after it are the filler of a short string.
TEST_P(Asuan, AZeroInsideTheStringIsAnInvalidBoxAndTrailingZerosArePadding) {
    const quint16 porta = portaLivre();
    const QString comLacuna = QStringLiteral("000100101\\01000000001R1003%12500g");
    auto sim = plc(porta, {QStringLiteral("--file"), arquivo({comLacuna, kCaixa30})});
    criaLinhaAsuan(url(porta));
    pressionaIniciar();
    ASSERT_TRUE(estacao->rodando());
    ASSERT_TRUE(espera([&] { return registros().size() == 2; }));
    const auto regs = registros();
    const QString mensagem = regs[0].value(QStringLiteral("MENSAGEM_ERRO")).toString();
    EXPECT_TRUE(mensagem.startsWith(textoErro(Erro::E9997))) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(QLatin1String("HR100[9]"))) << mensagem.toStdString();
    EXPECT_EQ(regs[0].value(QStringLiteral("STRING_PLC")).toString(),
              QStringLiteral("000100101") + QChar(QChar::ReplacementCharacter) +
                  QStringLiteral("1000000001R1003%12500g"));
    // The short box (30 characters, two zeros after it) is the whole string.
    EXPECT_EQ(regs[1].value(QStringLiteral("STRING_PLC")).toString(), kCaixa30);
    EXPECT_TRUE(espera([&] { return saida(*sim).count(QLatin1String("hand-over")) == 2; }));
}

// A PLC warm restart zeroes every register under a live link: the station, waiting, finds its
// ready flag at 0 and writes it again, and the next box comes.
TEST_P(Asuan, APlcRestartUnderALiveLinkGetsReadyAgainAndTheNextBoxIsTaken) {
    const quint16 porta = portaLivre();
    auto sim = plc(porta, {QStringLiteral("--restart-after"), QStringLiteral("1"),
                           QStringLiteral("--file"), arquivo({kCaixa32, kCaixa30})});
    criaLinhaAsuan(url(porta));
    pressionaIniciar();
    ASSERT_TRUE(estacao->rodando());
    ASSERT_TRUE(
        espera([&] { return saida(*sim).contains(QLatin1String("restarted after hand-over 1")); }));
    // Read back every second: raised again well within two.
    ASSERT_TRUE(espera([&] { return saida(*sim).contains(QLatin1String("hand-over 2:")); }, 2500));
    ASSERT_TRUE(espera([&] { return registros().size() == 2; }));
    EXPECT_EQ(strings(), (QStringList{kCaixa32, kCaixa30}));
    EXPECT_EQ(m_log.filter(QStringLiteral("encontrado em 0")).size(), 1);
}

// The box's data cannot be read three times (a lost link), then the PLC restarts: the station
// raises ready again by itself and takes the box the PLC presents anew, once.
TEST_P(Asuan, ThreeFailedDataReadsThenAPlcRestartRaiseReadyAgain) {
    const quint16 porta = portaLivre();
    auto sim = plc(porta, {QStringLiteral("--fail-read"), QStringLiteral("1"),
                           QStringLiteral("--fail-reads"), QStringLiteral("3"),
                           QStringLiteral("--restart-at-read"), QStringLiteral("3"),
                           QStringLiteral("--file"), arquivo({kCaixa32})});
    criaLinhaAsuan(url(porta));
    pressionaIniciar();
    ASSERT_TRUE(estacao->rodando());
    ASSERT_TRUE(espera([&] { return saida(*sim).contains(QLatin1String("hand-over 1:")); }, 10000));
    ASSERT_TRUE(espera([&] { return strings().contains(kCaixa32); }));
    EXPECT_TRUE(saida(*sim).contains(QLatin1String("restarted at data read 3")));
    EXPECT_EQ(saida(*sim).count(QLatin1String("hand-over")), 1);
    EXPECT_EQ(codigos().count(QStringLiteral("ERROR_9997")), 1); // the lost link, once
    EXPECT_EQ(strings().count(kCaixa32), 1);
}

// The same box text twice (two no-read boxes of one weight, a PLC showing a box again): both
// are answered, the box is registered once, and the repeat has a record of its own.
TEST_P(Asuan, TheSameBoxTextTwiceIsAnsweredTwiceAndRegisteredOnce) {
    static std::atomic<int> registradas{0};
    registradas = 0;
    TThreadLeitura::passosDaCaixa() = {[](TThreadLeitura& t) {
        ++registradas;
        t.caixaRegistrada = true;
    }};
    const quint16 porta = portaLivre();
    auto sim = plc(porta, {QStringLiteral("--file"), arquivo({kCaixa32, kCaixa32, kCaixa30})});
    criaLinhaAsuan(url(porta));
    pressionaIniciar();
    ASSERT_TRUE(estacao->rodando());
    ASSERT_TRUE(espera([&] { return saida(*sim).contains(QLatin1String("hand-over 3:")); }));
    ASSERT_TRUE(espera([&] { return registradas == 2; }));
    const auto regs = registros();
    ASSERT_EQ(regs.size(), 1);
    EXPECT_EQ(regs[0].value(QStringLiteral("STRING_PLC")).toString(), kCaixa32);
    EXPECT_TRUE(regs[0]
                    .value(QStringLiteral("MENSAGEM_ERRO"))
                    .toString()
                    .startsWith(textoErro(Erro::E0005) + QStringLiteral(" - caixa apresentada")));
}

// Every data-ready is answered, also when the registers hold no box string: recorded with
// the reason, taken, and the next box comes.
TEST_P(Asuan, AnEmptyBoxOrARegisterHoldingTwoCharactersIsRecordedAndTaken) {
    const quint16 porta = portaLivre();
    // "\0": every register 0; "\u3031": "01" packed in HR100[4].
    const QString duas = QStringLiteral("0001\\u30310101000000001R1003%12500g");
    auto sim =
        plc(porta, {QStringLiteral("--file"), arquivo({QStringLiteral("\\0"), duas, kCaixa30})});
    criaLinhaAsuan(url(porta));
    pressionaIniciar();
    ASSERT_TRUE(estacao->rodando());
    ASSERT_TRUE(espera([&] { return registros().size() == 3; }));
    EXPECT_TRUE(espera([&] { return saida(*sim).count(QLatin1String("hand-over")) == 3; }));
    const auto regs = registros();
    const struct {
        const char* caso;
        const char* trecho;
    } casos[] = {{"empty", "caixa vazia"}, {"two characters", "HR100[4]: 12337"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(casos[i].caso);
        const QString m = regs[i].value(QStringLiteral("MENSAGEM_ERRO")).toString();
        EXPECT_TRUE(m.startsWith(textoErro(Erro::E9997))) << m.toStdString();
        EXPECT_TRUE(m.contains(QLatin1String(casos[i].trecho))) << m.toStdString();
    }
    EXPECT_EQ(regs[2].value(QStringLiteral("STRING_PLC")).toString(), kCaixa30);
}

// A tag the PLC does not have: the exception answer is named in the record and on screen, and
// the station stops instead of reconnecting every second.
TEST_P(Asuan, AnExceptionAnswerIsNamedAndStopsTheStationWithoutAReconnectLoop) {
    const quint16 porta = portaLivre();
    auto sim = plc(porta, {QStringLiteral("--exception"), QStringLiteral("11:2"),
                           QStringLiteral("--file"), arquivo({kCaixa32})});
    criaLinhaAsuan(url(porta));
    pressionaIniciar();
    ASSERT_TRUE(espera([&] { return estacao->ThreadLeituraAtual() == nullptr; }));
    EXPECT_FALSE(estacao->rodando());
    const QString texto = QStringLiteral("PLC recusou o endereço HR11 (exceção 2)");
    EXPECT_EQ(m_advertencias, QStringList{texto});
    const auto regs = registros();
    ASSERT_EQ(regs.size(), 1);
    EXPECT_EQ(regs[0].value(QStringLiteral("MENSAGEM_ERRO")).toString(),
              textoErro(Erro::E9996) + QStringLiteral(" - ") + texto);
    EXPECT_EQ(saida(*sim).count(QLatin1String("exception 2 for register 11")), 1);
    EXPECT_FALSE(saida(*sim).contains(QLatin1String("presented")));
}

// The PLC withdraws the box while the station reads it: data-ready, read again after the
// data, says so, and the box is not taken.
TEST_P(Asuan, ABoxWithdrawnDuringTheReadIsNotTaken) {
    const quint16 porta = portaLivre();
    auto sim = plc(porta, {QStringLiteral("--replace-at"), QStringLiteral("1"),
                           QStringLiteral("--file"), arquivo({kCaixa32, kCaixa30})});
    criaLinhaAsuan(url(porta));
    pressionaIniciar();
    ASSERT_TRUE(estacao->rodando());
    ASSERT_TRUE(espera([&] { return saida(*sim).contains(QLatin1String("hand-over 2:")); }));
    ASSERT_TRUE(espera([&] { return registros().size() == 1; }));
    EXPECT_TRUE(saida(*sim).contains(QLatin1String("box 1 withdrawn at data read 1")));
    EXPECT_EQ(strings(), QStringList{kCaixa30});
    EXPECT_FALSE(
        m_log.filter(QStringLiteral("Caixa retirada pelo CLP durante a leitura")).isEmpty());
}

// A fault that ends the thread while the station is ready: the PLC sees it not ready any
// more, written before the link was let go.
TEST_P(Asuan, AThreadEndingOnAFaultLeavesTheReadyFlagAtZeroAtThePlc) {
    const quint16 porta = portaLivre();
    // Every read of the box's data refused: after a few tries a lost link, whose record the
    // database refuses (its table renamed away): the thread ends on that fault.
    auto sim = plc(porta, {QStringLiteral("--fail-read"), QStringLiteral("1"),
                           QStringLiteral("--fail-reads"), QStringLiteral("1000")});
    criaLinhaAsuan(url(porta));
    pressionaIniciar();
    ASSERT_TRUE(estacao->rodando());
    ASSERT_TRUE(espera([&] { return saida(*sim).contains(QLatin1String("ready register = 1")); }));
    test::executa(QStringLiteral(
        "ALTER TABLE ZENTA_PCP.PRODUCAO_AUTOMATICA RENAME TO PRODUCAO_AUTOMATICA_FORA"));
    sim->write(kCaixa32.toLatin1() + '\n');
    ASSERT_TRUE(espera([&] { return estacao->ThreadLeituraAtual() == nullptr; }, 20000));
    EXPECT_FALSE(estacao->rodando());
    EXPECT_TRUE(saida(*sim).endsWith(QLatin1String("ready register = 0\n")))
        << m_saida.toStdString();
    test::executa(QStringLiteral(
        "ALTER TABLE ZENTA_PCP.PRODUCAO_AUTOMATICA_FORA RENAME TO PRODUCAO_AUTOMATICA"));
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

// The whole cycle behind the PLC: the plant in which a box passes every step, its Torfresma
// line turned into an Asuan line, with box numbers, a label layout and a printer.
class AsuanCicloCompleto : public ComPlc<test::CaixaTest> {
protected:
    void SetUp() override {
        qputenv("ClientName", "ESTACAO01"); // the workstation the printer settings name
        ComPlc::SetUp();
        if (IsSkipped())
            return;
        TThreadLeitura::passosDaCaixa() = TThreadLeitura::passosPadrao();
        impressora = std::make_unique<test::ImpressoraSimulada>(QStringLiteral(ZENTA_SIM_DIR));
        const char* const linhas[] = {
            "UPDATE ZENTA_PCP.LINHA_PRODUCAO SET FORNECEDOR_ESTEIRA_AUTOMAT = 'Asuan', "
            "DESCRICAO = 'Linha Asuan' WHERE ID_LINHA_PRODUCAO = 10",
            "INSERT INTO ZENTA_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, CODIGO_ESPECIE) "
            "VALUES (7, 'PRD')",
            "INSERT INTO ZENTA_PCP.PARAMETRO_NUMERO_ETIQUETA (CODIGO_EMPRESA, IMPRIME_EMPRESA, "
            "FORMATO_NUMERO_CAIXA) VALUES (1, 0, '0000000000')",
            "INSERT INTO ZENTA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT, "
            "LAYOUT_ETIQUETA) VALUES (30, 'Caixa', 'select :numero_caixa numero_caixa, :peso peso "
            "from dual', 1, 1, '^XA^FD<<NUMERO_CAIXA>>|<<PESO>>^FS^XZ')",
            "UPDATE ZENTA_MAT.MATERIAL SET ID_LAYOUT_EXP = 30",
        };
        for (const char* l : linhas)
            test::executa(QString::fromUtf8(l));
        porta = portaLivre();
        parametrosPlc(url(porta), QStringLiteral("HR10"), impressora->alvo());
    }
    void TearDown() override {
        ComPlc::TearDown();
        impressora.reset();
        qunsetenv("ClientName");
    }

    static QString caixa(int preEtiqueta, const char* gramas) {
        return StringCaixa::monta(QStringLiteral("100101"), QString::number(preEtiqueta),
                                  QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("003"),
                                  QString::fromLatin1(gramas));
    }
    static QStringList caixasRegistradas() {
        db::Query q;
        q.add(QStringLiteral("SELECT NUMERO_CAIXA FROM ZENTA_PCP.LOTE_ENTRADA ORDER BY "
                             "NUMERO_CAIXA"));
        q.open();
        QStringList r;
        for (; !q.eof(); q.next())
            r.append(q.value(0).toString());
        return r;
    }

    std::unique_ptr<test::ImpressoraSimulada> impressora;
    quint16 porta = 0;
};

TEST_P(AsuanCicloCompleto, BoxesFromThePlcAreRegisteredAndLabelledWithTheHandshakeInOrder) {
    const QStringList caixas{caixa(4711, "12340"), caixa(4712, "11870")};
    auto sim = plc(porta, {QStringLiteral("--file"), arquivo(caixas)});
    pressionaIniciar();
    ASSERT_TRUE(estacao->rodando());
    ASSERT_TRUE(espera([&] { return saida(*sim).contains(QLatin1String("hand-over 2:")); }));
    ASSERT_TRUE(espera([&] { return registros().size() == 2; }));
    for (const QVariantMap& r : registros())
        EXPECT_EQ(r.value(QStringLiteral("MENSAGEM_ERRO")).toString(),
                  QStringLiteral("Gerado Lote Entrada"))
            << r.value(QStringLiteral("STRING_PLC")).toString().toStdString();
    EXPECT_EQ(strings(), caixas);
    EXPECT_EQ(caixasRegistradas(), (QStringList{"0000000001", "0000000002"}));
    ASSERT_TRUE(impressora->esperaTrabalhos(2));
    EXPECT_EQ(impressora->trabalhos(), (QList<QByteArray>{"^XA^FD0000000001|12^FS^XZ\r\n",
                                                          "^XA^FD0000000002|11,53^FS^XZ\r\n"}));
    ASSERT_TRUE(espera([&] { return handshake().size() >= 7; }));
    EXPECT_EQ(handshake(), handshakeDe(2));
}

// The PLC refuses the write that clears data-ready, longer than the station's second try on
// a new link, and the restart comes meanwhile. The box is registered once; the write is owed,
// sent again until the PLC takes it, and only then does the PLC move on: no box twice, no
// false "already used".
TEST_P(AsuanCicloCompleto, ALostAcknowledgementIsSentAgainAndTheBoxIsRegisteredOnce) {
    const QStringList caixas{caixa(4711, "12340"), caixa(4712, "11870")};
    auto sim = plc(porta, {QStringLiteral("--refuse-write"), QStringLiteral("1"),
                           QStringLiteral("--refuse-for"), QStringLiteral("6000"),
                           QStringLiteral("--file"), arquivo(caixas)});
    pressionaIniciar();
    ASSERT_TRUE(estacao->rodando());
    ASSERT_TRUE(espera([&] { return codigos().contains(QStringLiteral("Gerado Lote Entrada")); }));
    EXPECT_TRUE(codigos().contains(QStringLiteral("ERROR_9996")));
    EXPECT_FALSE(saida(*sim).contains(QLatin1String("hand-over 1:")));
    EXPECT_FALSE(handshake().contains(QStringLiteral("DTR: HR100 = 0")));
    estacao->btnInicioClick(); // the restart timer's two clicks
    estacao->btnInicioClick();
    ASSERT_TRUE(estacao->rodando());

    ASSERT_TRUE(espera([&] { return saida(*sim).contains(QLatin1String("hand-over 2:")); }, 20000));
    ASSERT_TRUE(espera([&] { return registros().size() == 3; }));
    EXPECT_EQ(codigos(),
              (QStringList{QStringLiteral("ERROR_9996"), QStringLiteral("Gerado Lote Entrada"),
                           QStringLiteral("Gerado Lote Entrada")}));
    EXPECT_EQ(caixasRegistradas(), (QStringList{"0000000001", "0000000002"}));
    EXPECT_EQ(saida(*sim).count(QLatin1String("hand-over 1:")), 1);
    // The failed write is logged once, whatever the retries.
    EXPECT_EQ(m_log.count(QStringLiteral("ERRO: Falha na escrita de HR11 = 0")), 1);
}

// A box registered whose acknowledgement the PLC refused, and the station process ends: the
// next process finds the owed acknowledgement, confirms the box the PLC still shows and never
// registers it again (no ERROR_0005, no second label).
TEST_P(AsuanCicloCompleto, AnOwedAcknowledgementSurvivesAProcessRestart) {
    const QStringList caixas{caixa(4711, "12340"), caixa(4712, "11870")};
    auto sim = plc(porta, {QStringLiteral("--refuse-write"), QStringLiteral("1"),
                           QStringLiteral("--refuse-for"), QStringLiteral("4000"),
                           QStringLiteral("--file"), arquivo(caixas)});
    pressionaIniciar();
    ASSERT_TRUE(estacao->rodando());
    ASSERT_TRUE(espera([&] { return codigos().contains(QStringLiteral("Gerado Lote Entrada")); }));
    ASSERT_TRUE(espera([&] {
        return m_log.contains(QStringLiteral("Retirada devida ao CLP guardada: ") + caixas[0]);
    }));
    EXPECT_FALSE(saida(*sim).contains(QLatin1String("hand-over 1:")));
    // The process ends: nothing of it stays in memory.
    estacao->FormClose();
    estacao.reset();
    estacao = std::make_unique<EstacaoProducao>();
    ouveEstacao();
    pressionaIniciar();
    ASSERT_TRUE(estacao->rodando());
    ASSERT_TRUE(espera([&] { return saida(*sim).contains(QLatin1String("hand-over 2:")); }, 20000));
    ASSERT_TRUE(espera([&] { return caixasRegistradas().size() == 2; }));
    EXPECT_EQ(caixasRegistradas(), (QStringList{"0000000001", "0000000002"}));
    EXPECT_EQ(saida(*sim).count(QLatin1String("hand-over 1:")), 1);
    EXPECT_FALSE(codigos().contains(QStringLiteral("ERROR_0005")));
    EXPECT_TRUE(m_log.contains(QStringLiteral("Retirada de caixa devida ao CLP: ") + caixas[0]));
    ASSERT_TRUE(impressora->esperaTrabalhos(2));
    EXPECT_EQ(impressora->trabalhos().size(), 2);
}

ZENTA_ON_BOTH_ENGINES(AsuanCicloCompleto);

} // namespace
