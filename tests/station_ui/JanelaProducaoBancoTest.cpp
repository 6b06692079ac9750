/*
 * Drives the production window against a real database: opening, readiness, start and stop,
 * closing, the colours of the grid and the reprint of a label. The base fixture inserts a company
 * and a line, then opens the window and names its station; the derived one adds a simulated
 * printer and three records of the day. The tests press buttons and keys, then check the controls,
 * the station behind them, the stored rows and the printed jobs. Reading thread and grid refresh
 * finish later than the click that causes them, so the tests wait on a condition before they check
 * their results.
 */
#include "DbFixture.h"
#include "Espera.h"
#include "ImpressoraSimulada.h"
#include "JanelaModal.h"
#include "PlantaJanela.h"
#include "db/Query.h"
#include "station/EstacaoProducao.h"
#include "station/GradeProducao.h"
#include "station/ui/U_ProducaoAutomatizada.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

using namespace zenta;
using test::DbTest;
using test::executa;
using test::ImpressoraSimulada;
using test::linhas;
using test::Modais;

namespace {

// Panel colours by state: green when the station can start, dark red while it runs, grey when
// something needed to start is absent.
const QColor kVerde(0, 128, 0);
const QColor kVermelhoEscuro(204, 0, 0);
const QColor kCinza(160, 160, 164);
constexpr int kIdLinha = 10;

// One company and one Torfresma line of the connected user: the station starts with no
// device attached, its reader thread waits for the conveyor.
class JanelaProducaoBanco : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // here before the database is used.
        if (IsSkipped())
            return;
        // The rows go in before the window is built, because the tests expect its line list to be
        // filled as soon as it opens.
        const QVariant usuario = test::usuarioDoBanco();
        test::criaEmpresa(usuario);
        test::criaLinhaTorfresma(kIdLinha, QStringLiteral("Linha Torfresma"), usuario);

        janela = std::make_unique<TF_ProducaoAutomatizada>();
        janela->show();
        test::processaFila();
        // Without a station name the panel stays grey and nothing starts, so this makes the window
        // ready for the tests.
        janela->estacao()->setNomeEstacao(QStringLiteral("ESTACAO01"));
    }

    void TearDown() override {
        // The window and its station go before the base fixture is torn down, so that neither
        // outlives the database set-up it works on.
        janela.reset();
        DbTest::TearDown();
    }

    // Stopping returns before the reader thread has ended; this runs the event loop until the
    // station no longer holds a thread, for 10 s at most. It uses EXPECT, so a timeout is reported
    // and the caller goes on.
    void esperaFimDaThread() {
        EXPECT_TRUE(test::esperaAte([this] { return !janela->estacao()->ThreadLeituraAtual(); }));
    }

    QColor corDoPainel() const { return janela->pnInicio->palette().color(QPalette::Window); }
    // Reads the window flag instead of looking for a button, since the frame belongs to the window
    // system.
    bool temBotaoFechar() const {
        return janela->windowFlags().testFlag(Qt::WindowCloseButtonHint);
    }

    std::unique_ptr<TF_ProducaoAutomatizada> janela;
};

TEST_P(JanelaProducaoBanco, AbreComAsLinhasDoUsuarioProntaParaIniciar) {
    QComboBox* linhas = janela->DBLookupComboBox1;
    // One line in the database makes two entries: the line itself and, after it, TODAS.
    ASSERT_EQ(linhas->count(), 2);
    EXPECT_EQ(linhas->itemText(0), QStringLiteral("Linha Torfresma"));
    EXPECT_EQ(linhas->itemText(1), QStringLiteral("TODAS"));
    EXPECT_EQ(linhas->currentIndex(), 0);
    // The date shown is the station's own production date, not one that the control picked for
    // itself.
    EXPECT_EQ(janela->cxDateEdit1->date(), janela->estacao()->dataProducao());
    EXPECT_TRUE(janela->cxDateEdit1->date().isValid());
    EXPECT_EQ(janela->edtestacao->text(), QStringLiteral("ESTACAO01"));
    EXPECT_EQ(janela->edtprogresso->text(), QStringLiteral("Aguardando iniciar o processo..."));
    EXPECT_EQ(janela->windowTitle(),
              QStringLiteral("Produção Automática - Conexão Balança/Leitor Serial"));
    EXPECT_TRUE(janela->cbMonitorar->isChecked());

    EXPECT_EQ(janela->btnInicio->text(), QStringLiteral("Iniciar"));
    EXPECT_EQ(corDoPainel(), kVerde);
    EXPECT_TRUE(janela->pnInicio->isEnabled());
    EXPECT_TRUE(temBotaoFechar());
}

