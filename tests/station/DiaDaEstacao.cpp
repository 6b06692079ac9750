/*
 * Plays one fixed night of boxes through the running station, then moves the records it wrote to
 * set hours. escreveNoite is the script: a caixa call sends a box and compares the reply, a
 * reimprime call reprints one, and both finish in fixaHora, which stamps the records added since
 * the previous stamp. m_ultimoId is the boundary between those stamps, so the calls must follow
 * one another without other writers. m_modo remembers which simulated printer is in the parameter
 * row, so that caixa stops the station only when a box names another one.
 */
#include "DiaDaEstacao.h"

#include "db/Query.h"
#include "labels/ImpressoraRede.h"
#include "station/caixa/ReimpressaoCaixa.h"
#include "station/caixa/StringCaixa.h"
#include "station/caixa/TextosErro.h"

namespace zenta::test {

namespace {

const QDate kNoite(2026, 3, 10);

// The weight goes in as gross grams: 6340 stands for the 6 kg net boxes and 800 for the 0.46 kg
// one, 0.34 kg less in both cases.
QString caixaDe(const char* produto, int preEtiqueta, int gramas) {
    return StringCaixa::monta(QString::fromLatin1(produto), QString::number(preEtiqueta),
                              QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("003"),
                              QString::number(gramas));
}

const QString kOk = QStringLiteral("200: Transação OK");

QString recusa(Erro e) {
    return QStringLiteral("400: ") + textoErro(e);
}

} // namespace

void DiaDaEstacao::SetUp() {
    // A printer without a status answer is given up on quickly.
    m_config = std::make_unique<ConfigTeste>("[impressoras]\ntimeout_ms=2000\nstatus_ms=300\n"
                                             "[turnos]\ninicio=\"06:00,14:00,22:00\"\n");
    // The settings are in place before the base builds its part of the fixture.
    CaixaRegistradaTest::SetUp();
    if (IsSkipped())
        return;
    // With limits of 1 and 50, the 6 kg boxes fall inside and the 0.46 kg box of 01:20 falls below
    // the minimum.
    executa(QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET LIMITE_MINIMO_PESO = 1, "
                           "LIMITE_MAXIMO_PESO = 50"));
    m_semStatus = std::make_unique<ImpressoraSimulada>(QStringLiteral(ZENTA_SIM_DIR),
                                                       QStringList{QStringLiteral("--no-status")});
    m_semPapel = std::make_unique<ImpressoraSimulada>(
        QStringLiteral(ZENTA_SIM_DIR),
        QStringList{QStringLiteral("--status"), QStringLiteral("paper-out")});
}

void DiaDaEstacao::TearDown() {
    // The base goes first, while the printers and settings that its station may still use exist.
    CaixaRegistradaTest::TearDown();
    m_semStatus.reset();
    m_semPapel.reset();
    m_config.reset();
}

void DiaDaEstacao::escreveNoite() {
    caixa(Modo::Pronta, caixaDe("100101", 4711, 6340), kOk, "22:10");
    caixa(Modo::Pronta, caixaDe("100102", 4716, 10740), kOk, "22:40");
    // A printer that does not answer the status question still gets its label and the box is
    // accepted, while one that reports no paper has the box refused with E9992.
    caixa(Modo::SemStatus, caixaDe("100101", 4712, 6340), kOk, "23:05");
    caixa(Modo::SemPapel, caixaDe("100101", 4713, 6340), recusa(Erro::E9992), "23:30");
    caixa(Modo::Pronta, caixaDe("100101", 4711, 6340), recusa(Erro::E0005), "00:15");
    caixa(Modo::Pronta, caixaDe("100101", 4714, 800), recusa(Erro::E0008), "01:20");
    // The reader thread must be gone before the reprints, which use the same station object from
    // the test's own thread.
    para();
    reimprime(4713, "02:05");
    reimprime(4711, "02:10");
    ASSERT_TRUE(impressora->esperaTrabalhos(4)); // 22:10, 22:40 and the two reprints
    ASSERT_TRUE(m_semStatus->esperaTrabalhos(1));
    EXPECT_TRUE(m_semPapel->trabalhos().isEmpty());
}

