// Registration of a box end to end on every kind of line: conveyor simulators (Torfresma,
// Aplipack) over loopback and a barcode reader with a scale on pseudo-terminals deliver the
// box, the station registers it, prints its label on the printer simulator and answers where
// the line expects an answer. The box context of the resolution steps comes from a stand-in
// step, so that registration is tested on its own; the last tests run every step.

#include "station/caixa/RegistroCaixa.h"
#include "ConfigImpressorasTeste.h"
#include "ContextoCaixa.h"
#include "ImpressoraSimulada.h"
#include "LinhaLeitor.h"
#include "PlantaCaixa.h"
#include "db/Query.h"
#include "db/Relogio.h"
#include "labels/ImpressoraRede.h"
#include "station/ThreadLeitura.h"
#include "station/caixa/EtiquetasEstacao.h"
#include "station/caixa/ReimpressaoCaixa.h"
#include "station/caixa/StringCaixa.h"
#include "station/caixa/TextosErro.h"

#include <QDir>
#include <QTemporaryDir>

#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QThread>
#include <future>
#include <thread>

using namespace zenta;
using test::executa;
using test::ImpressoraSimulada;
using test::linhas;

namespace {

constexpr int kItem = 500;

// The kinds of line a box can arrive on, each with a pre-label of its own.
enum class Linha { Torfresma, Aplipack, Leitor };
struct TipoLinha {
    Linha linha;
    const char* nome;
    int idLinha;
    int preEtiqueta;
};
constexpr TipoLinha kTiposLinha[] = {
    {Linha::Torfresma, "Torfresma", test::EstacaoTest::kLinhaTorfresma, 5001},
    {Linha::Aplipack, "Aplipack", test::EstacaoTest::kLinhaAplipack,
     static_cast<int>(test::EstacaoTest::kPreEtiqueta)},
    {Linha::Leitor, "Leitor", test::LinhaLeitorTest::kLinhaLeitor,
     test::LinhaLeitorTest::kPreEtiquetaLeitor},
};

class Registro : public test::LinhaLeitorTest {
protected:
    void SetUp() override {
        LinhaLeitorTest::SetUp();
        if (IsSkipped())
            return;
        impressora = std::make_unique<ImpressoraSimulada>(QStringLiteral(ZENTA_SIM_DIR));
        TThreadLeitura::passosDaCaixa() = {test::contextoDaPreEtiqueta, RegistraCaixa};
        criaPlanta();
        criaLinhaLeitor(300, dispositivo(QStringLiteral("leitor")));
        criaItem(1, 1, QStringLiteral("S"), dispositivo(QStringLiteral("balanca")));
        executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETRO_BALANCA SET PORTA_IMPRESSORA_1 = :p"),
                {{QStringLiteral("p"), impressora->alvo()}});
        executa(QStringLiteral("INSERT INTO ZENTA_PCP.PARAMETROS (CODIGO_EMPRESA, PRODUCAO) "
                               "VALUES (1, 1)"));
        executa(QStringLiteral("INSERT INTO ZENTA_MAT.TIPO_MOVIMENTACAO "
                               "(CODIGO_TIPO_MOVIMENTACAO, CODIGO_ESPECIE) VALUES (1, 'PRD')"));
        executa(QStringLiteral("INSERT INTO ZENTA_PCP.PARAMETRO_NUMERO_ETIQUETA (CODIGO_EMPRESA, "
                               "IMPRIME_EMPRESA, FORMATO_NUMERO_CAIXA) VALUES (1, 0, "
                               "'0000000000')"));
        executa(QStringLiteral("INSERT INTO ZENTA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, "
                               "ATIVO, NOVO_LAYOUT, LAYOUT_ETIQUETA) VALUES (30, 'Caixa', "
                               "'select :numero_caixa numero_caixa, :peso peso from dual', 1, 1, "
                               "'^XA^FD<<NUMERO_CAIXA>>|<<PESO>>^FS^XZ')"));
        executa(QStringLiteral(
            "INSERT INTO ZENTA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, ID_LAYOUT_EXP) "
            "VALUES (1, 'Acabado', 30)"));
        executa(QStringLiteral("INSERT INTO ZENTA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, "
                               "CODIGO_PRODUTO, DESCRICAO, TARA_PRODUCAO, CODIGO_MATERIAL) VALUES "
                               "(1, 100101, 'Picanha', 0.45, 1)"));
        item(QStringLiteral("U"), 10);
        for (int i = 1; i <= 12; ++i)
            executa(QStringLiteral("INSERT INTO ZENTA_PCP.PRE_ETIQUETA (ID_PRE_ETIQUETA, "
                                   "ID_LINHA_PRODUCAO, SEQUENCIAL_PRODUTO) VALUES (:id, :l, 1)"),
                    {{QStringLiteral("id"), 5000 + i}, {QStringLiteral("l"), kLinhaTorfresma}});
        // The pre-labels of the Aplipack and the reader lines hold the same product.
        executa(QStringLiteral("UPDATE ZENTA_PCP.PRE_ETIQUETA SET SEQUENCIAL_PRODUTO = 1 WHERE "
                               "SEQUENCIAL_PRODUTO IS NULL"));
    }
    void TearDown() override {
        LinhaLeitorTest::TearDown();
        impressora.reset();
    }

    static void item(const QString& unidade, double quantidade) {
        executa(QStringLiteral("DELETE FROM ZENTA_PCP.ITEM_TABELA_PCP"));
        executa(QStringLiteral("INSERT INTO ZENTA_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, "
                               "ID_TABELA_PCP, SEQUENCIAL_PRODUTO, QUANTIDADE_PRODUZIR, "
                               "TIPO_UNIDADE_MEDIDA, SITUACAO, ID_IDIOMA) VALUES (:i, 50, 1, :q, "
                               ":u, 'A', 3)"),
                {{QStringLiteral("i"), kItem},
                 {QStringLiteral("q"), quantidade},
                 {QStringLiteral("u"), unidade}});
    }

    static QString caixa(int preEtiqueta, int gramas = 12500) {
        return StringCaixa::monta(QStringLiteral("100101"), QString::number(5000 + preEtiqueta),
                                  QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("010"),
                                  QString::number(gramas));
    }

    // Sends the box strings from a conveyor to the station's server and returns its replies.
    QStringList envia(const QStringList& caixas) {
        QTemporaryFile arquivo;
        arquivo.open();
        arquivo.write(caixas.join(QLatin1Char('\n')).toLatin1() + '\n');
        arquivo.flush();
        auto sim = simulador(QStringLiteral("zenta-sim-torfresma"),
                             {QStringLiteral("--port"), QString::number(portaDaEsteira()),
                              QStringLiteral("--file"), arquivo.fileName()});
        EXPECT_TRUE(espera([&] { return sim->state() == QProcess::NotRunning; }, 60000));
        return respostas(*sim);
    }

