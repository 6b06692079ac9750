/*
 * Gives the station tests a station object, a small plant in the database, local ports and
 * simulator processes. A test normally fills the tables with criaPlanta, starts the station with
 * iniciaNaLinha, and then uses espera to let the station's events run until a condition holds. The
 * ports handed out are owned by the fixture until TearDown, after the station has been closed. The
 * list of box steps is shared by the whole process, so SetUp empties it and TearDown puts the
 * standard steps back.
 */
#include "EstacaoFixture.h"

#include "db/Query.h"
#include "plugin/RotinasBanco.h"
#include "station/ThreadLeitura.h"
#include "station/esteira/EsteiraTorfresma.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace zenta::test {

// After a skipped base SetUp no station is created, so estacao stays null; TearDown and
// portaDaEsteira check for that.
void EstacaoTest::SetUp() {
    DbTest::SetUp();
    if (IsSkipped())
        return;
    // The cycle's frame is tested with the steps each test gives it.
    TThreadLeitura::passosDaCaixa().clear();
    estacao = std::make_unique<EstacaoProducao>();
}

void EstacaoTest::TearDown() {
    if (estacao) {
        // The station is closed before it is destroyed, and both happen while the database of the
        // base fixture is still there.
        estacao->FormClose();
        estacao.reset();
    }
    // The list outlives the fixture; without this line the next test in the process would inherit
    // the steps of this one.
    TThreadLeitura::passosDaCaixa() = TThreadLeitura::passosPadrao();
    DbTest::TearDown();
    m_reservadas.clear();
    m_fechadas.clear();
}

// The reservation object stays in m_reservadas, so the port remains held by the fixture until the
// end of the test.
quint16 EstacaoTest::portaLivre() {
    const quint16 porta = m_reservadas.emplace_back(std::make_unique<PortaReservada>())->porta();
    EXPECT_NE(porta, 0);
    return porta;
}

quint16 EstacaoTest::portaFechada() {
    const quint16 porta = m_fechadas.emplace_back(std::make_unique<PortaFechada>())->porta();
    EXPECT_NE(porta, 0);
    return porta;
}

quint16 EstacaoTest::portaDaEsteira() const {
    return estacao ? portaDaEsteira(*estacao) : 0;
}

quint16 EstacaoTest::portaDaEsteira(const EstacaoProducao& estacao) {
    if (!estacao.esteiraTorfresma().escutando())
        return 0;
    const QString endereco = estacao.esteiraTorfresma().endereco();
    return static_cast<quint16>(endereco.mid(endereco.lastIndexOf(QLatin1Char(':')) + 1).toUInt());
}

// Changes the table row only.
void EstacaoTest::mudaPorta(int linha, quint16 porta) {
    executa(QStringLiteral("UPDATE ZENTA_PCP.LINHA_PRODUCAO SET PORT_AUTOMATIZACAO = :p "
                           "WHERE ID_LINHA_PRODUCAO = :l"),
            {{QStringLiteral("p"), porta}, {QStringLiteral("l"), linha}});
}

