// The registered boxes whose label did not come out confirmed: which ones the list holds, and
// how the station names them in its log when it starts.

#include "station/caixa/CaixasSemEtiqueta.h"
#include "PlantaCaixa.h"
#include "station/caixa/RegistroCaixa.h"

#include <QDateTime>
#include <iterator>

using namespace zenta;
using test::executa;

namespace {

// Registration records (and one failure record) of lines 10 and 20, listed by the station,
// and 30, which it does not list; each box with its stock entry.
class CaixasSemEtiquetaTest : public test::CaixaTest {
protected:
    struct Registro {
        const char* nome;
        int linha;
        int preEtiqueta;
        QVariant impressa; // etiqueta_impressa; null on the station's other records
        int horasAtras;
        const char* numero;
    };
    inline static const Registro kRegistros[] = {
        {"failed an hour ago", kLinhaTorfresma, 4711, 0, 1, "0000000011"},
        {"unconfirmed", kLinhaTorfresma, 4712, 2, 2, "0000000012"},
        {"printed", kLinhaTorfresma, 4713, 1, 3, "0000000013"},
        {"failed 25 hours ago", kLinhaTorfresma, 4714, 0, 25, "0000000014"},
        {"failure record", kLinhaTorfresma, 4711, QVariant(), 1, "0000000011"},
        {"failed on the Aplipack line", kLinhaAplipack, 4715, 0, 4, "0000000015"},
        {"failed on a line not listed", 30, 4730, 0, 1, "0000000016"},
        {"failed 23 hours ago", kLinhaTorfresma, 4716, 0, 23, "0000000017"},
    };

    void SetUp() override {
        CaixaTest::SetUp();
        if (IsSkipped())
            return;
        int id = 0;
        for (const Registro& r : kRegistros) {
            ++id;
            const QVariant lote = QVariant(r.impressa.isNull() ? idDe("failed an hour ago") : id);
            if (!r.impressa.isNull())
                executa(QStringLiteral("INSERT INTO ZENTA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, "
                                       "NUMERO_CAIXA, SEQUENCIAL_PRODUTO, PESO, PRODUCAO, "
                                       "ID_LINHA_PRODUCAO) VALUES (:id, :n, 1, 12, 1, :l)"),
                        {{QStringLiteral("id"), id},
                         {QStringLiteral("n"), QString::fromLatin1(r.numero)},
                         {QStringLiteral("l"), r.linha}});
            executa(
                QStringLiteral("INSERT INTO ZENTA_PCP.PRODUCAO_AUTOMATICA "
                               "(ID_PRODUCAO_AUTOMATICA, ID_LINHA_PRODUCAO, ID_PRE_ETIQUETA, "
                               "ID_LOTE_ENTRADA, DATA_CRIACAO, MENSAGEM_ERRO, "
                               "ETIQUETA_IMPRESSA) VALUES (:id, :l, :p, :lote, :d, :m, :e)"),
                {{QStringLiteral("id"), id},
                 {QStringLiteral("l"), r.linha},
                 {QStringLiteral("p"), r.preEtiqueta},
                 {QStringLiteral("lote"), lote},
                 {QStringLiteral("d"), test::agoraNaParede(-3600LL * r.horasAtras)},
                 {QStringLiteral("m"), r.impressa.isNull() ? QStringLiteral("ERROR_9992")
                                                           : QStringLiteral("Gerado Lote Entrada")},
                 {QStringLiteral("e"),
                  r.impressa.isNull() ? QVariant(QMetaType::fromType<double>()) : r.impressa}});
        }
    }

    static int idDe(const char* nome) {
        for (qsizetype i = 0; i < std::ssize(kRegistros); ++i)
            if (QLatin1String(kRegistros[i].nome) == QLatin1String(nome))
                return static_cast<int>(i + 1);
        return 0;
    }

    // The station on line `idLinha` (0: "TODAS"), its window's lines loaded.
    QList<int> linhasNa(int idLinha) {
        estacao->FormShow();
        return LinhasDaEstacao(*estacao, idLinha);
    }

