// The list of boxes without a label, opened from the station window: its boxes are reprinted
// on the printer simulator and leave the list once printed; a failed reprint keeps the box
// and tells the operator why.

#include "DbFixture.h"
#include "Espera.h"
#include "ImpressoraSimulada.h"
#include "JanelaModal.h"
#include "PlantaJanela.h"
#include "db/Query.h"
#include "station/EstacaoProducao.h"
#include "station/ui/F_CaixasSemEtiqueta.h"
#include "station/ui/U_ProducaoAutomatizada.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace zenta;
using test::executa;
using test::ImpressoraSimulada;
using test::linhas;
using test::Modais;

namespace {

constexpr int kLinha = 10;
// Above the station's own record numbers, which the reprint records take.
constexpr int kRegistro42 = 9001;

// A Torfresma line of the user with the station ESTACAO01 printing on the printer simulator,
// and two boxes of yesterday's production registered 20 hours ago: 0000000042, whose label failed,
// and 0000000043, whose label went out unconfirmed.
class CaixasSemEtiquetaJanela : public test::DbTest {
protected:
    // Builds the plant in the order its parts need: the environment variable and the simulator
    // first, then the rows that refer to the simulator's port and to each other, and the window
    // last, over a database that already holds both boxes.
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // Kept so that TearDown can put the variable back; qgetenv gives a null array when it was
        // not set at all, which differs from set but empty.
        m_cliente = qgetenv("ClientName");
        qputenv("ClientName", "ESTACAO01");
        impressora = std::make_unique<ImpressoraSimulada>(QStringLiteral(ZENTA_SIM_DIR));
        const QVariant usuario = test::usuarioDoBanco();
        test::criaEmpresa(usuario);
        test::criaLinhaTorfresma(kLinha, QStringLiteral("Linha Torfresma"), usuario);
        // The port comes from the running simulator, so the simulator has to exist before this row
        // is written.
        executa(QStringLiteral("insert into zenta_pcp.parametro_balanca (id_parametro_balanca, "
                               "codigo_empresa, estacao, porta_impressora_1) values (1, 1, "
                               "'ESTACAO01', :p)"),
                {{QStringLiteral("p"), impressora->alvo()}});
        // The label is found through a chain of keys: the product has material 1, the material has
        // layout 30. The layout's query passes the box number and weight through, and its columns
        // fill the two marks of the template, so the printed text shows which box was sent.
        executa(QStringLiteral("insert into zenta_ven.layout_exp (id_layout_exp, descricao, sql, "
                               "ativo, novo_layout, layout_etiqueta) values (30, 'Caixa', "
                               "'select :numero_caixa numero_caixa, :peso peso from dual', 1, 1, "
                               "'^XA^FD<<NUMERO_CAIXA>>|<<PESO>>^FS^XZ')"));
        executa(QStringLiteral("insert into zenta_mat.material (codigo_material, descricao, "
                               "id_layout_exp) values (1, 'Acabado', 30)"));
        executa(QStringLiteral("insert into zenta_ven.produto (sequencial_produto, "
                               "codigo_produto, descricao, codigo_material) values (1, 100101, "
                               "'Picanha', 1)"));
        // Produced yesterday: the grid of today's date does not show them.
        const QDateTime producao(QDate::currentDate().addDays(-1), QTime(10, 0));
        // Registration has its own time, apart from the production date: 20 hours ago is recent,
        // yet production stays on yesterday's date at 10:00.
        const QDateTime registrada = QDateTime::currentDateTime().addSecs(-20 * 3600);
        const struct {
            int id;
            const char* numero;
            int impressa;
        } caixas[] = {{kRegistro42, "0000000042", 0}, {kRegistro42 + 1, "0000000043", 2}};
        // All other ids derive from the record id. Record 9001 gets stock entry 16001 and
        // pre-label 4711; record 9002 gets 16002 and 4712 and is registered one second later,
        // which gives the two boxes a definite order in time.
        for (const auto& c : caixas) {
            executa(QStringLiteral("insert into zenta_pcp.lote_entrada (id_lote_entrada, "
                                   "numero_caixa, sequencial_produto, peso, tara_total, producao, "
                                   "id_linha_producao, data_producao) values (:id, :n, 1, 12.05, "
                                   "0.45, 1, :l, :d)"),
                    {{QStringLiteral("id"), 7000 + c.id},
                     {QStringLiteral("n"), QString::fromLatin1(c.numero)},
                     {QStringLiteral("l"), kLinha},
                     {QStringLiteral("d"), producao}});
            executa(QStringLiteral("insert into zenta_pcp.producao_automatica "
                                   "(id_producao_automatica, id_linha_producao, id_pre_etiqueta, "
                                   "id_lote_entrada, data_producao, data_criacao, mensagem_erro, "
                                   "etiqueta_impressa) values (:id, :l, :p, :lote, :dp, :d, "
                                   "'Gerado Lote Entrada', :e)"),
                    {{QStringLiteral("id"), c.id},
                     {QStringLiteral("l"), kLinha},
                     {QStringLiteral("p"), 4711 + c.id - kRegistro42},
                     {QStringLiteral("lote"), 7000 + c.id},
                     {QStringLiteral("dp"), producao},
                     {QStringLiteral("d"), registrada.addSecs(c.id - kRegistro42)},
                     {QStringLiteral("e"), c.impressa}});
        }

