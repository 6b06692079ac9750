#include "../station/DiaDaEstacao.h"
#include "DbFixture.h"
#include "Espera.h"
#include "PlantaJanela.h"
#include "TextosPintados.h"
#include "db/Query.h"
#include "db/Relogio.h"
#include "plugin/LanguageDispatcher.h"
#include "station/EstacaoProducao.h"
#include "station/ui/F_PainelTurno.h"
#include "station/ui/U_ProducaoAutomatizada.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace zenta;
using test::DbTest;
using test::executa;

namespace {

constexpr int kIdLinha = 10;
const QDate kDia(2026, 3, 10);

QVariant nulo() {
    return QVariant(QMetaType::fromType<int>());
}

QString pct(double valor) {
    return QLocale().toString(valor, 'f', 1) + QStringLiteral(" %");
}

QString kg(double valor) {
    return QLocale().toString(valor, 'f', 3) + QStringLiteral(" kg");
}

// Whether the painted lines hold `celulas` ("label | value") as whole cells of one line.
::testing::AssertionResult mostra(const QStringList& linhas, const QString& celulas) {
    const QString sep = QStringLiteral(" | ");
    for (const QString& l : linhas)
        if (l == celulas || l.startsWith(celulas + sep) || l.endsWith(sep + celulas) ||
            l.contains(sep + celulas + sep))
            return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << celulas.toStdString() << "\" not among\n"
                                         << linhas.join(QLatin1Char('\n')).toStdString();
}

// The panel over the window of a Torfresma line, on 10 March 2026 cut into three shifts
// (06:00, 14:00, 22:00): a box on each side of 22:00, refusals in three shifts, a record of
// the user's other line and one of the next day that no figure of the day may count.
class PainelTurnoNaJanela : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        m_configuracaoAnterior = qgetenv("ZENTA_SETTINGS");
        const QString arquivo = m_dir.filePath(QStringLiteral("zenta.ini"));
        QFile ini(arquivo);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[turnos]\ninicio=\"06:00,14:00,22:00\"\n");
        ini.close();
        qputenv("ZENTA_SETTINGS", arquivo.toLocal8Bit());

        const QVariant usuario = test::usuarioDoBanco();
        test::criaEmpresa(usuario);
        test::criaLinhaTorfresma(kIdLinha, QStringLiteral("Linha Torfresma"), usuario);
        test::criaLinhaTorfresma(kIdLinha + 1, QStringLiteral("Linha Zeta"), usuario);
        executa(QStringLiteral("insert into zenta_ven.produto (sequencial_produto, "
                               "codigo_produto, descricao) values (1, 101, 'Picanha')"));
        executa(QStringLiteral("insert into zenta_ven.produto (sequencial_produto, "
                               "codigo_produto, descricao) values (2, 102, 'Costela')"));

        caixa("2026-03-10 08:00:00", 1, 9.5, nulo());
        registro(kIdLinha, "2026-03-10 09:00:00", "ERROR_0008: Peso abaixo do permitido");
        caixa("2026-03-10 15:00:00", 2, 5.0, 5.2);
        registro(kIdLinha, "2026-03-10 16:00:00", "ERROR_0008: Peso abaixo do permitido");
        registro(kIdLinha, "2026-03-10 17:00:00", "ERROR_0005: Caixa já utilizada");
        caixa("2026-03-10 21:59:59", 2, 4.9, 5.0);
        caixa("2026-03-10 22:00:00", 1, 10.25, nulo());
        registro(kIdLinha, "2026-03-11 01:00:00",
                 "A conexão com o banco de dados caiu durante uma gravação: x");
        registro(kIdLinha + 1, "2026-03-10 10:00:00", "ERROR_0004: Caixa não existe");
        registro(kIdLinha, "2026-03-11 06:00:00", "ERROR_0004: Caixa não existe");

        janela = std::make_unique<TF_ProducaoAutomatizada>();
        janela->show();
        test::processaFila();
        janela->cxDateEdit1->setDate(kDia);
        escolheLinha(QStringLiteral("Linha Torfresma"));
    }

    void escolheLinha(const QString& descricao) {
        janela->DBLookupComboBox1->setCurrentIndex(janela->DBLookupComboBox1->findText(descricao));
    }

    void TearDown() override {
        janela.reset();
        if (m_configuracaoAnterior.isNull())
            qunsetenv("ZENTA_SETTINGS");
        else
            qputenv("ZENTA_SETTINGS", m_configuracaoAnterior);
        DbTest::TearDown();
    }

    void registro(int linha, const char* quando, const char* mensagem,
                  const QVariant& loteEntrada = nulo()) {
        executa(QStringLiteral("insert into zenta_pcp.producao_automatica "
                               "(id_producao_automatica, id_linha_producao, id_lote_entrada, "
                               "data_criacao, mensagem_erro, etiqueta_impressa) values "
                               "(:id, :linha, :le, :quando, :mensagem, 1)"),
                {{QStringLiteral("id"), ++m_id},
                 {QStringLiteral("linha"), linha},
                 {QStringLiteral("le"), loteEntrada},
                 {QStringLiteral("quando"),
                  QDateTime::fromString(QString::fromLatin1(quando),
                                        QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                 {QStringLiteral("mensagem"), QString::fromUtf8(mensagem)}});
    }

    void caixa(const char* quando, int produto, double peso, const QVariant& pesoPadrao) {
        const int lote = m_id + 1000;
        executa(QStringLiteral("insert into zenta_pcp.lote_entrada (id_lote_entrada, "
                               "sequencial_produto, peso, peso_padrao_real) "
                               "values (:id, :produto, :peso, :padrao)"),
                {{QStringLiteral("id"), lote},
                 {QStringLiteral("produto"), produto},
                 {QStringLiteral("peso"), peso},
                 {QStringLiteral("padrao"),
                  pesoPadrao.isNull() ? QVariant(QMetaType::fromType<double>()) : pesoPadrao}});
        registro(kIdLinha, quando, "Gerado Lote Entrada", lote);
    }

    // The window's panel button (F9 runs the same).
    TF_PainelTurno* abrePainel() {
        QTest::mouseClick(janela->btnPainelTurno, Qt::LeftButton);
        return janela->findChild<TF_PainelTurno*>();
    }

    // What the panel paints once the reads asked for are shown.
    static QStringList pintado(TF_PainelTurno& painel) {
        EXPECT_TRUE(test::esperaAte([&] { return !painel.lendo(); }));
        EXPECT_FALSE(painel.lblSituacao->text().contains(QStringLiteral("inacess")))
            << painel.lblSituacao->text().toStdString();
        return test::textosPintados(*painel.vista);
    }

    std::unique_ptr<TF_ProducaoAutomatizada> janela;

private:
    QTemporaryDir m_dir;
    QByteArray m_configuracaoAnterior;
    int m_id = 0;
};

TEST_P(PainelTurnoNaJanela, MostraODiaEOTurnoEscolhidoComOsNumerosContadosAMao) {
    TF_PainelTurno* painel = abrePainel();
    ASSERT_NE(painel, nullptr);
    EXPECT_EQ(painel->windowTitle(), QStringLiteral("Painel do Turno - Linha Torfresma - "
                                                    "10/03/2026 - Dia inteiro (06:00 – 06:00)"));
    ASSERT_EQ(painel->cbTurno->count(), 4);
    EXPECT_EQ(painel->cbTurno->currentIndex(), 0); // not today: the whole day
    EXPECT_EQ(painel->cbTurno->itemText(3), QStringLiteral("Turno 3 (22:00 – 06:00)"));

    // The whole day: another line's record and the next day's are left out.
    QStringList t = pintado(*painel);
    EXPECT_TRUE(mostra(t, QStringLiteral("Caixas registradas | 4")));
    EXPECT_TRUE(mostra(t, QStringLiteral("Caixas recusadas | 4")));
    EXPECT_TRUE(mostra(t, QStringLiteral("Quedas do banco de dados | 1")));
    EXPECT_TRUE(mostra(t, QStringLiteral("ERROR_0008 | 2 · ") + pct(50)));
    EXPECT_TRUE(mostra(t, QStringLiteral("Banco inacessível | 1 · ") + pct(25)));
    EXPECT_TRUE(mostra(t, QStringLiteral("ERROR_0005 | 1 · ") + pct(25)));
    EXPECT_FALSE(t.join(QLatin1Char('\n')).contains(QStringLiteral("ERROR_0004")));
    EXPECT_TRUE(mostra(t, QStringLiteral("102 - Costela")));
    // (5.2 - 5.0) + (5.0 - 4.9) over 9.9 kg.
    EXPECT_TRUE(mostra(t, QStringLiteral("Doação total | ") + kg(0.3)));
    EXPECT_TRUE(mostra(t, QStringLiteral("Doação | ") +
                              QLocale().toString(100 * 0.3 / 9.9, 'f', 2) + QStringLiteral(" %")));

    // The night shift starts with the box of 22:00:00 and runs past midnight.
    painel->cbTurno->setCurrentIndex(3);
    t = pintado(*painel);
    EXPECT_TRUE(mostra(t, QStringLiteral("Caixas registradas | 1")));
    EXPECT_TRUE(mostra(t, QStringLiteral("Caixas recusadas | 1")));
    EXPECT_TRUE(mostra(t, QStringLiteral("Banco inacessível | 1 · ") + pct(100)));
    EXPECT_TRUE(mostra(t, QStringLiteral("101 - Picanha")));
    EXPECT_FALSE(t.join(QLatin1Char('\n')).contains(QStringLiteral("Costela")));
    EXPECT_TRUE(painel->lblSituacao->text().contains(QStringLiteral("Turno 3")));

    // The afternoon ends with the box of 21:59:59.
    painel->cbTurno->setCurrentIndex(2);
    t = pintado(*painel);
    EXPECT_TRUE(mostra(t, QStringLiteral("Caixas registradas | 2")));
    EXPECT_TRUE(mostra(t, QStringLiteral("Caixas recusadas | 2")));
    EXPECT_TRUE(mostra(t, QStringLiteral("ERROR_0008 | 1 · ") + pct(50)));
    EXPECT_TRUE(mostra(t, QStringLiteral("ERROR_0005 | 1 · ") + pct(50)));
    EXPECT_TRUE(mostra(t, QStringLiteral("Doação total | ") + kg(0.3)));
    EXPECT_FALSE(t.join(QLatin1Char('\n')).contains(QStringLiteral("Picanha")));

    // A language switch renames every shift.
    TsiLangDispatcher despachante;
    despachante.setActiveLanguage(3);
    test::processaFila();
    EXPECT_EQ(painel->cbTurno->itemText(0), QStringLiteral("Whole day (06:00 – 06:00)"));
    EXPECT_EQ(painel->cbTurno->itemText(2), QStringLiteral("Shift 2 (14:00 – 22:00)"));
    despachante.setActiveLanguage(1);
    test::processaFila();
    EXPECT_EQ(painel->cbTurno->itemText(2), QStringLiteral("Turno 2 (14:00 – 22:00)"));
}

TEST_P(PainelTurnoNaJanela, AtualizarMostraOsRegistrosNovosEAcompanhaADataDaJanela) {
    TF_PainelTurno* painel = abrePainel();
    ASSERT_NE(painel, nullptr);
    painel->cbTurno->setCurrentIndex(2);

    registro(kIdLinha, "2026-03-10 18:00:00", "ERROR_0008: Peso abaixo do permitido");
    QTest::mouseClick(painel->btnAtualizar, Qt::LeftButton);
    QStringList t = pintado(*painel);
    EXPECT_TRUE(mostra(t, QStringLiteral("Caixas recusadas | 3")));
    EXPECT_TRUE(mostra(t, QStringLiteral("ERROR_0008 | 2 · ") + pct(200.0 / 3)));

    // The minute's refresh reads the new box by itself.
    caixa("2026-03-10 19:00:00", 2, 5.1, 5.2);
    painel->timer().setInterval(20);
    EXPECT_TRUE(test::esperaAte([&] {
        return mostra(test::textosPintados(*painel->vista),
                      QStringLiteral("Caixas registradas | 3"));
    }));
    EXPECT_TRUE(
        mostra(test::textosPintados(*painel->vista), QStringLiteral("Doação total | ") + kg(0.4)));
    painel->timer().setInterval(60 * 1000);

    // Opened again after the window moved to the next day: that day's shifts and records.
    janela->cxDateEdit1->setDate(kDia.addDays(1));
    EXPECT_EQ(abrePainel(), painel);
    EXPECT_EQ(painel->cbTurno->currentIndex(), 2);
    EXPECT_EQ(painel->turnoEscolhido().inicio, QDateTime(kDia.addDays(1), QTime(14, 0)));
    painel->cbTurno->setCurrentIndex(1);
    t = pintado(*painel);
    EXPECT_TRUE(mostra(t, QStringLiteral("Caixas registradas | 0")));
    EXPECT_TRUE(mostra(t, QStringLiteral("Caixas recusadas | 1")));
    EXPECT_TRUE(mostra(t, QStringLiteral("ERROR_0004 | 1 · ") + pct(100)));

    // And after it moved to another line: that line's records under that line's name.
    janela->cxDateEdit1->setDate(kDia);
    escolheLinha(QStringLiteral("Linha Zeta"));
    EXPECT_EQ(abrePainel(), painel);
    EXPECT_EQ(
        painel->windowTitle(),
        QStringLiteral("Painel do Turno - Linha Zeta - 10/03/2026 - Turno 1 (06:00 – 14:00)"));
    t = pintado(*painel);
    EXPECT_TRUE(mostra(t, QStringLiteral("Caixas registradas | 0")));
    EXPECT_TRUE(mostra(t, QStringLiteral("ERROR_0004 | 1 · ") + pct(100)));
}

// A panel left open on the running shift moves to the next one when it ends, with its date
// and span in the title; a shift the operator chose stays chosen.
TEST_P(PainelTurnoNaJanela, APanelLeftOpenFollowsTheClockIntoTheNextShift) {
    const relogio::Fixado relogio(QDateTime(kDia, QTime(21, 59, 58))); // the window's date is today
    TF_PainelTurno* painel = abrePainel();
    ASSERT_NE(painel, nullptr);
    EXPECT_EQ(painel->cbTurno->currentIndex(), 2);
    QStringList t = pintado(*painel);
    EXPECT_TRUE(mostra(t, QStringLiteral("Caixas registradas | 2")));

    painel->timer().setInterval(20);
    relogio::avanca(4); // 22:00:02
    EXPECT_TRUE(test::esperaAte([&] { return painel->cbTurno->currentIndex() == 3; }));
    EXPECT_EQ(painel->windowTitle(), QStringLiteral("Painel do Turno - Linha Torfresma - "
                                                    "10/03/2026 - Turno 3 (22:00 – 06:00)"));
    EXPECT_TRUE(test::esperaAte([&] {
        return !painel->lendo() && painel->figuras() && painel->figuras()->turno.numero == 3;
    }));
    t = test::textosPintados(*painel->vista);
    EXPECT_TRUE(mostra(t, QStringLiteral("Caixas registradas | 1")));
    EXPECT_TRUE(painel->lblSituacao->text().contains(QStringLiteral("Turno 3")));

    // The operator looks back at the morning: the clock no longer moves the panel.
    painel->cbTurno->setCurrentIndex(1);
    // Connected after the panel's own slot: each tick counted here has been handled.
    int tiques = 0;
    const QMetaObject::Connection conta =
        QObject::connect(&painel->timer(), &QTimer::timeout, [&] { ++tiques; });
    const auto tiquesDepois = [&] {
        tiques = 0;
        return test::esperaAte([&] { return tiques >= 2 && !painel->lendo(); });
    };
    relogio::avanca(3600); // 23:00:02, the night shift still running
    EXPECT_TRUE(tiquesDepois());
    EXPECT_EQ(painel->cbTurno->currentIndex(), 1);
    relogio::avanca(7 * 3600); // 06:00:02 of the next day, still the window's date
    EXPECT_TRUE(tiquesDepois());
    EXPECT_EQ(painel->cbTurno->currentIndex(), 1);
    QObject::disconnect(conta);
    painel->timer().setInterval(60 * 1000);
}

// "Imprimir" prints the figures on screen under their own shift, never the shift chosen since
// with the figures of another; before the first read there is nothing to print.
TEST_P(PainelTurnoNaJanela, PrintsTheFiguresOnScreenWithTheirOwnShiftAndNothingBeforeTheFirstRead) {
    auto* painel = new TF_PainelTurno(janela->estacao(), janela.get());
    EXPECT_FALSE(painel->figuras().has_value());
    EXPECT_FALSE(painel->btnImprimir->isEnabled());
    EXPECT_FALSE(painel->relatorio().has_value());
    painel->imprime(); // refused: no preview to answer

    painel->cbTurno->setCurrentIndex(3);
    pintado(*painel);
    EXPECT_TRUE(painel->btnImprimir->isEnabled());
    {
        const QSignalBlocker mudaSemLer(painel->cbTurno); // chosen, not read yet
        painel->cbTurno->setCurrentIndex(1);
    }
    const std::optional<report::RelatorioBandas> r = painel->relatorio();
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->campos.size(), 3);
    EXPECT_EQ(r->campos[0].valor, QStringLiteral("Linha Torfresma"));
    EXPECT_EQ(r->campos[1].valor, QStringLiteral("10/03/2026"));
    EXPECT_TRUE(r->campos[2].valor.startsWith(QStringLiteral("Turno 3 (22:00 – 06:00)")));
    EXPECT_EQ(painel->figuras()->dados.registradas, 1);
    delete painel;
}