    static QStringList nomes(const QList<CaixaSemEtiqueta>& caixas) {
        QStringList r;
        for (const CaixaSemEtiqueta& c : caixas)
            for (qsizetype i = 0; i < std::ssize(kRegistros); ++i)
                if (c.idRegistro == i + 1)
                    r << QString::fromLatin1(kRegistros[i].nome);
        return r;
    }
};

// Failed and unconfirmed boxes of the station's lines from the last 24 hours, oldest first;
// printed boxes, older ones, the station's other records and other lines' boxes are not.
TEST_P(CaixasSemEtiquetaTest, ListsTheFailedAndUnconfirmedBoxesOfTheStationsLines) {
    const struct {
        const char* nome;
        int linhaDaEstacao;
        QStringList esperadas;
    } casos[] = {
        {"OneLine", kLinhaTorfresma, {"failed 23 hours ago", "unconfirmed", "failed an hour ago"}},
        {"EveryLine",
         0,
         {"failed 23 hours ago", "failed on the Aplipack line", "unconfirmed",
          "failed an hour ago"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(nomes(CaixasSemEtiqueta(linhasNa(c.linhaDaEstacao))), c.esperadas);
    }
    EXPECT_TRUE(CaixasSemEtiqueta({}).isEmpty());
}

// Each box carries what the operator needs to find it and the record the reprint takes.
TEST_P(CaixasSemEtiquetaTest, ABoxCarriesItsRecordNumberProductAndState) {
    const QList<CaixaSemEtiqueta> caixas = CaixasSemEtiqueta({kLinhaTorfresma});
    ASSERT_EQ(nomes(caixas).size(), 3);
    const struct {
        qsizetype indice;
        const char* nome;
        labels::EstadoEtiqueta estado;
    } casos[] = {{1, "unconfirmed", labels::EstadoEtiqueta::NaoConfirmada},
                 {2, "failed an hour ago", labels::EstadoEtiqueta::Falhou}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const CaixaSemEtiqueta& caixa = caixas[c.indice];
        const Registro& r = kRegistros[idDe(c.nome) - 1];
        EXPECT_EQ(caixa.idRegistro, idDe(c.nome));
        EXPECT_EQ(caixa.idLinha, r.linha);
        EXPECT_EQ(caixa.numeroCaixa, QString::fromLatin1(r.numero));
        EXPECT_EQ(caixa.preEtiqueta, r.preEtiqueta);
        EXPECT_EQ(caixa.codigoProduto, QStringLiteral("100101"));
        EXPECT_EQ(caixa.descricaoProduto, QStringLiteral("Produto"));
        EXPECT_EQ(caixa.estado, c.estado);
        EXPECT_NEAR(static_cast<double>(test::naParede(caixa.registrada)
                                            .secsTo(test::agoraNaParede(-3600LL * r.horasAtras))),
                    0.0, 120.0)
            << caixa.registrada.toString().toStdString();
    }
}

// On start the failed boxes keep their line; the unconfirmed ones get a line of their own,
// so the operator checks them instead of reprinting them blindly.
TEST_P(CaixasSemEtiquetaTest, OnStartFailedAndUnconfirmedBoxesAreNamedApart) {
    QStringList log;
    QObject::connect(estacao.get(), &EstacaoProducao::linhaLog,
                     [&](const QString& l) { log.append(l.mid(25)); }); // after the time stamp
    // The log lines of the station so far: they are queued in call order.
    const auto ateAqui = [&] {
        estacao->Monitoragem(QStringLiteral("--"));
        EXPECT_TRUE(espera([&] { return log.contains(QStringLiteral("--")); }));
        QStringList avisos = log.filter(QStringLiteral("Caixas "));
        log.clear();
        return avisos;
    };
    TThreadLeitura& t = thread(); // which names them too, as a started station does
    const QStringList esperado{
        QStringLiteral("Caixas registradas sem etiqueta impressa nas últimas 24 horas (2): "
                       "caixa 0000000017 (pré-etiqueta 4716), caixa 0000000011 (pré-etiqueta "
                       "4711)"),
        QStringLiteral("Caixas com etiqueta não confirmada pela impressora nas últimas 24 horas "
                       "(1), conferir: caixa 0000000012 (pré-etiqueta 4712)")};
    EXPECT_EQ(ateAqui(), esperado);
    AvisaCaixasSemEtiqueta(t, kLinhaTorfresma);
    EXPECT_EQ(ateAqui(), esperado);

    // Nothing unconfirmed: no line for it.
    executa(QStringLiteral("UPDATE ZENTA_PCP.PRODUCAO_AUTOMATICA SET ETIQUETA_IMPRESSA = 1 "
                           "WHERE ETIQUETA_IMPRESSA = 2"));
    AvisaCaixasSemEtiqueta(t, kLinhaTorfresma);
    EXPECT_EQ(ateAqui(), QStringList{esperado[0]});
}

ZENTA_ON_BOTH_ENGINES(CaixasSemEtiquetaTest);

} // namespace