// Creates one company, two lines that the current user may work on, and one pre-label on the
// Aplipack line. The company and the user's link to it go in before the lines that refer to them.
void EstacaoTest::criaPlanta(quint16 portaTorfresma, quint16 portaAplipack) {
    const QString usuario = RetornaUsuario();
    executa(QStringLiteral("INSERT INTO ZENTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                           "VALUES (1, 'Frigorífico Teste')"));
    executa(QStringLiteral("INSERT INTO ZENTA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) "
                           "VALUES (:u, 1)"),
            {{QStringLiteral("u"), usuario}});
    // A port of 0 means something different for each line: the Torfresma line gets a typed null,
    // while the Aplipack line gets a port from portaFechada.
    const std::tuple<int, const char*, const char*, QVariant> linhas[] = {
        {kLinhaTorfresma, "Linha Torfresma", "Torfresma",
         portaTorfresma ? QVariant(portaTorfresma) : QVariant(QMetaType::fromType<int>())},
        {kLinhaAplipack, "Linha Aplipack", "Aplipack",
         portaAplipack ? portaAplipack : portaFechada()},
    };
    for (const auto& [id, descricao, fornecedor, porta] : linhas) {
        executa(QStringLiteral(
                    "INSERT INTO ZENTA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, "
                    "DESCRICAO, ATIVA, FORNECEDOR_ESTEIRA_AUTOMAT, UTILIZA_ESTEIRA_AUTOMATIZADA, "
                    "IMPRIME_ETIQUETA_ERRO, TIMEOUT_PESAGEM, HOST_AUTOMATIZACAO, "
                    "PORT_AUTOMATIZACAO) VALUES (:id, 1, :d, 1, :f, 1, 0, 7000, '127.0.0.1', :p)"),
                {{QStringLiteral("id"), id},
                 {QStringLiteral("d"), QString::fromUtf8(descricao)},
                 {QStringLiteral("f"), QString::fromUtf8(fornecedor)},
                 {QStringLiteral("p"), porta}});
        executa(QStringLiteral("INSERT INTO ZENTA_PCP.USUARIO_LINHA_PRODUCAO (USUARIO, "
                               "ID_LINHA_PRODUCAO) VALUES (:u, :id)"),
                {{QStringLiteral("u"), usuario}, {QStringLiteral("id"), id}});
    }
    executa(QStringLiteral("INSERT INTO ZENTA_PCP.PRE_ETIQUETA (ID_PRE_ETIQUETA, ID_ALFA, "
                           "ID_LINHA_PRODUCAO) VALUES (:id, 'K000001', :l)"),
            {{QStringLiteral("id"), kPreEtiqueta}, {QStringLiteral("l"), kLinhaAplipack}});
}

// Does what an operator does: opens the form, picks the line by its description and presses start.
// The ASSERTs leave only this function, so a caller that depends on a running station has to check
// for a failure itself.
void EstacaoTest::iniciaNaLinha(const QString& descricao) {
    estacao->FormShow();
    estacao->setNomeEstacao(QStringLiteral("ESTACAO01"));
    const QList<Registro>& linhas = estacao->linhas();
    // -1 stands for a description that is not among the station's lines, and stops the start
    // below.
    int indice = -1;
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas[i].value(QStringLiteral("DESCRICAO")).toString() == descricao)
            indice = i;
    ASSERT_GE(indice, 0) << descricao.toStdString();
    estacao->setIndiceLinha(indice);
    ASSERT_TRUE(estacao->podeIniciar());
    estacao->btnInicioClick();
    ASSERT_TRUE(estacao->rodando());
    ASSERT_NE(estacao->ThreadLeituraAtual(), nullptr);
}

// The condition is tested before the clock, so one that already holds succeeds even with a limit
// of 0 ms. The limit is not exact, since a round of events and the sleep may run past it.
bool EstacaoTest::espera(const std::function<bool()>& condicao, int ms) {
    QElapsedTimer relogio;
    relogio.start();
    while (!condicao()) {
        if (relogio.elapsed() > ms)
            return false;
        // Events queued for this thread are delivered here; a plain sleep would hold back the very
        // signals that many conditions wait for.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Ordering by id gives the records in the order of their ids, so tests can compare them by
// position.
QList<QVariantMap> EstacaoTest::registros() {
    return linhas(QStringLiteral("SELECT MENSAGEM_ERRO, STRING_PLC, ID_PRE_ETIQUETA, "
                                 "ID_LINHA_PRODUCAO FROM ZENTA_PCP.PRODUCAO_AUTOMATICA ORDER BY "
                                 "ID_PRODUCAO_AUTOMATICA"));
}

// The caller owns the process and must keep the pointer while the simulator is needed, because
// destroying a QProcess kills it. A failed start is reported, but the object is still returned.
std::unique_ptr<QProcess> EstacaoTest::simulador(const QString& nome,
                                                 const QStringList& argumentos) {
    auto p = std::make_unique<QProcess>();
    p->setProgram(QStringLiteral(ZENTA_SIM_DIR "/") + nome);
    p->setArguments(argumentos);
    p->start();
    EXPECT_TRUE(p->waitForStarted(5000)) << nome.toStdString();
    return p;
}

// Port 0 lets the system choose a free port, which the simulator then announces on its output.
// porta receives that number, or stays 0 when no announcement comes.
std::unique_ptr<QProcess>
EstacaoTest::simuladorOuvindo(const QString& nome, const QStringList& argumentos, quint16& porta) {
    porta = 0;
    auto p =
        simulador(nome, argumentos + QStringList{QStringLiteral("--port"), QStringLiteral("0")});
    const QLatin1String marca("listening on ");
    // Lines before the announcement are skipped, and reading stops at the first port found, so
    // later output stays unread for the caller.
    espera([&] {
        while (porta == 0 && p->canReadLine()) {
            const QString linha = QString::fromUtf8(p->readLine()).trimmed();
            if (linha.contains(marca))
                porta = static_cast<quint16>(
                    linha.mid(linha.lastIndexOf(QLatin1Char(':')) + 1).toUInt());
        }
        // A simulator that has already exited ends the wait at once, without using up the time
        // limit; the check below then reports its error output.
        return porta != 0 || p->state() == QProcess::NotRunning;
    });
    EXPECT_NE(porta, 0) << nome.toStdString() << " did not say where it listens: "
                        << p->readAllStandardError().toStdString();
    return p;
}

} // namespace zenta::test