        janela = std::make_unique<TF_ProducaoAutomatizada>();
        janela->show();
        test::processaFila();
        janela->estacao()->setNomeEstacao(QStringLiteral("ESTACAO01"));
    }

    // Takes things down in reverse: the window goes first, while the printer and the database it
    // works with still exist, and the base fixture last.
    void TearDown() override {
        janela.reset();
        impressora.reset();
        // A null array means the variable did not exist before the test, so it is removed rather
        // than set to an empty value.
        if (m_cliente.isNull())
            qunsetenv("ClientName");
        else
            qputenv("ClientName", m_cliente);
        DbTest::TearDown();
    }

    // Opens the list as the operator does: F7 on the station window.
    TF_CaixasSemEtiqueta* abreLista() {
        // The key press is sent to the grid only once the window is active, since Qt shortcuts
        // depend on the active window. If no list opened, findChild returns null, which the tests
        // check before using the pointer.
        janela->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        QTest::keyClick(janela->cxGrid1, Qt::Key_F7);
        return janela->findChild<TF_CaixasSemEtiqueta*>();
    }

    // Reads one row as text from column 1 on, leaving out column 0. The result holds number,
    // pre-label, product and label state, so the box number is at column 1 of the table but at
    // index 0 here.
    static QStringList linhaDaLista(const TF_CaixasSemEtiqueta& lista, int linha) {
        QStringList r;
        for (int c = 1; c < lista.grdCaixas->columnCount(); ++c)
            r << lista.grdCaixas->item(linha, c)->text();
        return r;
    }

    // Reads the state from the database rather than from the list: in these tests 0 is a failed
    // label, 1 a printed one and 2 one sent without confirmation.
    static QVariant etiquetaImpressa(int idRegistro) {
        return linhas(QStringLiteral("select etiqueta_impressa from "
                                     "zenta_pcp.producao_automatica where "
                                     "id_producao_automatica = %1")
                          .arg(idRegistro))
            .value(0)
            .value(QStringLiteral("ETIQUETA_IMPRESSA"));
    }

    std::unique_ptr<ImpressoraSimulada> impressora;
    std::unique_ptr<TF_ProducaoAutomatizada> janela;

private:
    QByteArray m_cliente;
};