    static QStringList respostas(QProcess& sim) {
        QStringList r;
        for (const QString& l : QString::fromUtf8(sim.readAllStandardOutput()).split('\n'))
            if (l.startsWith(QLatin1String("< ")))
                r.append(l.mid(2));
        return r;
    }

    // One box of 12.5 kg on a line of that kind, from the start of the station until it has
    // left `esperados` records and stopped again; the replies the line got.
    QStringList registraNa(const TipoLinha& tipo, int esperados) {
        const auto antes = registros().size();
        const auto gravou = [&] {
            return registros().size() >= antes + esperados;
        };
        QStringList r;
        switch (tipo.linha) {
        case Linha::Torfresma:
            iniciaNaLinha(QStringLiteral("Linha Torfresma"));
            r = envia({caixa(tipo.preEtiqueta - 5000)});
            EXPECT_TRUE(espera(gravou));
            break;
        case Linha::Aplipack: {
            QTemporaryFile arquivo;
            arquivo.open();
            arquivo.write("ABK000001C100101010X12.50\n");
            arquivo.flush();
            quint16 porta = 0;
            auto sim = simuladorOuvindo(QStringLiteral("zenta-sim-aplipack"),
                                        {QStringLiteral("--interval"), QStringLiteral("100"),
                                         QStringLiteral("--until-closed"), QStringLiteral("--file"),
                                         arquivo.fileName()},
                                        porta);
            mudaPorta(kLinhaAplipack, porta);
            iniciaNaLinha(QStringLiteral("Linha Aplipack"));
            EXPECT_TRUE(espera(gravou, 30000));
            para();
            EXPECT_TRUE(espera([&] { return sim->state() == QProcess::NotRunning; }));
            EXPECT_EQ(sim->exitCode(), 0) << sim->readAllStandardError().toStdString();
            return respostas(*sim);
        }
        case Linha::Leitor: {
            QProcess* simLeitor = leitor(dispositivo(QStringLiteral("leitor")));
            balancaSerial(dispositivo(QStringLiteral("balanca")), QStringLiteral("12.5"));
            iniciaLeitor();
            le(*simLeitor, QStringLiteral("0001001010000004712R1 10%"));
            EXPECT_TRUE(espera(gravou, 30000));
            break;
        }
        }
        para();
        return r;
    }

    void para() {
        if (estacao->rodando())
            estacao->btnInicioClick();
        EXPECT_TRUE(espera([&] { return estacao->ThreadLeituraAtual() == nullptr; }));
    }

    // ETIQUETA_IMPRESSA of the station's records, oldest first; kNulo for null.
    static constexpr int kNulo = -1;
    static QList<int> etiquetasImpressas() {
        QList<int> r;
        for (const QVariantMap& l : linhas(QStringLiteral(
                 "SELECT ETIQUETA_IMPRESSA FROM ZENTA_PCP.PRODUCAO_AUTOMATICA ORDER BY "
                 "ID_PRODUCAO_AUTOMATICA"))) {
            const QVariant v = l.value(QStringLiteral("ETIQUETA_IMPRESSA"));
            r.append(v.isNull() ? kNulo : v.toInt());
        }
        return r;
    }

    // The operator log of the station from now on, without the time stamps.
    void registraLog() {
        QObject::connect(estacao.get(), &EstacaoProducao::linhaLog, [this](const QString& l) {
            log.append(l.mid(25)); // after "dd/MM/yyyy hh:mm:ss:zzz: "
        });
    }
    QStringList linhasDoLog(const QString& texto) const { return log.filter(texto); }

    static QString situacaoDoItem() {
        return linhas(QStringLiteral("SELECT SITUACAO FROM ZENTA_PCP.ITEM_TABELA_PCP"))
            .value(0)
            .value(QStringLiteral("SITUACAO"))
            .toString();
    }

    std::unique_ptr<ImpressoraSimulada> impressora;
    QStringList log;
};

// A Torfresma conveyor gets the success reply; Aplipack and the reader line get none, and
// the record is their outcome.
TEST_P(Registro, AValidBoxIsRegisteredLabelledAndAnsweredOnEveryKindOfLine) {
    int n = 0;
    for (const TipoLinha& tipo : kTiposLinha) {
        SCOPED_TRACE(tipo.nome);
        const QStringList r = registraNa(tipo, 1);
        EXPECT_EQ(r, tipo.linha == Linha::Torfresma
                         ? QStringList{QStringLiteral("200: Transação OK")}
                         : QStringList{});

        const auto caixas = linhas(
            QStringLiteral("SELECT ID_LOTE_ENTRADA, NUMERO_CAIXA, PESO, TARA_TOTAL, QUANTIDADE, "
                           "ID_ITEM_TABELA_PCP, ID_TABELA_PCP, ID_IDIOMA, ESPECIE_MOVIMENTO, "
                           "PESO_PADRAO_REAL, ID_PROCESSO, PRODUCAO, NOME_TERMINAL FROM "
                           "ZENTA_PCP.LOTE_ENTRADA WHERE ID_LINHA_PRODUCAO = :l"),
            {{QStringLiteral("l"), tipo.idLinha}});
        ASSERT_EQ(caixas.size(), 1);
        const QVariantMap& c = caixas[0];
        const QString numero = QStringLiteral("%1").arg(++n, 10, 10, QLatin1Char('0'));
        EXPECT_EQ(c.value("NUMERO_CAIXA").toString(), numero);
        EXPECT_DOUBLE_EQ(c.value("PESO").toDouble(), 12.05);
        EXPECT_DOUBLE_EQ(c.value("TARA_TOTAL").toDouble(), 0.45);
        EXPECT_EQ(c.value("QUANTIDADE").toInt(), 10);
        EXPECT_EQ(c.value("ID_ITEM_TABELA_PCP").toInt(), kItem);
        EXPECT_EQ(c.value("ID_IDIOMA").toInt(), 3); // the order item's language
        EXPECT_EQ(c.value("ESPECIE_MOVIMENTO").toString(), QStringLiteral("PRD"));
        EXPECT_TRUE(c.value("PESO_PADRAO_REAL").isNull());
        EXPECT_TRUE(c.value("ID_PROCESSO").isNull());
        EXPECT_EQ(c.value("PRODUCAO").toInt(), 1);
        EXPECT_EQ(c.value("NOME_TERMINAL").toString(), QStringLiteral("ESTACAO01"));

        const auto regs =
            linhas(QStringLiteral("SELECT MENSAGEM_ERRO, ID_LOTE_ENTRADA, ETIQUETA_IMPRESSA FROM "
                                  "ZENTA_PCP.PRODUCAO_AUTOMATICA WHERE "
                                  "ID_PRE_ETIQUETA = :p"),
                   {{QStringLiteral("p"), tipo.preEtiqueta}});
        ASSERT_EQ(regs.size(), 1);
        EXPECT_EQ(regs[0].value("MENSAGEM_ERRO").toString(), QStringLiteral("Gerado Lote Entrada"));
        EXPECT_EQ(regs[0].value("ID_LOTE_ENTRADA"), c.value("ID_LOTE_ENTRADA"));
        EXPECT_EQ(regs[0].value("ETIQUETA_IMPRESSA").toInt(), 1);
        ASSERT_TRUE(impressora->esperaTrabalhos(n));
        EXPECT_EQ(impressora->trabalhos().size(), n);
        EXPECT_EQ(impressora->trabalhos().value(n - 1),
                  QStringLiteral("^XA^FD%1|12,05^FS^XZ\r\n").arg(numero).toLatin1());
    }
}