// Not ready without a station name, a line or a date; F10 then does nothing.
TEST_P(JanelaProducaoBanco, BotaoCinzaSemEstacaoLinhaOuData) {
    const QDate hoje = janela->cxDateEdit1->date();
    // Each case takes one condition away and then puts it back, so the next one starts from a
    // ready window. An index of -1 means no line, and the minimum date of the control counts as no
    // date.
    const struct {
        const char* falta;
        std::function<void(TF_ProducaoAutomatizada&)> tira;
        std::function<void(TF_ProducaoAutomatizada&)> repoe;
    } casos[] = {
        {"estacao", [](auto& j) { j.estacao()->setNomeEstacao(QString()); },
         [](auto& j) {
             j.estacao()->setNomeEstacao(QStringLiteral("ESTACAO01"));
         }},
        {"linha", [](auto& j) { j.DBLookupComboBox1->setCurrentIndex(-1); },
         [](auto& j) {
             j.DBLookupComboBox1->setCurrentIndex(0);
         }},
        {"data", [](auto& j) { j.cxDateEdit1->setDate(j.cxDateEdit1->minimumDate()); },
         [hoje](auto& j) {
             j.cxDateEdit1->setDate(hoje);
         }},
    };
    // The colour is checked straight after each change, without running the event loop: the panel
    // follows the setters directly.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.falta);
        caso.tira(*janela);
        EXPECT_EQ(corDoPainel(), kCinza);
        EXPECT_FALSE(janela->pnInicio->isEnabled());
        EXPECT_FALSE(janela->estacao()->podeIniciar());

        QTest::keyClick(janela->cxGrid1, Qt::Key_F10);
        // Runs whatever the key may have queued, so that a late start would be seen by the checks
        // below.
        test::processaFila();
        EXPECT_FALSE(janela->estacao()->rodando());
        EXPECT_EQ(janela->estacao()->ThreadLeituraAtual(), nullptr);
        EXPECT_EQ(janela->btnInicio->text(), QStringLiteral("Iniciar"));

        caso.repoe(*janela);
        EXPECT_EQ(corDoPainel(), kVerde);
        EXPECT_TRUE(janela->pnInicio->isEnabled());
    }
}

