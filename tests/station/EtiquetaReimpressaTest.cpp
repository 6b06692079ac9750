// The operator's reprint of a box registered by the station: the same label as the first one
// but for the second-copy mark, a printed box that stays printed, and one reprint of a box at
// a time.

#include "PlantaCaixa.h"
#include "station/caixa/ReimpressaoCaixa.h"
#include "station/caixa/StringCaixa.h"
#include "station/caixa/TextosErro.h"

#include <gtest/gtest.h>

namespace zenta {
namespace {

using test::executa;

class ReimpressaoDaCaixa : public test::CaixaRegistradaTest {
protected:
    void SetUp() override {
        CaixaRegistradaTest::SetUp();
        if (IsSkipped())
            return;
        // A layout that prints the inputs a reprint is likely to get wrong, and the box's
        // second-copy mark last.
        const char* const linhas[] = {
            "UPDATE ZENTA_VEN.LAYOUT_EXP SET SQL = 'select :numero_caixa numero_caixa, "
            ":peso_bruto peso_bruto, "
            ":numero_lote numero_lote, :codigo_fabrica codigo_fabrica, (select le.segunda_via "
            "from zenta_pcp.lote_entrada le where le.numero_caixa = :numero_caixa) via from dual', "
            "LAYOUT_ETIQUETA = '^XA^FD<<NUMERO_CAIXA>>|<<PESO_BRUTO>>|<<NUMERO_LOTE>>|"
            "<<CODIGO_FABRICA>>|<<VIA>>^FS^XZ' WHERE ID_LAYOUT_EXP = 30",
            "INSERT INTO ZENTA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT, "
            "LAYOUT_ETIQUETA) VALUES (31, 'Reprocesso', 'select (select le.segunda_via from "
            "zenta_pcp.lote_entrada le where le.numero_caixa = :numero_caixa) via from dual', 1, "
            "1, '^XA^FDREPROCESSO|<<VIA>>^FS^XZ')",
            "UPDATE ZENTA_PCP.ITEM_TABELA_PCP SET ID_LAYOUT_EXP_REPROCESSO = 31, "
            "ID_PARAMETRO_LOTE = 8",
            "INSERT INTO ZENTA_PCP.PARAMETRO_LOTE (ID_PARAMETRO_LOTE, DESCRICAO, OPERACAO_LOTE, "
            "NUMERO_LOTE) VALUES (8, 'Lote', 'N', '4321')",
            "UPDATE ZENTA_PCP.LINHA_PRODUCAO SET CODIGO_FABRICA = 77 WHERE "
            "ID_LINHA_PRODUCAO = 10",
            "UPDATE ZENTA_PCP.PARAMETROS SET INFORMAR_LAYOUT_REPROCESSO = 1",
        };
        for (const char* l : linhas)
            executa(QString::fromUtf8(l));
    }

    // Registers a box of `produto` from pre-label `preEtiqueta`; its registration record.
    qint64 registra(const char* produto, int preEtiqueta) {
        EXPECT_EQ(
            processa(StringCaixa::monta(QString::fromLatin1(produto), QString::number(preEtiqueta),
                                        QStringLiteral("R"), QStringLiteral("1"),
                                        QStringLiteral("003"), QStringLiteral("10740"))),
            QString());
        return valor(QStringLiteral("SELECT ID_PRODUCAO_AUTOMATICA FROM "
                                    "ZENTA_PCP.PRODUCAO_AUTOMATICA WHERE ID_PRE_ETIQUETA = :p "
                                    "AND MENSAGEM_ERRO = 'Gerado Lote Entrada'"),
                     {{QStringLiteral("p"), preEtiqueta}})
            .toLongLong();
    }

    static int estadoDe(qint64 registro) {
        return valor(QStringLiteral("SELECT ETIQUETA_IMPRESSA FROM ZENTA_PCP.PRODUCAO_AUTOMATICA "
                                    "WHERE ID_PRODUCAO_AUTOMATICA = :r"),
                     {{QStringLiteral("r"), registro}})
            .toInt();
    }

    static QString mensagemDaReimpressao() {
        return valor(QStringLiteral("SELECT MENSAGEM_ERRO FROM ZENTA_PCP.PRODUCAO_AUTOMATICA "
                                    "WHERE ID_PRODUCAO_AUTOMATICA = (SELECT "
                                    "MAX(ID_PRODUCAO_AUTOMATICA) FROM "
                                    "ZENTA_PCP.PRODUCAO_AUTOMATICA)"))
            .toString();
    }