// The box stays registered; the label failure and the cycle each leave an ERROR_9992 record,
// and only a Torfresma conveyor is told.
TEST_P(Registro, APrinterThatRefusesGivesError9992AndTheBoxStaysRegisteredOnEveryKindOfLine) {
    ImpressoraSimulada desligada(QStringLiteral(ZENTA_SIM_DIR), {QStringLiteral("--refuse")});
    executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETRO_BALANCA SET PORTA_IMPRESSORA_1 = :p"),
            {{QStringLiteral("p"), desligada.alvo()}});
    QStringList mensagens;
    QObject::connect(estacao.get(), &EstacaoProducao::mensagemPadrao,
                     [&](const QString& m, int, bool) { mensagens.append(m); });
    for (const TipoLinha& tipo : kTiposLinha) {
        SCOPED_TRACE(tipo.nome);
        mensagens.clear();
        const QStringList r = registraNa(tipo, 3);
        EXPECT_EQ(r, tipo.linha == Linha::Torfresma
                         ? QStringList{QStringLiteral("400: ") + textoErro(Erro::E9992)}
                         : QStringList{});
        const auto regs =
            linhas(QStringLiteral("SELECT MENSAGEM_ERRO, ID_LOTE_ENTRADA, ETIQUETA_IMPRESSA FROM "
                                  "ZENTA_PCP.PRODUCAO_AUTOMATICA WHERE "
                                  "ID_PRE_ETIQUETA = :p ORDER BY "
                                  "ID_PRODUCAO_AUTOMATICA"),
                   {{QStringLiteral("p"), tipo.preEtiqueta}});
        ASSERT_EQ(regs.size(), 3);
        EXPECT_EQ(regs[0].value("MENSAGEM_ERRO").toString(), QStringLiteral("Gerado Lote Entrada"));
        EXPECT_EQ(regs[1].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E9992));
        EXPECT_EQ(regs[2].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E9992));
        // The registration record keeps "not printed"; the failure records say nothing of it.
        EXPECT_EQ(regs[0].value("ETIQUETA_IMPRESSA").toInt(), 0);
        EXPECT_TRUE(regs[1].value("ETIQUETA_IMPRESSA").isNull());
        EXPECT_TRUE(regs[2].value("ETIQUETA_IMPRESSA").isNull());
        for (const QVariantMap& reg : regs) // each names the registered box
            EXPECT_EQ(reg.value("ID_LOTE_ENTRADA").toInt(),
                      regs[0].value("ID_LOTE_ENTRADA").toInt());
        EXPECT_EQ(linhas(QStringLiteral("SELECT 1 FROM ZENTA_PCP.LOTE_ENTRADA WHERE "
                                        "ID_LINHA_PRODUCAO = :l"),
                         {{QStringLiteral("l"), tipo.idLinha}})
                      .size(),
                  1);
        EXPECT_EQ(mensagens, QStringList{QStringLiteral("Problemas ao abrir a porta ") +
                                         desligada.alvo() + QStringLiteral(" da impressora !")});
    }
    EXPECT_TRUE(impressora->trabalhos().isEmpty());
}