ZENTA_ON_BOTH_ENGINES(PainelTurnoNaJanela);

// The panel over a night the station wrote itself (see DiaDaEstacao): each box once, in the
// shift it came in.
class PainelNaNoiteDaEstacao : public test::DiaDaEstacao {
protected:
    void SetUp() override {
        DiaDaEstacao::SetUp();
        if (IsSkipped())
            return;
        escreveNoite();
        estacao->FormClose();
        janela = std::make_unique<TF_ProducaoAutomatizada>();
        janela->show();
        test::processaFila();
        janela->cxDateEdit1->setDate(kDia);
        janela->DBLookupComboBox1->setCurrentIndex(
            janela->DBLookupComboBox1->findText(QStringLiteral("Linha Torfresma")));
    }
    void TearDown() override {
        janela.reset();
        DiaDaEstacao::TearDown();
    }

    // The night shift's figures as painted.
    QStringList noiteNoPainel() {
        QTest::mouseClick(janela->btnPainelTurno, Qt::LeftButton);
        TF_PainelTurno* painel = janela->findChild<TF_PainelTurno*>();
        if (!painel) {
            ADD_FAILURE() << "no panel";
            return {};
        }
        painel->cbTurno->setCurrentIndex(3);
        EXPECT_TRUE(test::esperaAte([&] {
            return !painel->lendo() && painel->figuras() && painel->figuras()->turno.numero == 3;
        }));
        return test::textosPintados(*painel->vista);
    }