FiltroTurno DiaDaEstacao::noite(int linha) {
    return FiltroTurno{linha, QDateTime(kNoite, QTime(22, 0)),
                       QDateTime(kNoite.addDays(1), QTime(6, 0))};
}

// Pressing the start button again stops a running station. The thread ends later, so the wait
// keeps callers from changing settings under it.
void DiaDaEstacao::para() {
    if (estacao->rodando())
        estacao->btnInicioClick();
    EXPECT_TRUE(espera([&] { return estacao->ThreadLeituraAtual() == nullptr; }));
}

void DiaDaEstacao::caixa(Modo modo, const QString& caixa, const QString& resposta,
                         const char* quando) {
    SCOPED_TRACE(quando);
    // m_modo starts as Pronta, so the boxes of 22:10 and 22:40 change nothing; the printer is
    // switched at 23:05, 23:30 and 00:15.
    if (modo != m_modo) {
        // The station reads its printer when it starts.
        para();
        m_modo = modo;
        const ImpressoraSimulada& sim = modo == Modo::Pronta      ? *impressora
                                        : modo == Modo::SemStatus ? *m_semStatus
                                                                  : *m_semPapel;
        executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETRO_BALANCA SET PORTA_IMPRESSORA_1 = :p"),
                {{QStringLiteral("p"), sim.alvo()}});
    }
    EXPECT_EQ(envia({caixa}), QStringList{resposta});
    fixaHora(quando);
}

// Reprints go to the working printer whatever mode the box was sent in, which is how 4713 gets its
// label after the paper ran out.
void DiaDaEstacao::reimprime(int preEtiqueta, const char* quando) {
    SCOPED_TRACE(quando);
    executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETRO_BALANCA SET PORTA_IMPRESSORA_1 = :p"),
            {{QStringLiteral("p"), impressora->alvo()}});
    // The operator picks the box's last record in the grid.
    const QVariant registro = valor(
        QStringLiteral("SELECT MAX(ID_PRODUCAO_AUTOMATICA) FROM ZENTA_PCP.PRODUCAO_AUTOMATICA "
                       "WHERE ID_PRE_ETIQUETA = :p AND ID_LOTE_ENTRADA IS NOT NULL"),
        {{QStringLiteral("p"), preEtiqueta}});
    // MAX over no rows gives one null value, so a box without a matching record stops here, before
    // anything is printed.
    ASSERT_FALSE(registro.isNull());
    const Reimpressao r = ReimprimeEtiqueta(*estacao, registro.toLongLong());
    EXPECT_EQ(r.estado, labels::EstadoEtiqueta::Impressa) << r.erro.toStdString();
    fixaHora(quando);
}

void DiaDaEstacao::fixaHora(const char* quando) {
    const QTime hora = QTime::fromString(QString::fromLatin1(quando), QStringLiteral("HH:mm"));
    // Hours before 06:00 belong to the next morning: "22:10" falls on 10 March and "00:15" on 11
    // March.
    const QDateTime instante(hora.hour() < 6 ? kNoite.addDays(1) : kNoite, hora);
    const double ultimo = valor(QStringLiteral("SELECT MAX(ID_PRODUCAO_AUTOMATICA) FROM "
                                               "ZENTA_PCP.PRODUCAO_AUTOMATICA"))
                              .toDouble();
    // A step that wrote no record fails here; otherwise its hour would silently be missing from
    // the night.
    ASSERT_GT(ultimo, m_ultimoId) << "no record for " << quando;
    // The range leaves out the last id already stamped and takes in the newest. If the last stamp
    // ended at 5 and the newest id is 7, records 6 and 7 get this instant.
    executa(QStringLiteral("UPDATE ZENTA_PCP.PRODUCAO_AUTOMATICA SET DATA_CRIACAO = :d WHERE "
                           "ID_PRODUCAO_AUTOMATICA > :de AND ID_PRODUCAO_AUTOMATICA <= :ate"),
            {{QStringLiteral("d"), instante},
             {QStringLiteral("de"), m_ultimoId},
             {QStringLiteral("ate"), ultimo}});
    m_ultimoId = ultimo;
}

} // namespace zenta::test