// What became of the label decides the reply and the record: only a label the printer
// confirmed is printed (1), one it could not confirm is sent (2); every failure takes the
// ERROR_9992 path with the box registered (0), and a printer that hangs costs the time limit,
// not the line: the next box is answered.
TEST_P(Registro, OnlyAConfirmedLabelIsPrintedAndEveryFailureIsError9992) {
    struct Caso {
        const char* nome;
        QStringList opcoes; // of the printer simulator
        const char* porta;  // instead of the simulator
        const char* sql;    // of the box layout, instead of its own
        int materialLayout; // of the product, instead of 30
        int etiquetaImpressa;
        const char* mensagem; // the start of the operator's message, on failure
    };
    const char* const kSql = "select :numero_caixa numero_caixa, :peso peso from dual";
    const Caso casos[] = {
        // The printer took the label and may still print it: never "failed".
        {"never reads", {"--hold"}, nullptr, nullptr, 30, 2, nullptr},
        {"ready", {}, nullptr, nullptr, 30, 1, nullptr},
        {"no status answer", {"--no-status"}, nullptr, nullptr, 30, 2, nullptr},
        {"paper out", {"--status", "paper-out"}, nullptr, nullptr, 30, 0, "Impressora sem papel"},
        {"head open",
         {"--status", "head-open"},
         nullptr,
         nullptr,
         30,
         0,
         "Cabeça de impressão aberta"},
        {"paused", {"--status", "paused"}, nullptr, nullptr, 30, 0, "Impressora em pausa"},
        // The printer read part of it before its reset: it may have printed.
        {"reset mid-job", {"--drop", "5"}, nullptr, nullptr, 30, 2, nullptr},
        {"unmapped LPT1", {}, "LPT1", nullptr, 30, 0, "A porta LPT1 da impressora"},
        {"no row",
         {},
         nullptr,
         "select :numero_caixa numero_caixa, :peso peso from dual where :id_lote_entrada > 0",
         30,
         0,
         "Etiqueta não impressa"},
        {"blank SQL", {}, nullptr, "  ", 30, 0, "O campo Comando SQL"},
        {"missing layout", {}, nullptr, nullptr, 99, 0, "Verifique a existência do Layout"},
    };
    test::ConfigTeste config("[impressoras]\ntimeout_ms=1000\nstatus_ms=300\n");
    QTemporaryDir pasta;
    const QString antes = QDir::currentPath();
    QDir::setCurrent(pasta.path());
    QStringList mensagens;
    QObject::connect(estacao.get(), &EstacaoProducao::mensagemPadrao,
                     [&](const QString& m, int, bool) { mensagens.append(m); });
    // More boxes than the fixture's item asks for: none of them may close it.
    executa(QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET QUANTIDADE_PRODUZIR = 1000"));
    int pre = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        ImpressoraSimulada sim(QStringLiteral(ZENTA_SIM_DIR), c.opcoes);
        executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETRO_BALANCA SET PORTA_IMPRESSORA_1 = :p"),
                {{QStringLiteral("p"), c.porta ? QString::fromLatin1(c.porta) : sim.alvo()}});
        executa(QStringLiteral("UPDATE ZENTA_VEN.LAYOUT_EXP SET SQL = :s WHERE ID_LAYOUT_EXP = 30"),
                {{QStringLiteral("s"), QString::fromLatin1(c.sql ? c.sql : kSql)}});
        executa(QStringLiteral("UPDATE ZENTA_MAT.MATERIAL SET ID_LAYOUT_EXP = :l"),
                {{QStringLiteral("l"), c.materialLayout}});
        iniciaNaLinha(QStringLiteral("Linha Torfresma"));
        const QStringList r = envia({caixa(++pre)});
        para();
        const bool falhou = c.etiquetaImpressa == 0;
        EXPECT_EQ(r, QStringList{falhou ? QStringLiteral("400: ") + textoErro(Erro::E9992)
                                        : QStringLiteral("200: Transação OK")});
        const auto regs = linhas(QStringLiteral("SELECT MENSAGEM_ERRO, ETIQUETA_IMPRESSA FROM "
                                                "ZENTA_PCP.PRODUCAO_AUTOMATICA WHERE "
                                                "ID_PRE_ETIQUETA = :p ORDER BY "
                                                "ID_PRODUCAO_AUTOMATICA"),
                                 {{QStringLiteral("p"), 5000 + pre}});
        ASSERT_EQ(regs.size(), falhou ? 3 : 1);
        EXPECT_EQ(regs[0].value("MENSAGEM_ERRO").toString(), QStringLiteral("Gerado Lote Entrada"));
        EXPECT_EQ(regs[0].value("ETIQUETA_IMPRESSA").toInt(), c.etiquetaImpressa);
        EXPECT_EQ(linhas(QStringLiteral("SELECT 1 FROM ZENTA_PCP.LOTE_ENTRADA")).size(), pre);
        if (c.mensagem) {
            ASSERT_FALSE(mensagens.isEmpty());
            EXPECT_TRUE(mensagens.first().startsWith(QString::fromUtf8(c.mensagem)))
                << mensagens.first().toStdString();
        } else {
            EXPECT_EQ(mensagens, QStringList{});
            if (!c.opcoes.contains(QStringLiteral("--hold")) &&
                !c.opcoes.contains(QStringLiteral("--drop"))) {
                EXPECT_TRUE(sim.esperaTrabalhos(1));
            }
        }
    }
    QDir::setCurrent(antes);
    // No port name became a file of the working folder.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{});
}

// A box whose label failed is reprinted from the grid's record: one stock entry, the same
// number on the label, the registration record printed, and who and when kept.
TEST_P(Registro, AReprintedBoxKeepsItsStockEntryAndNumberAndUpdatesItsState) {
    ImpressoraSimulada semPapel(QStringLiteral(ZENTA_SIM_DIR),
                                {QStringLiteral("--status"), QStringLiteral("paper-out")});
    executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETRO_BALANCA SET PORTA_IMPRESSORA_1 = :p"),
            {{QStringLiteral("p"), semPapel.alvo()}});
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    ASSERT_EQ(envia({caixa(1)}), QStringList{QStringLiteral("400: ") + textoErro(Erro::E9992)});
    para();
    const auto erro = linhas(QStringLiteral("SELECT ID_PRODUCAO_AUTOMATICA FROM "
                                            "ZENTA_PCP.PRODUCAO_AUTOMATICA WHERE MENSAGEM_ERRO = "
                                            ":m ORDER BY ID_PRODUCAO_AUTOMATICA"),
                             {{QStringLiteral("m"), textoErro(Erro::E9992)}});
    ASSERT_FALSE(erro.isEmpty());
    // The printer is put right; the operator picks the failure record of the box.
    executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETRO_BALANCA SET PORTA_IMPRESSORA_1 = :p"),
            {{QStringLiteral("p"), impressora->alvo()}});
    const Reimpressao r =
        ReimprimeEtiqueta(*estacao, erro[0].value("ID_PRODUCAO_AUTOMATICA").toLongLong());
    EXPECT_EQ(r.estado, labels::EstadoEtiqueta::Impressa);
    EXPECT_EQ(r.erro, QString());

    const auto caixas = linhas(QStringLiteral("SELECT ID_LOTE_ENTRADA, NUMERO_CAIXA, SEGUNDA_VIA "
                                              "FROM ZENTA_PCP.LOTE_ENTRADA"));
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_EQ(caixas[0].value("SEGUNDA_VIA").toInt(), 1);
    ASSERT_TRUE(impressora->esperaTrabalhos(1));
    EXPECT_EQ(impressora->trabalhos(),
              QList<QByteArray>{QStringLiteral("^XA^FD%1|12,05^FS^XZ\r\n")
                                    .arg(caixas[0].value("NUMERO_CAIXA").toString())
                                    .toLatin1()});
    const auto regs = linhas(QStringLiteral("SELECT MENSAGEM_ERRO, ETIQUETA_IMPRESSA, "
                                            "ID_LOTE_ENTRADA, USUARIO_CRIACAO, DATA_CRIACAO FROM "
                                            "ZENTA_PCP.PRODUCAO_AUTOMATICA ORDER BY "
                                            "ID_PRODUCAO_AUTOMATICA"));
    ASSERT_EQ(regs.size(), 4);
    EXPECT_EQ(regs[0].value("MENSAGEM_ERRO").toString(), QStringLiteral("Gerado Lote Entrada"));
    EXPECT_EQ(regs[0].value("ETIQUETA_IMPRESSA").toInt(), 1);
    EXPECT_EQ(regs[3].value("MENSAGEM_ERRO").toString(), QLatin1String(kEtiquetaReimpressa));
    EXPECT_EQ(regs[3].value("ID_LOTE_ENTRADA"), caixas[0].value("ID_LOTE_ENTRADA"));
    EXPECT_FALSE(regs[3].value("USUARIO_CRIACAO").toString().isEmpty());
    EXPECT_FALSE(regs[3].value("DATA_CRIACAO").isNull());
    const auto vias = linhas(QStringLiteral("SELECT ID_LOTE_ENTRADA, ESTACAO FROM "
                                            "ZENTA_PCP.SEGUNDA_VIA"));
    ASSERT_EQ(vias.size(), 1);
    EXPECT_EQ(vias[0].value("ESTACAO").toString(), QStringLiteral("ESTACAO01"));

    // A record that is not a registered box's is refused with a reason, printing nothing.
    executa(
        QStringLiteral("INSERT INTO ZENTA_PCP.PRODUCAO_AUTOMATICA (ID_PRODUCAO_AUTOMATICA, "
                       "MENSAGEM_ERRO, ORIGEM_AUTOMATICA, DATA_CRIACAO) VALUES (900, 'x', 1, :d)"),
        {{QStringLiteral("d"), QDateTime::currentDateTime()}});
    const Reimpressao nada = ReimprimeEtiqueta(*estacao, 900);
    EXPECT_EQ(nada.estado, labels::EstadoEtiqueta::Falhou);
    EXPECT_FALSE(nada.erro.isEmpty());
    EXPECT_EQ(impressora->trabalhos().size(), 1);
}

