#include "DbFixture.h"
#include "Espera.h"
#include "PlantaJanela.h"
#include "db/Query.h"
#include "station/EstacaoProducao.h"
#include "station/GradeProducao.h"
#include "station/ui/U_ProducaoAutomatizada.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

using namespace zenta;
using test::DbTest;
using test::executa;

namespace {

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
        if (IsSkipped())
            return;
        const QVariant usuario = test::usuarioDoBanco();
        test::criaEmpresa(usuario);
        test::criaLinhaTorfresma(kIdLinha, QStringLiteral("Linha Torfresma"), usuario);

        janela = std::make_unique<TF_ProducaoAutomatizada>();
        janela->show();
        test::processaFila();
        janela->estacao()->setNomeEstacao(QStringLiteral("ESTACAO01"));
    }

    void TearDown() override {
        janela.reset();
        DbTest::TearDown();
    }

    void esperaFimDaThread() {
        EXPECT_TRUE(test::esperaAte([this] { return !janela->estacao()->ThreadLeituraAtual(); }));
    }

    QColor corDoPainel() const { return janela->pnInicio->palette().color(QPalette::Window); }
    bool temBotaoFechar() const {
        return janela->windowFlags().testFlag(Qt::WindowCloseButtonHint);
    }

    std::unique_ptr<TF_ProducaoAutomatizada> janela;
};

TEST_P(JanelaProducaoBanco, AbreComAsLinhasDoUsuarioProntaParaIniciar) {
    QComboBox* linhas = janela->DBLookupComboBox1;
    ASSERT_EQ(linhas->count(), 2);
    EXPECT_EQ(linhas->itemText(0), QStringLiteral("Linha Torfresma"));
    EXPECT_EQ(linhas->itemText(1), QStringLiteral("TODAS"));
    EXPECT_EQ(linhas->currentIndex(), 0);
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
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.falta);
        caso.tira(*janela);
        EXPECT_EQ(corDoPainel(), kCinza);
        EXPECT_FALSE(janela->pnInicio->isEnabled());
        EXPECT_FALSE(janela->estacao()->podeIniciar());

        QTest::keyClick(janela->cxGrid1, Qt::Key_F10);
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
    EXPECT_FALSE(temBotaoFechar());
    EXPECT_FALSE(janela->windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(janela->DBLookupComboBox1->isEnabled());
    EXPECT_FALSE(janela->cxDateEdit1->isEnabled());
    test::processaFila();
    EXPECT_NE(janela->edtprogresso->text(), EstacaoProducao::textoParado());
    EXPECT_EQ(janela->edtprogresso->palette().color(QPalette::Text), QColor(Qt::black));

    // Escape does not dismiss the window of a running station.
    QTest::keyClick(janela->cxGrid1, Qt::Key_Escape);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(janela->estacao()->rodando());

    // F10 reaches the window whichever control has the focus.
    QTest::keyClick(janela->cxGrid1, Qt::Key_F10);
    EXPECT_FALSE(janela->estacao()->rodando());
    EXPECT_EQ(janela->btnInicio->text(), QStringLiteral("Iniciar"));
    EXPECT_EQ(corDoPainel(), kVerde);
    EXPECT_TRUE(temBotaoFechar());
    EXPECT_TRUE(janela->DBLookupComboBox1->isEnabled());
    EXPECT_TRUE(janela->cxDateEdit1->isEnabled());
    esperaFimDaThread();
    test::processaFila();
    EXPECT_EQ(janela->edtprogresso->text(), EstacaoProducao::textoParado());
    EXPECT_EQ(janela->edtprogresso->palette().color(QPalette::Text), QColor(Qt::red));
}

// Taking the close button away must not end a modal run of the window.
TEST_P(JanelaProducaoBanco, IniciarNaoEncerraAJanelaModal) {
    janela->hide();
    bool visivelRodando = false;
    QTimer::singleShot(0, janela.get(), [this, &visivelRodando] {
        janela->btnInicio->click();
        visivelRodando = janela->isVisible() && janela->estacao()->rodando();
        janela->btnInicio->click();
        esperaFimDaThread();
        janela->accept();
    });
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

    TF_ProducaoAutomatizada outra;
    outra.show();
    test::processaFila();
    ASSERT_EQ(outra.DBLookupComboBox1->itemText(0), QStringLiteral("Linha Asuan"));
    EXPECT_EQ(outra.windowTitle(), asuan);
    outra.DBLookupComboBox1->setCurrentIndex(1); // the Torfresma line
    outra.estacao()->setNomeEstacao(QStringLiteral("ESTACAO02"));
    EXPECT_EQ(outra.windowTitle(), asuan);
    outra.DBLookupComboBox1->setCurrentIndex(0);
    EXPECT_EQ(outra.windowTitle(), asuan);
}

TEST_P(JanelaProducaoBanco, FecharAJanelaEncerraAThreadAntes) {
    janela->btnInicio->click();
    ASSERT_NE(janela->estacao()->ThreadLeituraAtual(), nullptr);
    janela->close();
    EXPECT_EQ(janela->estacao()->ThreadLeituraAtual(), nullptr);
    EXPECT_FALSE(janela->isVisible());
}

TEST_P(JanelaProducaoBanco, GradeMostraOsRegistrosDoDiaComAsCores) {
    const QDateTime agora = QDateTime(janela->estacao()->dataProducao(), QTime(10, 0));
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
    ASSERT_TRUE(test::esperaAte(
        [&] { return modelo->rowCount() == static_cast<int>(std::size(registros)); }));
    grade->clearSelection();
    grade->setCurrentIndex(QModelIndex());
    const QImage imagem = grade->viewport()->grab().toImage();
    const QColor fundo = grade->palette().color(QPalette::Base);
    const int colunaMensagem = modelo->columnCount() - 1;
    for (const auto& r : registros) {
        SCOPED_TRACE(r.mensagem);
        int linha = -1;
        for (int i = 0; i < modelo->rowCount(); ++i)
            if (modelo->index(i, colunaMensagem).data().toString() == QString::fromUtf8(r.mensagem))
                linha = i;
        ASSERT_GE(linha, 0);
        // The serial column is empty for these records: the cell shows only its background.
        const QPoint ponto(grade->columnViewportPosition(1) + 20,
                           grade->rowViewportPosition(linha) + grade->rowHeight(linha) / 2);
        EXPECT_EQ(imagem.pixelColor(ponto).rgb(), r.cor.value_or(fundo).rgb());
    }
}

ZENTA_ON_BOTH_ENGINES(JanelaProducaoBanco);

} // namespace