    void usaImpressora(const test::ImpressoraSimulada& sim) {
        executa(QStringLiteral("UPDATE ZENTA_PCP.PARAMETRO_BALANCA SET PORTA_IMPRESSORA_1 = :p"),
                {{QStringLiteral("p"), sim.alvo()}});
    }
};

// The reprint is the first job byte for byte, but for the second-copy mark that ends it.
TEST_P(ReimpressaoDaCaixa, IsTheOriginalJobButForTheSecondCopyMark) {
    const struct {
        const char* nome;
        const char* produto;
        const char* processo; // the line's
        int preEtiqueta;
    } casos[] = {
        // Plastic bag: the gross weight carries the outer packaging.
        {"GrossWeightLotAndFactoryCode", "100103", "D", 4712},
        {"ReprocessedBox", "100101", "RP", 4713},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        executa(QStringLiteral("UPDATE ZENTA_PCP.LINHA_PRODUCAO SET TIPO_PROCESSO = :p WHERE "
                               "ID_LINHA_PRODUCAO = 10"),
                {{QStringLiteral("p"), QString::fromLatin1(c.processo)}});
        const qint64 registro = registra(c.produto, c.preEtiqueta);
        ASSERT_TRUE(impressora->esperaTrabalhos(++n));
        const Reimpressao r = ReimprimeEtiqueta(*estacao, registro);
        EXPECT_EQ(r.estado, labels::EstadoEtiqueta::Impressa) << r.erro.toStdString();
        ASSERT_TRUE(impressora->esperaTrabalhos(++n));
        const QList<QByteArray> trabalhos = impressora->trabalhos();
        QByteArray original = trabalhos[n - 2];
        ASSERT_TRUE(original.endsWith("|0^FS^XZ\r\n")) << original.toStdString();
        original.replace(original.size() - 9, 1, "1");
        EXPECT_EQ(trabalhos[n - 1], original);
        EXPECT_EQ(estadoDe(registro), 1);
        EXPECT_EQ(mensagemDaReimpressao(), QLatin1String(kEtiquetaReimpressa));
    }
    const QList<QByteArray> trabalhos = impressora->trabalhos();
    ASSERT_EQ(trabalhos.size(), 4);
    // The inputs were there to get wrong: a gross weight above the net one (the bag's box),
    // the order item's lot and the line's factory code; the reprocessed box on its own
    // layout.
    const QVariant peso =
        valor(QStringLiteral("SELECT PESO FROM ZENTA_PCP.LOTE_ENTRADA WHERE "
                             "NUMERO_CAIXA = :n"),
              {{QStringLiteral("n"),
                QString::fromLatin1(trabalhos[0].mid(4, trabalhos[0].indexOf('|') - 4))}});
    const QList<QByteArray> campos = trabalhos[0].split('|');
    ASSERT_EQ(campos.size(), 5);
    EXPECT_GT(QString::fromLatin1(campos[1]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(),
              peso.toDouble() + 0.1);
    EXPECT_EQ(campos[2], "4321");
    EXPECT_EQ(campos[3], "77"); // a number in the line's row
    EXPECT_EQ(trabalhos[2], QByteArray("^XA^FDREPROCESSO|0^FS^XZ\r\n"));
}

// A box whose label printed stays printed when its reprint fails; the failure is the
// reprint's record.
TEST_P(ReimpressaoDaCaixa, AFailedReprintOfAPrintedBoxKeepsItPrinted) {
    const qint64 registro = registra("100101", 4712);
    ASSERT_EQ(estadoDe(registro), 1);
    test::ImpressoraSimulada semPapel(QStringLiteral(ZENTA_SIM_DIR),
                                      {QStringLiteral("--status"), QStringLiteral("paper-out")});
    usaImpressora(semPapel);
    const Reimpressao r = ReimprimeEtiqueta(*estacao, registro);
    EXPECT_EQ(r.estado, labels::EstadoEtiqueta::Falhou);
    EXPECT_EQ(estadoDe(registro), 1);
    EXPECT_EQ(mensagemDaReimpressao(), textoErro(Erro::E9992));
}

// While a reprint of the box is under way (another station's, or F6 and F7 of one window), a
// second one is refused and prints nothing; a reprint whose station died long ago does not
// hold the box.
TEST_P(ReimpressaoDaCaixa, OneBoxIsReprintedByOneReprintAtATime) {
    const qint64 registro = registra("100101", 4712);
    ASSERT_TRUE(impressora->esperaTrabalhos(1));
    const QVariant lote = valor(QStringLiteral("SELECT ID_LOTE_ENTRADA FROM "
                                               "ZENTA_PCP.PRODUCAO_AUTOMATICA WHERE "
                                               "ID_PRODUCAO_AUTOMATICA = :r"),
                                {{QStringLiteral("r"), registro}});
    executa(QStringLiteral("INSERT INTO ZENTA_PCP.PRODUCAO_AUTOMATICA (ID_PRODUCAO_AUTOMATICA, "
                           "ID_LINHA_PRODUCAO, ID_LOTE_ENTRADA, MENSAGEM_ERRO, DATA_CRIACAO) "
                           "VALUES (9000, 10, :l, :m, SYSDATE)"),
            {{QStringLiteral("l"), lote},
             {QStringLiteral("m"), QString::fromLatin1(kReimpressaoEmAndamento)}});
    const Reimpressao recusada = ReimprimeEtiqueta(*estacao, registro);
    EXPECT_EQ(recusada.estado, labels::EstadoEtiqueta::Falhou);
    EXPECT_TRUE(recusada.erro.contains(QStringLiteral("já está sendo reimpressa")))
        << recusada.erro.toStdString();
    EXPECT_EQ(impressora->trabalhosAteOSentinela().size(), 1);
    EXPECT_EQ(estadoDe(registro), 1);

    executa(QStringLiteral("UPDATE ZENTA_PCP.PRODUCAO_AUTOMATICA SET DATA_CRIACAO = :d WHERE "
                           "ID_PRODUCAO_AUTOMATICA = 9000"),
            {{QStringLiteral("d"),
              valor(QStringLiteral("SELECT SYSDATE FROM DUAL")).toDateTime().addSecs(-3600)}});
    const Reimpressao r = ReimprimeEtiqueta(*estacao, registro);
    EXPECT_EQ(r.estado, labels::EstadoEtiqueta::Impressa) << r.erro.toStdString();
}

ZENTA_ON_BOTH_ENGINES(ReimpressaoDaCaixa);

} // namespace
} // namespace zenta