// The number stored with the box is the one on its label, with the company's picture and,
// when the company asks for it, the line's factory code.
TEST_P(Registro, TheBoxNumberFollowsThePictureAndTheFactoryCode) {
    struct Caso {
        QVariant formato;
        int imprimeEmpresa;
        const char* numero; // of the n-th box of the day
    };
    executa(QStringLiteral("UPDATE ZENTA_PCP.LINHA_PRODUCAO SET CODIGO_FABRICA = 7"));
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    const Caso casos[] = {{QStringLiteral("0000000000"), 0, "0000000001"},
                          {QVariant(QMetaType::fromType<QString>()), 1, "00000002007"},
                          {QStringLiteral("CX-000000"), 0, "CX-000003"}};
    int pre = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETRO_NUMERO_ETIQUETA SET "
                               "FORMATO_NUMERO_CAIXA = :f, IMPRIME_EMPRESA = :i"),
                {{QStringLiteral("f"), c.formato}, {QStringLiteral("i"), c.imprimeEmpresa}});
        ASSERT_EQ(envia({caixa(++pre)}), QStringList{QStringLiteral("200: Transação OK")});
        const auto caixas = linhas(QStringLiteral("SELECT NUMERO_CAIXA FROM ZENTA_PCP.LOTE_ENTRADA "
                                                  "ORDER BY ID_LOTE_ENTRADA DESC"));
        ASSERT_EQ(caixas.size(), pre);
        EXPECT_EQ(caixas[0].value("NUMERO_CAIXA").toString(), QLatin1String(c.numero));
        ASSERT_TRUE(impressora->esperaTrabalhos(pre));
        EXPECT_EQ(impressora->trabalhos().value(pre - 1),
                  QByteArray("^XA^FD") + c.numero + "|12,05^FS^XZ\r\n");
    }
}

// Sent again, a registered box is refused the same way whether its label printed or not;
// only a box left without one has the operator told (log line and record) to reprint it.
TEST_P(Registro, ThePreLabelOfARegisteredBoxIsNotRegisteredAgain) {
    const struct {
        int etiquetaImpressa;
        bool avisa;
    } casos[] = {{1, false}, {0, true}};
    const QString aviso = QStringLiteral("Caixa registrada sem etiqueta impressa");
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    registraLog();
    int pre = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.etiquetaImpressa);
        log.clear();
        ++pre;
        EXPECT_EQ(envia({caixa(pre)}), QStringList{QStringLiteral("200: Transação OK")});
        executa(QStringLiteral("UPDATE ZENTA_PCP.PRODUCAO_AUTOMATICA SET ETIQUETA_IMPRESSA = :e "
                               "WHERE ID_PRE_ETIQUETA = :p"),
                {{QStringLiteral("e"), c.etiquetaImpressa}, {QStringLiteral("p"), 5000 + pre}});
        EXPECT_EQ(envia({caixa(pre, 12600)}),
                  QStringList{QStringLiteral("400: ") + textoErro(Erro::E0005)});
        const QString recusa = registros().last().value("MENSAGEM_ERRO").toString();
        EXPECT_TRUE(recusa.startsWith(textoErro(Erro::E0005))) << recusa.toStdString();
        EXPECT_EQ(recusa.contains(aviso), c.avisa) << recusa.toStdString();
        EXPECT_EQ(linhasDoLog(aviso).size(), c.avisa ? 1 : 0) << log.join('\n').toStdString();
        // The refusal's record says nothing of a label.
        EXPECT_EQ(etiquetasImpressas().last(), kNulo);
    }
    EXPECT_EQ(linhas(QStringLiteral("SELECT 1 FROM ZENTA_PCP.LOTE_ENTRADA")).size(), 2);
}

// On start the station names the boxes of its line registered in the last 24 hours whose
// label never printed, and only those.
TEST_P(Registro, StartingListsTheRecentBoxesOfTheLineWithoutALabel) {
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    EXPECT_EQ(envia({caixa(1), caixa(2), caixa(3), caixa(4)}).size(), 4);
    estacao->btnInicioClick(); // Parar
    ASSERT_TRUE(espera([&] { return estacao->ThreadLeituraAtual() == nullptr; }));
    ASSERT_EQ(etiquetasImpressas(), (QList<int>{1, 1, 1, 1}));
    const QString marca = QStringLiteral("UPDATE ZENTA_PCP.PRODUCAO_AUTOMATICA SET %1 WHERE "
                                         "ID_PRE_ETIQUETA = :p");
    const auto muda = [&](int pre, const char* campos, const QVariantMap& valores = {}) {
        QVariantMap v = valores;
        v.insert(QStringLiteral("p"), 5000 + pre);
        executa(marca.arg(QString::fromLatin1(campos)), v);
    };
    muda(2, "ETIQUETA_IMPRESSA = 0");
    muda(3, "ETIQUETA_IMPRESSA = 0, DATA_CRIACAO = :d",
         {{QStringLiteral("d"), QDateTime::currentDateTime().addDays(-2)}});
    muda(4, "ETIQUETA_IMPRESSA = 0, ID_LINHA_PRODUCAO = 11");

    registraLog();
    estacao->btnInicioClick();
    ASSERT_TRUE(estacao->rodando());
    const QString aviso = QStringLiteral("Caixas registradas sem etiqueta impressa");
    ASSERT_TRUE(espera([&] { return !linhasDoLog(aviso).isEmpty(); }))
        << log.join('\n').toStdString();
    EXPECT_EQ(linhasDoLog(aviso),
              QStringList{aviso + QStringLiteral(" nas últimas 24 horas (1): caixa 0000000002 "
                                                 "(pré-etiqueta 5002)")});
}