// Follows one box from the list to the printer and checks three places: the list, the database and
// the simulator's jobs. It then opens the list a second time.
TEST_P(CaixasSemEtiquetaJanela, F7ListsTheBoxesAndAReprintedOneLeavesTheList) {
    // Declared before anything is opened, so that the texts collected up to the end of the test
    // can show that no message appeared.
    Modais modais;
    TF_CaixasSemEtiqueta* lista = abreLista();
    ASSERT_NE(lista, nullptr);
    EXPECT_TRUE(lista->isVisible());
    // An assertion that stops the test, because the rows read below must exist.
    ASSERT_EQ(lista->grdCaixas->rowCount(), 2);
    EXPECT_EQ(linhaDaLista(*lista, 0),
              (QStringList{QStringLiteral("0000000042"), QStringLiteral("4711"),
                           QStringLiteral("100101 - Picanha"), QStringLiteral("Não impressa")}));
    EXPECT_EQ(linhaDaLista(*lista, 1),
              (QStringList{QStringLiteral("0000000043"), QStringLiteral("4712"),
                           QStringLiteral("100101 - Picanha"), QStringLiteral("Sem confirmação")}));
    EXPECT_FALSE(lista->btnReimprimir->isEnabled()); // nothing picked yet

    lista->grdCaixas->selectRow(0);
    ASSERT_TRUE(lista->btnReimprimir->isEnabled());
    QTest::mouseClick(lista->btnReimprimir, Qt::LeftButton);

    // The click does not wait for the print, so the test polls for up to 20 seconds; the row
    // leaving the list is the sign that the reprint ended.
    ASSERT_TRUE(test::esperaAte([&] { return lista->grdCaixas->rowCount() == 1; }, 20000));
    EXPECT_EQ(lista->grdCaixas->item(0, 1)->text(), QStringLiteral("0000000043"));
    EXPECT_EQ(etiquetaImpressa(kRegistro42).toInt(), 1);
    // The box that was not selected keeps its state.
    EXPECT_EQ(etiquetaImpressa(kRegistro42 + 1).toInt(), 2);
    // The same stock entry and number: no box was added.
    const auto caixas = linhas(QStringLiteral("select id_lote_entrada, numero_caixa from "
                                              "zenta_pcp.lote_entrada order by id_lote_entrada"));
    ASSERT_EQ(caixas.size(), 2);
    EXPECT_EQ(caixas[0].value(QStringLiteral("NUMERO_CAIXA")).toString(),
              QStringLiteral("0000000042"));
    // Exactly one job, for the selected box only. The stored weight 12.05 is printed with a
    // decimal comma as 12,05.
    EXPECT_EQ(impressora->trabalhosAteOSentinela(),
              QList<QByteArray>{"^XA^FD0000000042|12,05^FS^XZ\r\n"});
    EXPECT_EQ(modais.textos, QStringList{});

    // Opened again, the same list comes to the front, read again.
    executa(QStringLiteral("update zenta_pcp.producao_automatica set etiqueta_impressa = 1"));
    // The update above marked both boxes as printed, so the reused list must drop from one row to
    // none. The same pointer and a single child show that no second window was made.
    EXPECT_EQ(TF_CaixasSemEtiqueta::abre(janela->estacao(), janela.get()), lista);
    EXPECT_EQ(janela->findChildren<TF_CaixasSemEtiqueta*>().size(), 1);
    EXPECT_EQ(lista->grdCaixas->rowCount(), 0);
}

TEST_P(CaixasSemEtiquetaJanela, AFailedReprintKeepsTheBoxListedAndSaysWhy) {
    // A second simulator that reports no paper, used in place of the fixture's printer for this
    // test alone.
    ImpressoraSimulada semPapel(QStringLiteral(ZENTA_SIM_DIR),
                                {QStringLiteral("--status"), QStringLiteral("paper-out")});
    // The window already exists at this point, so the test also relies on the station taking up a
    // port changed after the window was built.
    executa(QStringLiteral("update zenta_pcp.parametro_balanca set porta_impressora_1 = :p"),
            {{QStringLiteral("p"), semPapel.alvo()}});
    Modais modais;
    TF_CaixasSemEtiqueta* lista = abreLista();
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->grdCaixas->rowCount(), 2);
    // Both boxes go into one reprint, which is why a single summary is expected below.
    lista->grdCaixas->selectAll();
    QTest::mouseClick(lista->btnReimprimir, Qt::LeftButton);

    // The row count cannot signal the end here, since failed boxes stay listed; the message naming
    // the second box does.
    ASSERT_TRUE(test::esperaAte(
        [&] { return !modais.textos.filter(QStringLiteral("0000000043")).isEmpty(); }, 20000))
        << modais.textos.join('\n').toStdString();
    // The operator's summary names both boxes with the printer's reason.
    const QStringList resumo =
        modais.textos.filter(QStringLiteral("0000000042")).filter(QStringLiteral("0000000043"));
    // The two filters in a row keep only texts that name both boxes, so a size of one means one
    // common message and not one per box.
    ASSERT_EQ(resumo.size(), 1) << modais.textos.join('\n').toStdString();
    EXPECT_TRUE(resumo[0].contains(QStringLiteral("etiqueta não impressa - Impressora sem papel")))
        << resumo[0].toStdString();
    EXPECT_TRUE(resumo[0].contains(QStringLiteral("0000000043: etiqueta não impressa")))
        << resumo[0].toStdString();
    EXPECT_EQ(lista->grdCaixas->rowCount(), 2);
    // A failed reprint changes nothing of the first label: failed stays failed, and a label
    // sent without confirmation may still have printed.
    EXPECT_EQ(etiquetaImpressa(kRegistro42).toInt(), 0);
    EXPECT_EQ(etiquetaImpressa(kRegistro42 + 1).toInt(), 2);
    // The printer without paper received no label job, which agrees with the unchanged states
    // above.
    EXPECT_EQ(semPapel.trabalhosAteOSentinela(), QList<QByteArray>{});
    EXPECT_EQ(linhas(QStringLiteral("select 1 from zenta_pcp.lote_entrada")).size(), 2);
}

// TEST_P cases run only when instantiated; this runs each test above once per database engine.
ZENTA_ON_BOTH_ENGINES(CaixasSemEtiquetaJanela);

} // namespace