TEST_P(JanelaProducaoBanco, IniciaPeloBotaoEParaPorF10) {
    QTest::mouseClick(janela->btnInicio, Qt::LeftButton);
    ASSERT_TRUE(janela->estacao()->rodando());
    EXPECT_EQ(janela->btnInicio->text(), QStringLiteral("Parar"));
    EXPECT_EQ(corDoPainel(), kVermelhoEscuro);
    EXPECT_TRUE(janela->pnInicio->isEnabled());
    // While the station runs, the close button and the system menu leave the frame, and line and
    // date are locked, so neither can change under the reader thread.
    EXPECT_FALSE(temBotaoFechar());
    EXPECT_FALSE(janela->windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(janela->DBLookupComboBox1->isEnabled());
    EXPECT_FALSE(janela->cxDateEdit1->isEnabled());
    // Progress text reaches the window through the event queue; the checks on it need the queue to
    // run first.
    test::processaFila();
    EXPECT_NE(janela->edtprogresso->text(), EstacaoProducao::textoParado());
    EXPECT_EQ(janela->edtprogresso->palette().color(QPalette::Text), QColor(Qt::black));

    // Escape does not dismiss the window of a running station.
    QTest::keyClick(janela->cxGrid1, Qt::Key_Escape);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(janela->estacao()->rodando());

    // F10 reaches the window whichever control has the focus.
    QTest::keyClick(janela->cxGrid1, Qt::Key_F10);
    // The station counts as stopped as soon as the key is handled, although its thread may still
    // be finishing.
    EXPECT_FALSE(janela->estacao()->rodando());
    EXPECT_EQ(janela->btnInicio->text(), QStringLiteral("Iniciar"));
    EXPECT_EQ(corDoPainel(), kVerde);
    EXPECT_TRUE(temBotaoFechar());
    EXPECT_TRUE(janela->DBLookupComboBox1->isEnabled());
    EXPECT_TRUE(janela->cxDateEdit1->isEnabled());
    // The order matters: the thread has to end first, and only then does running the queue deliver
    // its last text, the red one of a stopped station.
    esperaFimDaThread();
    test::processaFila();
    EXPECT_EQ(janela->edtprogresso->text(), EstacaoProducao::textoParado());
    EXPECT_EQ(janela->edtprogresso->palette().color(QPalette::Text), QColor(Qt::red));
}

// F10 held down: the keyboard repeats the press, the line starts once and stays started.
TEST_P(JanelaProducaoBanco, F10HeldDownStartsTheLineOnce) {
    // If each press toggled the line, the first press and five repeats would make six changes and
    // leave it stopped, so the running check below would fail.
    QTest::keyPress(janela->cxGrid1, Qt::Key_F10);
    for (int i = 0; i < 5; ++i) {
        // The last argument marks the event as an automatic repeat, which is what tells a held key
        // from a new press.
        QKeyEvent repetida(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(janela->cxGrid1, &repetida);
    }
    QTest::keyRelease(janela->cxGrid1, Qt::Key_F10);
    EXPECT_TRUE(janela->estacao()->rodando());
    EXPECT_EQ(janela->btnInicio->text(), QStringLiteral("Parar"));
    // A fresh press after the release has to work again: ignoring repeats must not block the next
    // real key.
    QTest::keyClick(janela->cxGrid1, Qt::Key_F10);
    EXPECT_FALSE(janela->estacao()->rodando());
    esperaFimDaThread();
}

// The Serial column shows a whole ten-digit pre-label number.
TEST_P(JanelaProducaoBanco, TheSerialColumnShowsAWholePreLabelNumber) {
    const QList<GradeProducao::Coluna>& colunas = GradeProducao::colunas();
    for (int i = 0; i < colunas.size(); ++i) {
        // The column is found by its field name, so the test keeps working when columns move.
        if (QLatin1String(colunas.at(i).campo) != QLatin1String("ID_PRE_ETIQUETA"))
            continue;
        // The extra 8 pixels leave room for the cell margins around the text.
        EXPECT_GE(janela->cxGrid1->columnWidth(i),
                  janela->cxGrid1->fontMetrics().horizontalAdvance(QStringLiteral("1000000000")) +
                      8);
    }
}

// Taking the close button away must not end a modal run of the window.
TEST_P(JanelaProducaoBanco, IniciarNaoEncerraAJanelaModal) {
    // SetUp has already shown the window; it is hidden so that exec() below shows it again as a
    // modal dialog.
    janela->hide();
    bool visivelRodando = false;
    // A zero timer fires once exec() has its event loop running, so the clicks happen inside the
    // modal run.
    QTimer::singleShot(0, janela.get(), [this, &visivelRodando] {
        janela->btnInicio->click();
        // Qt hides a window when its flags change, and a hidden QDialog leaves exec(). The window
        // must therefore be visible again right after the click that removes its close button.
        visivelRodando = janela->isVisible() && janela->estacao()->rodando();
        // The second click stops the station, and its thread ends before the dialog is accepted.
        janela->btnInicio->click();
        esperaFimDaThread();
        janela->accept();
    });
    // Accepted proves that accept() ended the loop; had hiding the window ended it, the result
    // would not be Accepted.
    EXPECT_EQ(janela->exec(), QDialog::Accepted);
    EXPECT_TRUE(visivelRodando);
}

// The caption follows the supplier of the first line row when the window opens, and stays.
TEST_P(JanelaProducaoBanco, TituloDefinidoUmaVezAoAbrir) {
    constexpr int kLinhaAsuan = 30;
    executa(QStringLiteral(
                "insert into zenta_pcp.linha_producao (id_linha_producao, codigo_empresa, "
                "descricao, ativa, fornecedor_esteira_automat, utiliza_esteira_automatizada) "
                "values (:id, 1, 'Linha Asuan', 1, 'Asuan', 1)"),
            {{QStringLiteral("id"), kLinhaAsuan}});
    executa(QStringLiteral("insert into zenta_pcp.usuario_linha_producao "
                           "(usuario, id_linha_producao) select usuario, :id "
                           "from zenta_pcp.usuario_linha_producao where id_linha_producao = :l"),
            {{QStringLiteral("id"), kLinhaAsuan}, {QStringLiteral("l"), kIdLinha}});
    const QString asuan = QStringLiteral("Produção Automática - Asuan");

    // A second window is needed, because the one from SetUp was opened before the Asuan line
    // existed.
    TF_ProducaoAutomatizada outra;
    outra.show();
    test::processaFila();
    // The Asuan line comes first although its id 30 is above 10, so the caption is not simply that
    // of the lowest id.
    ASSERT_EQ(outra.DBLookupComboBox1->itemText(0), QStringLiteral("Linha Asuan"));
    EXPECT_EQ(outra.windowTitle(), asuan);
    outra.DBLookupComboBox1->setCurrentIndex(1); // the Torfresma line
    outra.estacao()->setNomeEstacao(QStringLiteral("ESTACAO02"));
    // Neither another line nor a station name may change the caption; choosing the first line
    // again leaves it as it was too.
    EXPECT_EQ(outra.windowTitle(), asuan);
    outra.DBLookupComboBox1->setCurrentIndex(0);
    EXPECT_EQ(outra.windowTitle(), asuan);
}

TEST_P(JanelaProducaoBanco, FecharAJanelaEncerraAThreadAntes) {
    janela->btnInicio->click();
    // Without a live thread here, the null check after the close would prove nothing.
    ASSERT_NE(janela->estacao()->ThreadLeituraAtual(), nullptr);
    janela->close();
    // Checked with no wait in between: close() itself has to wait for the thread and may return
    // only when it has ended.
    EXPECT_EQ(janela->estacao()->ThreadLeituraAtual(), nullptr);
    EXPECT_FALSE(janela->isVisible());
}

TEST_P(JanelaProducaoBanco, GradeMostraOsRegistrosDoDiaComAsCores) {
    // The time is set on the station's production date, so the records belong to the day that the
    // grid shows.
    const QDateTime agora = QDateTime(janela->estacao()->dataProducao(), QTime(10, 0));
    // Two codes with the general colour, one with the used-box colour and two messages without a
    // code; the last has ERROR in the middle, which must not colour the row.
    const struct {
        const char* mensagem;
        std::optional<QColor> cor;
    } registros[] = {
        {"ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)",
         QColor(255, 255, 128)},
        {"ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)",
         QColor(255, 117, 117)},
        {"ERROR_9999: Erro geral", QColor(255, 117, 117)},
        {"Gerado Lote Entrada", std::nullopt},
        {"Falha ERROR na leitura", std::nullopt},
    };
    int id = 0;
    for (const auto& r : registros)
        executa(QStringLiteral("insert into zenta_pcp.producao_automatica "
                               "(id_producao_automatica, id_linha_producao, data_criacao, "
                               "mensagem_erro) values (:id, :linha, :data, :mensagem)"),
                {{QStringLiteral("id"), ++id},
                 {QStringLiteral("linha"), kIdLinha},
                 {QStringLiteral("data"), agora},
                 {QStringLiteral("mensagem"), QString::fromUtf8(r.mensagem)}});

    QTest::mouseClick(janela->btnatualizar, Qt::LeftButton);
    QTableView* grade = janela->cxGrid1;
    const QAbstractItemModel* modelo = grade->model();
    // The refresh fills the grid later, so the test waits for all five rows; an early picture
    // would miss some.
    ASSERT_TRUE(test::esperaAte(
        [&] { return modelo->rowCount() == static_cast<int>(std::size(registros)); }));
    // Selection and current cell have their own look, which would cover the background colour that
    // is measured below.
    grade->clearSelection();
    grade->setCurrentIndex(QModelIndex());
    // One picture serves all rows: the colour is read from painted pixels, which shows that the
    // view really uses what the model gives.
    const QImage imagem = grade->viewport()->grab().toImage();
    const QColor fundo = grade->palette().color(QPalette::Base);
    const int colunaMensagem = modelo->columnCount() - 1;
    for (const auto& r : registros) {
        SCOPED_TRACE(r.mensagem);
        // Rows are matched by their message, so the test does not depend on the order in which the
        // grid lists them.
        int linha = -1;
        for (int i = 0; i < modelo->rowCount(); ++i)
            if (modelo->index(i, colunaMensagem).data().toString() == QString::fromUtf8(r.mensagem))
                linha = i;
        ASSERT_GE(linha, 0);
        // The serial column is empty for these records: the cell shows only its background.
        const QPoint ponto(grade->columnViewportPosition(1) + 20,
                           grade->rowViewportPosition(linha) + grade->rowHeight(linha) / 2);
        // A record without a colour must show the plain base colour of the grid.
        EXPECT_EQ(imagem.pixelColor(ponto).rgb(), r.cor.value_or(fundo).rgb());
    }
}

ZENTA_ON_BOTH_ENGINES(JanelaProducaoBanco);

// The station ESTACAO01 prints on the printer simulator, and the grid of the day shows two
// registered boxes, 0000000042 and 0000000043, and an error record without a box.
class ReimpressaoPorF6 : public JanelaProducaoBanco {
protected:
    void SetUp() override {
        // Saved before the skip check, because TearDown also runs after a skip and restores it.
        // qgetenv gives a null array for an unset variable, which TearDown uses to remove the
        // variable instead of leaving it empty.
        m_cliente = qgetenv("ClientName");
        // Set before the base SetUp, which builds the window and its station.
        qputenv("ClientName", "ESTACAO01");
        JanelaProducaoBanco::SetUp();
        if (IsSkipped())
            return;
        impressora = std::make_unique<ImpressoraSimulada>(QStringLiteral(ZENTA_SIM_DIR));
        // Links the station name to the simulator: the first printer port of ESTACAO01 is the
        // address that the simulator listens on.
        executa(QStringLiteral("insert into zenta_pcp.parametro_balanca (id_parametro_balanca, "
                               "codigo_empresa, estacao, porta_impressora_1) values (1, 1, "
                               "'ESTACAO01', :p)"),
                {{QStringLiteral("p"), impressora->alvo()}});
        // The query of the layout supplies the columns, and the template takes them by name
        // between << and >>. Box 0000000043 of 9.5 kg thus prints as 0000000043|9,5. The lot leads
        // to product 1, the product to material 1 and the material to this layout 30.
        executa(QStringLiteral("insert into zenta_ven.layout_exp (id_layout_exp, descricao, sql, "
                               "ativo, novo_layout, layout_etiqueta) values (30, 'Caixa', "
                               "'select :numero_caixa numero_caixa, :peso peso from dual', 1, 1, "
                               "'^XA^FD<<NUMERO_CAIXA>>|<<PESO>>^FS^XZ')"));
        executa(QStringLiteral("insert into zenta_mat.material (codigo_material, descricao, "
                               "id_layout_exp) values (1, 'Acabado', 30)"));
        executa(QStringLiteral("insert into zenta_ven.produto (sequencial_produto, "
                               "codigo_produto, descricao, codigo_material) values (1, 100101, "
                               "'Picanha', 1)"));
        const QDateTime dia(janela->estacao()->dataProducao(), QTime(10, 0));
        const struct {
            int id;
            const char* numero;
            const char* peso;
        } caixas[] = {{kRegistro42, "0000000042", "12.05"}, {kRegistro43, "0000000043", "9.5"}};
        // Each box needs two rows: the lot with number and weight, and the production record that
        // points to it. The record starts with etiqueta_impressa at 0, so a reprint can be seen to
        // change it.
        for (const auto& c : caixas) {
            executa(QStringLiteral("insert into zenta_pcp.lote_entrada (id_lote_entrada, "
                                   "numero_caixa, sequencial_produto, peso, tara_total, producao, "
                                   "id_linha_producao, data_producao) values (:id, :n, 1, :peso, "
                                   "0.45, 1, :l, :d)"),
                    {{QStringLiteral("id"), kLote + c.id},
                     {QStringLiteral("n"), QString::fromLatin1(c.numero)},
                     {QStringLiteral("peso"), QString::fromLatin1(c.peso).toDouble()},
                     {QStringLiteral("l"), kIdLinha},
                     {QStringLiteral("d"), dia}});
            executa(QStringLiteral("insert into zenta_pcp.producao_automatica "
                                   "(id_producao_automatica, id_linha_producao, id_pre_etiqueta, "
                                   "id_lote_entrada, data_producao, data_criacao, mensagem_erro, "
                                   "etiqueta_impressa) values (:id, :l, :p, :lote, :d, :d, "
                                   "'Gerado Lote Entrada', 0)"),
                    {{QStringLiteral("id"), c.id},
                     {QStringLiteral("l"), kIdLinha},
                     {QStringLiteral("p"), kPreEtiqueta + c.id},
                     {QStringLiteral("lote"), kLote + c.id},
                     {QStringLiteral("d"), dia.addSecs(c.id - kRegistro42)}});
        }
        // This record has no lot and no pre-label, which makes it the row that F6 must refuse.
        executa(QStringLiteral("insert into zenta_pcp.producao_automatica "
                               "(id_producao_automatica, id_linha_producao, data_criacao, "
                               "mensagem_erro) values (:id, :l, :d, "
                               "'ERROR_0004: Código não gerado no encaixotamento')"),
                {{QStringLiteral("id"), kRegistroErro},
                 {QStringLiteral("l"), kIdLinha},
                 {QStringLiteral("d"), dia.addSecs(60)}});

        QTest::mouseClick(janela->btnatualizar, Qt::LeftButton);
        // Two boxes and one error make three rows; the tests look rows up by id and need them
        // loaded.
        ASSERT_TRUE(test::esperaAte([this] { return janela->cxGrid1->model()->rowCount() == 3; }));
    }

    void TearDown() override {
        // The window goes first, so its station is gone before the printer it was set to use. The
        // base TearDown resets the window pointer again, which does nothing on an empty pointer.
        janela.reset();
        impressora.reset();
        if (m_cliente.isNull())
            qunsetenv("ClientName");
        else
            qputenv("ClientName", m_cliente);
        JanelaProducaoBanco::TearDown();
    }

    // F6 as the operator presses it, on the active window (a closed message box gives the
    // activation back later).
    void pressionaF6() {
        janela->activateWindow();
        // F6 is the shortcut of an action, and Qt matches shortcuts against the active window, so
        // a key sent earlier would be lost. A failed ASSERT leaves only this helper; the calling
        // test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        QTest::keyClick(janela->cxGrid1, Qt::Key_F6);
    }

    // The grid row whose record is `id`.
    int linhaDoRegistro(int id) const {
        // Gives -1 when no row has the id. The answer holds only until the next refresh of the
        // grid, so callers look it up again afterwards.
        for (int i = 0; i < janela->estacao()->grade()->rowCount(); ++i)
            if (janela->estacao()
                    ->grade()
                    ->registro(i)
                    .value(QStringLiteral("ID_PRODUCAO_AUTOMATICA"))
                    .toInt() == id)
                return i;
        return -1;
    }

    // Reprint records are recognised by their message, which differs from that of the rows
    // inserted in SetUp.
    QList<QVariantMap> reimpressoes() const {
        return linhas(QStringLiteral("select id_linha_producao, id_pre_etiqueta, "
                                     "id_lote_entrada from zenta_pcp.producao_automatica where "
                                     "mensagem_erro = 'Etiqueta reimpressa'"));
    }

    // A record that is not found also reads as 0, because value() on an empty list gives an empty
    // map.
    static int etiquetaImpressa(int idRegistro) {
        return linhas(QStringLiteral("select etiqueta_impressa from "
                                     "zenta_pcp.producao_automatica where "
                                     "id_producao_automatica = %1")
                          .arg(idRegistro))
            .value(0)
            .value(QStringLiteral("ETIQUETA_IMPRESSA"))
            .toInt();
    }

    // Above the station's own record numbers, which the reprint record takes.
    static constexpr int kRegistro42 = 9001;
    static constexpr int kRegistro43 = 9002;
    static constexpr int kRegistroErro = 9003;
    // Added to the record id to form the other two: record 9002 has lot 16002 and pre-label 13002.
    // As the three ranges do not meet, an id stored in the wrong column shows up.
    static constexpr int kLote = 7000;
    static constexpr int kPreEtiqueta = 4000;

    std::unique_ptr<ImpressoraSimulada> impressora;

private:
    QByteArray m_cliente;
};

// F6 with no row, or on a row without a box, only tells the operator; F6 on a registered box
// sends that box's label again and keeps a record of the reprint. The reprinted job is the
// sentinel that nothing went out before it.
TEST_P(ReimpressaoPorF6, ReimprimeSoACaixaDaLinhaSelecionada) {
    // Collects the texts of the message boxes. The list is cleared before each new step, so every
    // comparison sees only what that step said.
    Modais modais;
    QTableView* grade = janela->cxGrid1;
    grade->clearSelection();
    grade->setCurrentIndex(QModelIndex());
    pressionaF6();
    EXPECT_EQ(modais.textos.join(QLatin1Char('\n')).toStdString(),
              "Selecione na grade a caixa cuja etiqueta será reimpressa.");
    // Focus given to the grid (Tab) makes a row current without highlighting it: F6 takes
    // only a row the operator sees chosen.
    modais.textos.clear();
    grade->selectionModel()->setCurrentIndex(grade->model()->index(linhaDoRegistro(kRegistro42), 0),
                                             QItemSelectionModel::NoUpdate);
    // Makes sure that the step really has a current row without a selection, the case it is meant
    // to cover.
    ASSERT_FALSE(grade->selectionModel()->hasSelection());
    pressionaF6();
    EXPECT_EQ(modais.textos.join(QLatin1Char('\n')).toStdString(),
              "Selecione na grade a caixa cuja etiqueta será reimpressa.");

    modais.textos.clear();
    // Created before the key press, so that a refresh which comes quickly is counted as well.
    QSignalSpy atualizada(janela->estacao()->grade(), &GradeProducao::atualizada);
    grade->selectRow(linhaDoRegistro(kRegistroErro));
    pressionaF6();
    EXPECT_EQ(modais.textos.join(QLatin1Char('\n')).toStdString(),
              "O registro selecionado não é de uma caixa registrada.");
    // The grid is read again after the attempt, which drops its current row: the next row is
    // picked once it is back.
    ASSERT_TRUE(test::esperaAte([&] { return atualizada.count() > 0; }));

    modais.textos.clear();
    // Looked up after the refresh, since the row numbers from before it may no longer hold.
    const int linha43 = linhaDoRegistro(kRegistro43);
    ASSERT_GE(linha43, 0);
    grade->selectRow(linha43);
    ASSERT_EQ(grade->currentIndex().row(), linha43);
    pressionaF6();
    // Printing ends after the key press returns; on a timeout the failure shows any message that
    // the window gave instead.
    ASSERT_TRUE(impressora->esperaTrabalhos(1))
        << modais.textos.join(QLatin1Char('\n')).toStdString();
    // Comparing the whole list proves that this is the only job, so the refused attempts printed
    // nothing. The stored weight 9.5 is printed with a decimal comma.
    EXPECT_EQ(impressora->trabalhos(), QList<QByteArray>{"^XA^FD0000000043|9,5^FS^XZ\r\n"});
    EXPECT_EQ(modais.textos.join(QLatin1Char('\n')).toStdString(), "");

    // The reprint adds a record of its own, which points to the lot, the pre-label and the line of
    // the chosen box.
    const QList<QVariantMap> r = reimpressoes();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].value(QStringLiteral("ID_LOTE_ENTRADA")).toInt(), kLote + kRegistro43);
    EXPECT_EQ(r[0].value(QStringLiteral("ID_PRE_ETIQUETA")).toInt(), kPreEtiqueta + kRegistro43);
    EXPECT_EQ(r[0].value(QStringLiteral("ID_LINHA_PRODUCAO")).toInt(), kIdLinha);
    // Only the reprinted box is marked as having its label; the other one keeps its 0.
    EXPECT_EQ(etiquetaImpressa(kRegistro43), 1);
    EXPECT_EQ(etiquetaImpressa(kRegistro42), 0);
    // Three records from SetUp and one for the reprint: the refused attempts left none.
    EXPECT_EQ(linhas(QStringLiteral("select 1 from zenta_pcp.producao_automatica")).size(), 4);
}

ZENTA_ON_BOTH_ENGINES(ReimpressaoPorF6);

} // namespace