TEST_P(Registro, ALabelRunThatCannotStartLeavesTheBoxAndTwo9992Records) {
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    estacao->etiquetas().setFabrica(
        [](const labels::TEtiqueta&) -> std::shared_ptr<labels::ProcessoEtiqueta> {
            throw std::runtime_error("sem threads");
        });
    EXPECT_EQ(envia({caixa(1)}), QStringList{QStringLiteral("400: ") + textoErro(Erro::E9992)});
    const auto regs = registros();
    ASSERT_EQ(regs.size(), 3);
    EXPECT_EQ(regs[1].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E9992));
    EXPECT_EQ(regs[2].value("MENSAGEM_ERRO").toString(), textoErro(Erro::E9992));
    EXPECT_EQ(linhas(QStringLiteral("SELECT 1 FROM ZENTA_PCP.LOTE_ENTRADA")).size(), 1);
    EXPECT_TRUE(impressora->trabalhos().isEmpty());
}

TEST_P(Registro, TheOrderItemClosesWhenItsQuantityIsReached) {
    struct Caso {
        const char* unidade;
        double quantidade;
        int caixasAbertas; // boxes that leave the item open
    };
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    int pre = 0;
    for (const Caso& c : {Caso{"U", 10, 9}, Caso{"P", 24.1, 1}}) {
        executa(QStringLiteral("DELETE FROM ZENTA_PCP.LOTE_ENTRADA"));
        item(QString::fromLatin1(c.unidade), c.quantidade);
        QStringList abertas;
        for (int i = 0; i < c.caixasAbertas; ++i)
            abertas.append(caixa(++pre));
        envia(abertas);
        EXPECT_EQ(situacaoDoItem(), QStringLiteral("A")) << c.unidade;
        envia({caixa(++pre)});
        EXPECT_EQ(situacaoDoItem(), QStringLiteral("C")) << c.unidade;
    }
}

TEST_P(Registro, TwoStationsReadingTheSamePreLabelRegisterItOnce) {
    constexpr int kOutraLinha = 11;
    executa(QStringLiteral(
                "INSERT INTO ZENTA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, "
                "DESCRICAO, ATIVA, FORNECEDOR_ESTEIRA_AUTOMAT, UTILIZA_ESTEIRA_AUTOMATIZADA, "
                "IMPRIME_ETIQUETA_ERRO, TIMEOUT_PESAGEM, HOST_AUTOMATIZACAO, PORT_AUTOMATIZACAO) "
                "SELECT :id, 1, 'Linha Torfresma 2', 1, 'Torfresma', 1, 0, 7000, '127.0.0.1', "
                "NULL FROM DUAL"),
            {{QStringLiteral("id"), kOutraLinha}});
    executa(QStringLiteral("INSERT INTO ZENTA_PCP.USUARIO_LINHA_PRODUCAO (USUARIO, "
                           "ID_LINHA_PRODUCAO) SELECT USUARIO, :id FROM "
                           "ZENTA_PCP.USUARIO_LINHA_PRODUCAO WHERE ID_LINHA_PRODUCAO = :l"),
            {{QStringLiteral("id"), kOutraLinha}, {QStringLiteral("l"), kLinhaTorfresma}});
    iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    auto segunda = std::make_unique<EstacaoProducao>();
    segunda->FormShow();
    segunda->setNomeEstacao(QStringLiteral("ESTACAO01"));
    for (int i = 0; i < segunda->linhas().size(); ++i)
        if (segunda->linhas()[i].value(QStringLiteral("ID_LINHA_PRODUCAO")).toInt() == kOutraLinha)
            segunda->setIndiceLinha(i);
    segunda->btnInicioClick();
    ASSERT_TRUE(segunda->rodando());

    QTemporaryFile arquivo;
    arquivo.open();
    arquivo.write(caixa(1).toLatin1() + '\n');
    arquivo.flush();
    const QStringList argumentos{QStringLiteral("--file"), arquivo.fileName()};
    const quint16 outraPorta = portaDaEsteira(*segunda);
    ASSERT_NE(outraPorta, 0);
    auto a = simulador(QStringLiteral("zenta-sim-torfresma"),
                       QStringList{QStringLiteral("--port"), QString::number(portaDaEsteira())} +
                           argumentos);
    auto b =
        simulador(QStringLiteral("zenta-sim-torfresma"),
                  QStringList{QStringLiteral("--port"), QString::number(outraPorta)} + argumentos);
    ASSERT_TRUE(espera(
        [&] { return a->state() == QProcess::NotRunning && b->state() == QProcess::NotRunning; },
        60000));
    const QString respostas =
        QString::fromUtf8(a->readAllStandardOutput() + b->readAllStandardOutput());
    EXPECT_EQ(respostas.count(QStringLiteral("< 200: Transação OK")), 1) << respostas.toStdString();
    EXPECT_EQ(respostas.count(QStringLiteral("< 400: ") + textoErro(Erro::E0005)), 1);
    segunda->FormClose();
    segunda.reset();

    EXPECT_EQ(linhas(QStringLiteral("SELECT 1 FROM ZENTA_PCP.LOTE_ENTRADA")).size(), 1);
    EXPECT_EQ(linhas(QStringLiteral("SELECT 1 FROM ZENTA_PCP.PRODUCAO_AUTOMATICA WHERE "
                                    "ID_LOTE_ENTRADA IS NOT NULL"))
                  .size(),
              1);
}

ZENTA_ON_BOTH_ENGINES(Registro);

// Every step of the cycle, registration included, on the plant of the resolution tests.
class RegistroCompleto : public test::CaixaRegistradaTest {};

// A standard-weight box is registered and labelled with the standard weight and keeps the
// net weight it had on the scale; any other box keeps none.
TEST_P(RegistroCompleto, OnlyAStandardWeightBoxKeepsItsMeasuredWeight) {
    struct Caso {
        const char* produto;
        const char* preEtiqueta;
        double peso;
        QVariant pesoPadraoReal;
        const char* etiqueta;
    };
    const Caso casos[] = {
        {"100102", "4711", 10.0, 10.4, "^XA^FD00000001|10^FS^XZ\r\n"},
        {"100101", "4712", 10.4, QVariant(), "^XA^FD00000002|10,4^FS^XZ\r\n"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.produto);
        EXPECT_EQ(processa(StringCaixa::monta(QString::fromLatin1(c.produto),
                                              QString::fromLatin1(c.preEtiqueta),
                                              QStringLiteral("R"), QStringLiteral("1"),
                                              QStringLiteral("003"), QStringLiteral("10740"))),
                  QString());
        const auto caixas = linhas(QStringLiteral("SELECT PESO, PESO_PADRAO_REAL FROM "
                                                  "ZENTA_PCP.LOTE_ENTRADA ORDER BY "
                                                  "ID_LOTE_ENTRADA"));
        ASSERT_EQ(caixas.size(), ++n);
        EXPECT_DOUBLE_EQ(caixas.last().value("PESO").toDouble(), c.peso);
        const QVariant real = caixas.last().value("PESO_PADRAO_REAL");
        EXPECT_EQ(real.isNull(), c.pesoPadraoReal.isNull());
        if (!c.pesoPadraoReal.isNull()) {
            EXPECT_DOUBLE_EQ(real.toDouble(), c.pesoPadraoReal.toDouble());
        }
        ASSERT_TRUE(impressora->esperaTrabalhos(n));
        EXPECT_EQ(impressora->trabalhos().value(n - 1), QByteArray(c.etiqueta));
    }
}