    std::unique_ptr<TF_ProducaoAutomatizada> janela;
};

TEST_P(PainelNaNoiteDaEstacao, ShowsEachRegisteredBoxOnceAndEachRefusalUnderItsCode) {
    const QStringList t = noiteNoPainel();
    EXPECT_TRUE(mostra(t, QStringLiteral("Caixas registradas | 4")));
    EXPECT_TRUE(mostra(t, QStringLiteral("Etiquetas não confirmadas | 1")));
    EXPECT_TRUE(mostra(t, QStringLiteral("Quedas do banco de dados | 0")));
    EXPECT_TRUE(mostra(t, QStringLiteral("Amostras separadas | 0")));
    EXPECT_TRUE(mostra(t, QStringLiteral("100101 - Produto")));
    EXPECT_TRUE(mostra(t, QStringLiteral("100102 - Produto")));
    // The standard-weight box: 10.4 kg measured for 10 kg.
    EXPECT_TRUE(mostra(t, QStringLiteral("Doação total | ") + kg(0.4)));
    const QString tudo = t.join(QLatin1Char('\n'));
    EXPECT_TRUE(tudo.contains(QStringLiteral("ERROR_0005 | 1 · "))) << tudo.toStdString();
    EXPECT_TRUE(tudo.contains(QStringLiteral("ERROR_0008 | 1 · "))) << tudo.toStdString();
}

// The failed box's two ERROR_9992 records are one failure, and a reprint's record no refusal.
TEST_P(PainelNaNoiteDaEstacao, ShowsTheFailedLabelOnceAndNoReprintAsARefusal) {
    const QStringList t = noiteNoPainel();
    EXPECT_TRUE(mostra(t, QStringLiteral("Etiquetas com falha | 1")));
    EXPECT_TRUE(mostra(t, QStringLiteral("Caixas recusadas | 2")));
    EXPECT_TRUE(mostra(t, QStringLiteral("ERROR_0005 | 1 · ") + pct(50)));
    EXPECT_TRUE(mostra(t, QStringLiteral("ERROR_0008 | 1 · ") + pct(50)));
    EXPECT_FALSE(t.join(QLatin1Char('\n')).contains(QStringLiteral("Outras falhas")));
}

ZENTA_ON_BOTH_ENGINES(PainelNaNoiteDaEstacao);

} // namespace