// Another station registers a box of the same order item at the same time; it has locked the
// item and not committed yet. This station's count waits for it: the item closes on the box
// that reaches its quantity, and a box of an item closed meanwhile is refused. On PostgreSQL
// the other box commits only once this station's session is seen waiting on the item's row: a
// station that never locks it fails here instead of passing one box after the other.
TEST_P(RegistroCompleto, StationsRegisteringBoxesOfOneItemCountThemOneAfterTheOther) {
    const struct {
        const char* nome;
        bool outraFecha;  // the other station's box closes the item
        QString esperado; // this station's box
        int entradas;     // stock entries of the item at the end
    } casos[] = {
        {"ThisBoxIsTheLast", false, QString(), 2},
        {"TheOtherBoxWasTheLast", true, textoErro(Erro::E0016), 1},
    };
    const bool postgres = engine() == db::Engine::PostgreSQL;
    // This station's server session, to find it among the waiting ones.
    const int sessao = postgres ? linhas(QStringLiteral("SELECT pg_backend_pid() AS PID"))
                                      .value(0)
                                      .value(QStringLiteral("PID"))
                                      .toInt()
                                : 0;
    int pre = 4710;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        executa(QStringLiteral("DELETE FROM ZENTA_PCP.LOTE_ENTRADA"));
        executa(QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET SITUACAO = 'A', "
                               "QUANTIDADE_PRODUZIR = 2 WHERE ID_ITEM_TABELA_PCP = 5001"));
        std::promise<void> pronta;
        QString esperaVista; // the table of the row this station was seen waiting for
        std::thread outra([&] {
            {
                db::Transaction tx;
                executa(QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET ID_ITEM_TABELA_PCP "
                                       "= ID_ITEM_TABELA_PCP WHERE ID_ITEM_TABELA_PCP = 5001"));
                executa(QStringLiteral("INSERT INTO ZENTA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, "
                                       "SEQUENCIAL_PRODUTO, ID_ITEM_TABELA_PCP, PRODUCAO, PESO, "
                                       "NUMERO_CAIXA) VALUES (99001, 1, 5001, 1, 12, 'OUTRA')"));
                if (c.outraFecha)
                    executa(QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET SITUACAO = 'C' "
                                           "WHERE ID_ITEM_TABELA_PCP = 5001"));
                // SQLite has one writer, and the station's resolution already writes: the other
                // box commits before this one starts, and no order item is found open.
                if (!postgres)
                    tx.commit();
                pronta.set_value();
                if (postgres) {
                    // Until this station's session waits on a lock this one holds; the
                    // station gives up on a lock after 10 s.
                    QElapsedTimer relogio;
                    relogio.start();
                    while (esperaVista.isEmpty() && relogio.elapsed() < 9000) {
                        // A session waiting for a row holds that row's tuple lock.
                        const auto espera = linhas(
                            QStringLiteral("SELECT c.relname AS TABELA FROM pg_locks l JOIN "
                                           "pg_class c ON c.oid = l.relation WHERE l.pid = "
                                           ":estacao AND l.locktype = 'tuple' AND "
                                           "pg_backend_pid() = ANY(pg_blocking_pids(l.pid))"),
                            {{QStringLiteral("estacao"), sessao}});
                        esperaVista = espera.value(0).value(QStringLiteral("TABELA")).toString();
                        if (esperaVista.isEmpty())
                            std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    }
                    tx.commit();
                }
            }
            db::ConnectionRegistry::closeThreadConnection();
        });
        pronta.get_future().wait();
        QString erro;
        try {
            erro = processa(StringCaixa::monta(QStringLiteral("100101"), QString::number(++pre),
                                               QStringLiteral("R"), QStringLiteral("1"),
                                               QStringLiteral("003"), QStringLiteral("12340")));
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        outra.join();
        if (postgres) {
            EXPECT_EQ(esperaVista, QStringLiteral("item_tabela_pcp"))
                << "the station was not seen waiting for the order item's row";
        }
        EXPECT_EQ(erro, !postgres && c.outraFecha ? textoErro(Erro::E0006) : c.esperado);
        EXPECT_EQ(linhas(QStringLiteral("SELECT SITUACAO FROM ZENTA_PCP.ITEM_TABELA_PCP WHERE "
                                        "ID_ITEM_TABELA_PCP = 5001"))
                      .value(0)
                      .value(QStringLiteral("SITUACAO"))
                      .toString(),
                  QStringLiteral("C"));
        EXPECT_EQ(linhas(QStringLiteral("SELECT 1 FROM ZENTA_PCP.LOTE_ENTRADA")).size(),
                  c.entradas);
    }
}

// A station started on "TODAS" registers the boxes of every line of its user: on start it
// names the unlabelled boxes of all of them, and of no other line.
TEST_P(RegistroCompleto, StartingOnEveryLineListsTheUnlabelledBoxesOfEveryLine) {
    TThreadLeitura& t = thread();
    QStringList log;
    QObject::connect(estacao.get(), &EstacaoProducao::linhaLog,
                     [&](const QString& l) { log.append(l); });
    const struct {
        int linha;
        int preEtiqueta;
        int impressa;
    } registros[] = {{kLinhaTorfresma, 4711, 0},
                     {kLinhaAplipack, 4712, 0},
                     {30, 4713, 0}, // an inactive line the station does not list
                     {kLinhaTorfresma, 4714, 1}};
    int id = 0;
    for (const auto& r : registros) {
        // Every registered box has its stock entry and number: box 000000471x of pre-label
        // 471x.
        executa(QStringLiteral("INSERT INTO ZENTA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, "
                               "NUMERO_CAIXA, SEQUENCIAL_PRODUTO, PESO, PRODUCAO, "
                               "ID_LINHA_PRODUCAO, DATA_PRODUCAO) VALUES (:p, :n, 1, 12, 1, :l, "
                               ":d)"),
                {{QStringLiteral("p"), r.preEtiqueta},
                 {QStringLiteral("n"),
                  QStringLiteral("%1").arg(r.preEtiqueta, 10, 10, QLatin1Char('0'))},
                 {QStringLiteral("l"), r.linha},
                 {QStringLiteral("d"), relogio::agora()}});
        executa(QStringLiteral("INSERT INTO ZENTA_PCP.PRODUCAO_AUTOMATICA "
                               "(ID_PRODUCAO_AUTOMATICA, ID_LINHA_PRODUCAO, ID_PRE_ETIQUETA, "
                               "ID_LOTE_ENTRADA, DATA_CRIACAO, MENSAGEM_ERRO, ETIQUETA_IMPRESSA) "
                               "VALUES (:id, :l, :p, :p, :d, 'Gerado Lote Entrada', :e)"),
                {{QStringLiteral("id"), ++id},
                 {QStringLiteral("d"), QDateTime::currentDateTime().addSecs(-600 + id)},
                 {QStringLiteral("l"), r.linha},
                 {QStringLiteral("p"), r.preEtiqueta},
                 {QStringLiteral("e"), r.impressa}});
    }
    const QString aviso = QStringLiteral("Caixas registradas sem etiqueta impressa");
    for (const auto& [linha, esperado] :
         {std::pair{0, "(2): caixa 0000004711 (pré-etiqueta 4711), caixa 0000004712 "
                       "(pré-etiqueta 4712)"},
          std::pair{kLinhaTorfresma, "(1): caixa 0000004711 (pré-etiqueta 4711)"}}) {
        SCOPED_TRACE(linha);
        log.clear();
        AvisaCaixasSemEtiqueta(t, linha);
        ASSERT_TRUE(espera([&] { return !log.filter(aviso).isEmpty(); }));
        EXPECT_TRUE(log.filter(aviso).value(0).endsWith(QString::fromUtf8(esperado)))
            << log.filter(aviso).value(0).toStdString();
    }
}

// A NUL in an unused position of the box text is no reason to lose the box: it is registered,
// and its record keeps the text with the NUL shown as the replacement character.
TEST_P(RegistroCompleto, ANulInAnUnusedPositionIsRegisteredAndRecordedClean) {
    QString texto =
        StringCaixa::monta(QStringLiteral("100101"), QStringLiteral("4711"), QStringLiteral("R"),
                           QStringLiteral("1"), QStringLiteral("003"), QStringLiteral("12340"));
    texto[21] = QChar(0); // position 22
    EXPECT_EQ(processa(texto), QString());
    const auto regs = linhas(QStringLiteral("SELECT MENSAGEM_ERRO, STRING_PLC FROM "
                                            "ZENTA_PCP.PRODUCAO_AUTOMATICA"));
    ASSERT_EQ(regs.size(), 1);
    EXPECT_EQ(regs[0].value("MENSAGEM_ERRO").toString(), QStringLiteral("Gerado Lote Entrada"));
    QString limpo = texto;
    limpo[21] = QChar(QChar::ReplacementCharacter);
    EXPECT_EQ(regs[0].value("STRING_PLC").toString(), limpo);
    EXPECT_EQ(linhas(QStringLiteral("SELECT 1 FROM ZENTA_PCP.LOTE_ENTRADA")).size(), 1);
}

// The company prints the factory code in the box number: a line without a numeric one gets
// no box registered under an empty number; the refusal says which setting is missing.
TEST_P(RegistroCompleto, ABoxThatCannotBeNumberedIsRefusedNamingTheMissingSetting) {
    executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETRO_NUMERO_ETIQUETA SET IMPRIME_EMPRESA = 1"));
    const struct {
        const char* nome;
        QVariant fabrica;
        bool registra;
    } casos[] = {{"NoFactoryCode", QVariant(QMetaType::fromType<double>()), false},
                 {"FactoryCode7", 7, true}};
    int pre = 4710;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        executa(QStringLiteral("UPDATE ZENTA_PCP.LINHA_PRODUCAO SET CODIGO_FABRICA = :f"),
                {{QStringLiteral("f"), c.fabrica}});
        const QString erro = processa(StringCaixa::monta(
            QStringLiteral("100101"), QString::number(++pre), QStringLiteral("R"),
            QStringLiteral("1"), QStringLiteral("003"), QStringLiteral("12340")));
        const auto caixas = linhas(QStringLiteral("SELECT NUMERO_CAIXA FROM "
                                                  "ZENTA_PCP.LOTE_ENTRADA"));
        if (c.registra) {
            EXPECT_EQ(erro, QString());
            ASSERT_EQ(caixas.size(), 1);
            EXPECT_TRUE(caixas[0].value("NUMERO_CAIXA").toString().endsWith(QLatin1String("007")))
                << caixas[0].value("NUMERO_CAIXA").toString().toStdString();
        } else {
            EXPECT_EQ(erro, textoErro(Erro::E9999));
            EXPECT_TRUE(thread().complementoErro.contains(QLatin1String("codigo_fabrica")))
                << thread().complementoErro.toStdString();
            EXPECT_TRUE(caixas.isEmpty())
                << caixas.value(0).value("NUMERO_CAIXA").toString().toStdString();
        }
    }
}

// The company asks for the reprocess layout on a reprocessing line: an item without one gives
// a label failure that says what is missing, never the normal layout in its place.
TEST_P(RegistroCompleto, AReprocessedBoxWithoutItsLayoutIsALabelFailure) {
    executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETROS SET INFORMAR_LAYOUT_REPROCESSO = 1"));
    executa(QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET ID_LAYOUT_EXP = 30"));
    ASSERT_EQ(processa(StringCaixa::monta(QStringLiteral("100101"), QStringLiteral("4711"),
                                          QStringLiteral("R"), QStringLiteral("1"),
                                          QStringLiteral("003"), QStringLiteral("12340"))),
              QString());
    TThreadLeitura& t = thread();
    t.Operacao = QStringLiteral("RP");
    EXPECT_EQ(GeraEtiqueta(t, 1, QStringLiteral("00000001")), labels::EstadoEtiqueta::Falhou);
    EXPECT_EQ(t.vERRO, textoErro(Erro::E9992));
    EXPECT_TRUE(t.complementoErro.contains(QLatin1String("id_layout_exp_reprocesso")))
        << t.complementoErro.toStdString();
    const QString falha = registros().last().value("MENSAGEM_ERRO").toString();
    EXPECT_TRUE(falha.startsWith(textoErro(Erro::E9992) + QStringLiteral(" - ")))
        << falha.toStdString();
    EXPECT_TRUE(falha.contains(QLatin1String("id_layout_exp_reprocesso")));

    executa(QStringLiteral("UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET ID_LAYOUT_EXP_REPROCESSO = 30"));
    EXPECT_EQ(BuscaLayout(t), 30);
}

ZENTA_ON_BOTH_ENGINES(RegistroCompleto);

} // namespace
