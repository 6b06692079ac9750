// Label runs and layouts against the database (both engines), printed to the printer
// simulator over loopback.

#include "DbFixture.h"
#include "ImpressoraSimulada.h"
#include "PortaFechada.h"
#include "db/Query.h"
#include "labels/EtiquetaZPL.h"
#include "labels/GeraEtiquetaTesteira.h"

#include <QDir>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <mutex>

using namespace zenta;
using namespace zenta::labels;
using test::executa;
using test::ImpressoraSimulada;
using test::PortaFechada;

namespace {

const QString kSim = QStringLiteral(ZENTA_SIM_DIR);

// A window that runs every step at once on the label thread and keeps the messages.
class JanelaDeTeste : public JanelaEtiqueta {
public:
    void naJanela(const std::function<void()>& passo) override { passo(); }
    void ExibirMensagemPadrao(const QString& mensagem, int tamanhoFonte, bool) override {
        std::lock_guard lock(mutex);
        mensagens.append(mensagem);
        // Grows together with mensagens, so the same index in both lists gives a message and its
        // font size.
        fontes.append(tamanhoFonte);
    }
    // Held while a label thread appends. The tests read both lists without it, which works because
    // they do so after the run has ended.
    std::mutex mutex;
    QStringList mensagens;
    QList<int> fontes;
};

// The label log's lines (category "zenta.labels") while it lives, from any thread.
class LogEtiquetas {
public:
    // Starts with an empty list and puts the handler in place. Qt takes a plain function as
    // handler, so the lines and the previous handler are static and only one object of this class
    // may live at a time.
    LogEtiquetas() {
        QMutexLocker trava(&s_mutex);
        s_linhas.clear();
        s_anterior = qInstallMessageHandler(&LogEtiquetas::guarda);
    }
    // Puts the previous handler back, so messages after the object's life go where they went
    // before.
    ~LogEtiquetas() { qInstallMessageHandler(s_anterior); }
    // Returns a copy made under the lock, so the caller can go through it while other threads keep
    // logging.
    QStringList linhas() const {
        QMutexLocker trava(&s_mutex);
        return s_linhas;
    }

private:
    static void guarda(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
        // Only the label category is kept; the rest goes on to the previous handler, so other
        // messages are not lost while a test listens. The forwarding happens outside the lock.
        if (qstrcmp(contexto.category, "zenta.labels") == 0) {
            QMutexLocker trava(&s_mutex);
            s_linhas.append(texto);
        } else if (s_anterior) {
            s_anterior(tipo, contexto, texto);
        }
    }
    static inline QMutex s_mutex;
    static inline QStringList s_linhas;
    static inline QtMessageHandler s_anterior = nullptr;
};

// A status bar that lets a test act when a label has been printed.
class BarraDeTeste : public BarraStatusEtiqueta {
public:
    void limpaPaineis() override {}
    void setTextoSimples(const QString& texto) override {
        // The text is recorded before the callback runs, so a callback that blocks or ends the run
        // still leaves its text in the list.
        textos.append(texto);
        if (aoMudar)
            aoMudar(texto);
    }
    QStringList textos;
    // Called on the thread that sets the text, so a callback that waits on a mutex holds the label
    // run at that point. Left empty, the bar only records.
    std::function<void(const QString&)> aoMudar;
};

// Gives each test a simulated printer, the least company, line and numbering data a run needs, and
// layout 10, which prints a box number and a weight. Runs are started on the fixture's own pool,
// so a test can wait for them and count the threads in use.
class Etiquetas : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A skip in the base SetUp only returns from that function. Without this check the inserts
        // below would run with no database to receive them.
        if (IsSkipped())
            return;
        impressora = std::make_unique<ImpressoraSimulada>(kSim);
        executa(QStringLiteral("INSERT INTO ZENTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                               "VALUES (1, 'Frigorífico Teste')"));
        executa(QStringLiteral("INSERT INTO ZENTA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, "
                               "CODIGO_EMPRESA, DESCRICAO, CODIGO_FABRICA) VALUES (1, 1, 'L', 7)"));
        executa(QStringLiteral("INSERT INTO ZENTA_PCP.PARAMETRO_NUMERO_ETIQUETA (CODIGO_EMPRESA, "
                               "IMPRIME_EMPRESA) VALUES (1, 1)"));
        // The statement's columns fill the marks of the same name in the template: box A with
        // weight 12.5 prints as ^XA^FDA 12,5^FS^XZ. Its two parameters, numero_caixa and PESO,
        // come from the label request.
        layoutZpl(10, QStringLiteral("select :numero_caixa numero_caixa, :PESO peso from dual"),
                  QStringLiteral("^XA^FD<<NUMERO_CAIXA>> <<PESO>>^FS^XZ"));
        // Idle threads are kept instead of ending after a while, so later runs in a test go on
        // using the threads already started.
        pool.setExpiryTimeout(-1);
    }
    void TearDown() override {
        // The runs have to be over before anything else goes: they print to the simulator and read
        // the database, which are closed after this in that order.
        pool.waitForDone();
        pool.clear();
        impressora.reset();
        DbTest::TearDown();
    }

    // Stores a layout with only its 203 dpi template filled in. The check for an empty 300 dpi
    // template depends on the other one being left out here.
    static void layoutZpl(int id, const QString& sql, const QString& zpl203) {
        executa(QStringLiteral("INSERT INTO ZENTA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, "
                               "ATIVO, NOVO_LAYOUT, LAYOUT_ETIQUETA) VALUES (:id, 'ZPL', :sql, 1, "
                               "1, :zpl)"),
                {{QStringLiteral("id"), id},
                 {QStringLiteral("sql"), sql},
                 {QStringLiteral("zpl"), zpl203}});
    }

    // A request for qtd labels of layout 10, sent to the simulator. Tests that need another
    // layout, printer or stock entry change the returned copy before starting the run.
    TEtiqueta pedido(const QString& numeroCaixa, int qtd = 1) const {
        TEtiqueta e;
        e.imprimeTesteira = true;
        e.qtdEtiquetas = qtd;
        e.numeroCaixa = numeroCaixa;
        e.idLinhaProducao = 1;
        e.idLayoutImpressao = 10;
        e.pesoLiquido = 12.5;
        e.portaImpressora = impressora->alvo();
        // The request points at the fixture's own bar, so the run has to end before the fixture
        // does. The cast is there because this method is const while the request wants a bar it
        // can write to.
        e.BarraStatus = const_cast<BarraDeTeste*>(&barra);
        return e;
    }

    // Starts the run on the pool and waits for its end, so counters, messages and database rows
    // can be checked as soon as it returns.
    std::shared_ptr<ProcessoEtiqueta> roda(const TEtiqueta& e) {
        auto p = TGeraEtiquetaTesteira::CriarEtq(e, false, &janela, &pool);
        p->espera();
        return p;
    }

    // Waits until n labels have arrived, then returns all that the simulator has received since
    // the test began. A caller that prints in several rounds has to pass the running total and cut
    // off the earlier ones.
    QStringList etiquetasRecebidas(int n) {
        EXPECT_TRUE(impressora->esperaTrabalhos(n));
        QStringList r;
        for (const QByteArray& t : impressora->trabalhos())
            r.append(QString::fromUtf8(t));
        return r;
    }

    std::unique_ptr<ImpressoraSimulada> impressora;
    JanelaDeTeste janela;
    BarraDeTeste barra;
    // Declared last and so destroyed first, before the window and the bar that its threads write
    // to.
    QThreadPool pool;
};

TEST_P(Etiquetas, ZplRowsMergeIntoOneLabelEachAndStampTheLayout) {
    // Two rows and no parameters: the statement alone decides that two labels come out, A and then
    // B, which is why an empty parameter list is enough.
    layoutZpl(11,
              QStringLiteral("select 'A' codigo from dual union all select 'B' codigo from dual"),
              QStringLiteral("^XA^FD<<CODIGO>>^FS^XZ"));
    TParametrosEtiquetaList vazia;
    EXPECT_EQ(ImprimirEtiquetaZPL(vazia, impressora->alvo(), QString(), QStringLiteral("1"), 11),
              EstadoEtiqueta::Impressa);
    EXPECT_EQ(etiquetasRecebidas(2), (QStringList{QStringLiteral("^XA^FDA^FS^XZ\r\n"),
                                                  QStringLiteral("^XA^FDB^FS^XZ\r\n")}));
    db::Query q;
    q.add(QStringLiteral(
        "SELECT DATA_UTILIZACAO FROM ZENTA_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = 11"));
    q.open();
    // layoutZpl() does not write this date, so a value here comes from the print itself.
    EXPECT_FALSE(q.value(0).isNull());
}

// The calls build on one another: each corrects what the one before it stumbled over, so their
// order matters. First the layout is missing, then the template for the resolution, then a
// parameter, then a usable value for it.
TEST_P(Etiquetas, ZplChecksFailWithTheirMessagesAndNothingSentIsNoLabel) {
    TParametrosEtiquetaList lista;
    lista.Add({QStringLiteral("NUMERO_CAIXA"), QStringLiteral("1"), TipoDado::String});
    // Gives the error text, or an empty string when the call returned normally. The parameter list
    // is captured by reference, so what is added to it later counts for the calls that follow.
    const auto mensagem = [&](double id, const char* resolucao) {
        try {
            ImprimirEtiquetaZPL(lista, impressora->alvo(), QString(),
                                QString::fromLatin1(resolucao), id);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    EXPECT_EQ(mensagem(99, "1"),
              QStringLiteral("Layout Etiqueta (99) não localizado. Por favor verifique."));
    EXPECT_EQ(mensagem(10, "2"), QStringLiteral("O campo Código ZPL 300 dpi do Layout Etiqueta "
                                                "(10) está vazio. Por favor verifique."));
    EXPECT_EQ(mensagem(10, "1"),
              QStringLiteral("Parâmetro (PESO) informado no SQL do Layout de "
                             "Etiqueta (10) não previsto na Rotina de Impressão"));
    // The parameter now exists but its text is no number, so the message moves on from a missing
    // parameter to a bad value.
    lista.Add({QStringLiteral("PESO"), QStringLiteral("abc"), TipoDado::Float});
    EXPECT_EQ(mensagem(10, "1"), QStringLiteral("Atenção Problemas no parâmetro PESO com valor abc "
                                                "e tipo de dados 6"));
    // Index 1 is PESO, added after NUMERO_CAIXA. From here on the list is valid, and the failures
    // that follow come from the resolution or the template.
    lista.Get(1)->valor = 2.5;
    // A resolution without a template, or a template that merges into blanks, sends nothing:
    // a failed label, never a printed one.
    EXPECT_EQ(mensagem(10, "4"), QStringLiteral("Etiqueta não impressa: a resolução de "
                                                "impressora 4 desta estação não é 1, 2 ou 3 "
                                                "(Layout Etiqueta 10)."));
    // The template is nothing but one mark and the column holds three blanks, so the merged label
    // has only blanks in it.
    layoutZpl(12, QStringLiteral("select '   ' codigo from dual"), QStringLiteral("<<CODIGO>>"));
    EXPECT_EQ(mensagem(12, "1"), QStringLiteral("Etiqueta não impressa: o Layout Etiqueta (12) "
                                                "resultou em etiqueta vazia."));
    // An empty text means that nothing was thrown: this is the one call that prints.
    EXPECT_EQ(mensagem(10, "1"), QString());
    // The whole list is compared, so a label sent by one of the six failed calls would show up
    // here. The value 2.5 arrives with a decimal comma.
    EXPECT_EQ(etiquetasRecebidas(1), QStringList{QStringLiteral("^XA^FD1 2,5^FS^XZ\r\n")});
}

TEST_P(Etiquetas, ARunNumbersEveryLabelUnlessExempt) {
    struct Caso {
        const char* numero;
        QStringList esperados;
    };
    // The cases share one counter and must stay in this order. With no number given, the run draws
    // 1, 2 and 3; CX9 is used for the first label only and the other two draw 4 and 5; isento
    // stays on all three and draws none. Drawn numbers have eight digits followed by 007, in line
    // with the factory code 7 of the fixture's line.
    const Caso casos[] = {
        {"", {"00000001007", "00000002007", "00000003007"}},
        {"CX9", {"CX9", "00000004007", "00000005007"}},
        {"isento", {"isento", "isento", "isento"}},
    };
    int total = 0;
    for (const Caso& c : casos) {
        const auto p = roda(pedido(QString::fromLatin1(c.numero), 3));
        EXPECT_EQ(p->impressas(), 3);
        EXPECT_EQ(p->falhas(), 0);
        total += 3;
        // Keeps the three labels of this run: in the second round total is 6 and the list is cut
        // from index 3.
        const QStringList recebidas = etiquetasRecebidas(total).mid(total - 3);
        QStringList esperadas;
        for (const QString& n : c.esperados)
            esperadas.append(QStringLiteral("^XA^FD") + n + QStringLiteral(" 12,5^FS^XZ\r\n"));
        EXPECT_EQ(recebidas, esperadas) << c.numero;
    }
    EXPECT_EQ(barra.textos.last(), QStringLiteral("Etiquetas Impressas: 3 de 3"));
}

TEST_P(Etiquetas, ATerminationRequestEndsTheRunBetweenLabels) {
    std::shared_ptr<ProcessoEtiqueta> processo;
    std::mutex m;
    m.lock(); // the request is set before the first label ends
    barra.aoMudar = [&](const QString& texto) {
        if (texto.startsWith(QLatin1String("Etiquetas Impressas: 1"))) {
            // Waits here until the test has stored the run in processo. Without the mutex a fast
            // first label could reach Terminate() through a pointer that is still empty.
            std::lock_guard lock(m);
            processo->Terminate();
        }
    };
    processo =
        TGeraEtiquetaTesteira::CriarEtq(pedido(QStringLiteral("A"), 3), false, &janela, &pool);
    m.unlock();
    processo->espera();
    // The request arrives while the run reports its first label, so that label counts as printed
    // and the second and third are not begun.
    EXPECT_EQ(processo->impressas(), 1);
    EXPECT_EQ(etiquetasRecebidas(1).size(), 1);
}

TEST_P(Etiquetas, RunsThatWriteToAPortNeverOverlap) {
    std::mutex portao;
    std::mutex eventosMutex;
    QStringList eventos;
    portao.lock();
    BarraDeTeste primeira, segunda;
    // Each run has its own bar, and both write to one event list with the prefix 1: or 2:, so the
    // list shows the order across the two threads.
    primeira.aoMudar = [&](const QString& t) {
        {
            std::lock_guard lock(eventosMutex);
            eventos.append(QStringLiteral("1:") + t);
        }
        // Only the opening text has a blank before the colon, so the run is held at its start and
        // not at its closing count.
        if (t.startsWith(QLatin1String("Etiquetas :"))) {
            std::lock_guard lock(portao); // held until the second run is on a thread
        }
    };
    segunda.aoMudar = [&](const QString& t) {
        std::lock_guard lock(eventosMutex);
        eventos.append(QStringLiteral("2:") + t);
    };
    TEtiqueta a = pedido(QStringLiteral("A"));
    a.BarraStatus = &primeira;
    TEtiqueta b = pedido(QStringLiteral("B"));
    b.BarraStatus = &segunda;
    const auto p1 = TGeraEtiquetaTesteira::CriarEtq(a, false, &janela, &pool);
    // An active thread means that the run has left the queue, not that it already holds the port.
    // Either run may therefore be first, and the order is taken from the events afterwards.
    while (pool.activeThreadCount() < 1)
        QThread::yieldCurrentThread();
    const auto p2 = TGeraEtiquetaTesteira::CriarEtq(b, false, &janela, &pool);
    while (pool.activeThreadCount() < 2)
        QThread::yieldCurrentThread();
    // Both runs are on threads by now, so they had the chance to overlap when the first one goes
    // on.
    portao.unlock();
    p1->espera();
    p2->espera();
    // Whichever run took the lock first, the other one started only after it had ended.
    ASSERT_EQ(eventos.size(), 4);
    // The first two characters are the run's prefix. With four events and no overlap, events 0 and
    // 1 belong to one run and events 2 and 3 to the other.
    const QString antes = eventos[0].left(2), depois = eventos[2].left(2);
    EXPECT_NE(antes, depois);
    EXPECT_EQ(eventos, (QStringList{antes + QStringLiteral("Etiquetas : 1 de 1"),
                                    antes + QStringLiteral("Etiquetas Impressas: 1 de 1"),
                                    depois + QStringLiteral("Etiquetas : 1 de 1"),
                                    depois + QStringLiteral("Etiquetas Impressas: 1 de 1")}));
}

TEST_P(Etiquetas, AMissingLayoutEndsTheRunWithItsMessage) {
    TEtiqueta e = pedido(QStringLiteral("A"), 2);
    e.idLayoutImpressao = 404;
    const auto p = roda(e);
    EXPECT_EQ(p->impressas(), 0);
    // Two labels were asked for but one failure is counted: the run stops at the first label
    // instead of repeating the same message for the second.
    EXPECT_EQ(p->falhas(), 1);
    EXPECT_EQ(janela.mensagens,
              QStringList{QStringLiteral("Verifique a existência do Layout Informado(404)!")});
}

// The operator reads the database's reason why the layout's statement failed; the statement
// and the reason go to the log.
TEST_P(Etiquetas, ALayoutWhoseStatementFailsTellsTheOperatorWithoutTheStatement) {
    const QString comando = QStringLiteral("select numero_caixa from zenta_ven.tabela_inexistente");
    layoutZpl(12, comando, QStringLiteral("^XA^FD<<NUMERO_CAIXA>>^FS^XZ"));
    TEtiqueta e = pedido(QStringLiteral("A"));
    e.idLayoutImpressao = 12;
    // Listens from just before the run, so the inserts above leave nothing in the lines that are
    // checked.
    LogEtiquetas log;
    const auto p = roda(e);
    const QStringList linhas = log.linhas();
    EXPECT_EQ(p->impressas(), 0);
    // The reason is the database's own wording, so it differs by engine.
    const QString motivo = engine() == db::Engine::SQLite
                               ? QStringLiteral("no such table: zenta_ven.tabela_inexistente")
                               : QStringLiteral("ERROR:  relation "
                                                "\"zenta_ven.tabela_inexistente\" does not exist");
    ASSERT_EQ(janela.mensagens.size(), 1) << janela.mensagens.join('\n').toStdString();
    // Compared as a whole, so a message that also carried the statement would fail here.
    EXPECT_EQ(janela.mensagens[0], motivo);
    EXPECT_EQ(janela.fontes, QList<int>{20});
    const QStringList falhas = linhas.filter(QStringLiteral("ZPL label failed: "));
    ASSERT_EQ(falhas.size(), 1) << linhas.join('\n').toStdString();
    // The log line opens with the same reason the operator read; the statement has to appear in it
    // as well, which the next check covers.
    EXPECT_TRUE(falhas[0].startsWith(QStringLiteral("ZPL label failed: ") + motivo))
        << falhas[0].toStdString();
    EXPECT_TRUE(falhas[0].contains(comando)) << falhas[0].toStdString();
    EXPECT_TRUE(impressora->trabalhos().isEmpty());
}

TEST_P(Etiquetas, ARefusingPrinterLeavesTheLabelUnprintedWithTheMessage) {
    const PortaFechada desligada;
    ASSERT_NE(desligada.porta(), 0);
    const QString alvo = QStringLiteral("socket://127.0.0.1:%1").arg(desligada.porta());
    TEtiqueta e = pedido(QStringLiteral("A"));
    // Replaces the simulator's address that pedido() filled in.
    e.portaImpressora = alvo;
    const auto p = roda(e);
    EXPECT_EQ(p->falhas(), 1);
    EXPECT_EQ(janela.mensagens, QStringList{QStringLiteral("Problemas ao abrir a porta ") + alvo +
                                            QStringLiteral(" da impressora !")});
    EXPECT_EQ(janela.fontes, QList<int>{20});
}

// A full product shelf set takes its lowest free slot per shelf number from its own shelves:
// a loose shelf of the same number with a lower free slot must not leave the box unplaced.
TEST_P(Etiquetas, AFullShelfSetPlacesTheBoxInItsOwnLowestFreeSlot) {
    // Both shelves have number 1, but only shelf 1 belongs to product 1; shelf 2 has no product.
    executa(QStringLiteral("INSERT INTO ZENTA_PCP.PRATELEIRA (ID_PRATELEIRA, NUMERO_PRATELEIRA, "
                           "SEQUENCIAL_PRODUTO, CORREDOR) VALUES (1, 1, 1, 1), (2, 1, NULL, 1)"));
    // On shelf 1 the slots in order 1 and 3 are taken by entries 777 and 778, which leaves order 2
    // free. Shelf 2 has order 1 free. A minimum taken over both shelves would give 1, which is
    // occupied on the product's own shelf, and the box would find no place.
    executa(QStringLiteral("INSERT INTO ZENTA_PCP.ITEM_PRATELEIRA (ID_ITEM_PRATELEIRA, "
                           "ID_PRATELEIRA, ORDEM, ID_LOTE_ENTRADA) VALUES (1, 1, 1, 777), "
                           "(2, 1, 2, NULL), (3, 1, 3, 778), (4, 2, 1, NULL)"));
    TEtiqueta e = pedido(QStringLiteral("P1"));
    // The run has to create a stock entry for the box, since it is that entry's id that the slot
    // stores.
    e.geraLoteEntrada = true;
    e.atualizaPrateleira = true;
    e.tipoPrateleira = QStringLiteral("P");
    e.sequencialProduto = 1;
    EXPECT_EQ(roda(e)->falhas(), 0) << janela.mensagens.join('|').toStdString();
    db::Query q;
    // Goes from the slot to the box through the stored entry id, so no row at all means that the
    // box was not placed.
    q.add(QStringLiteral("SELECT I.ID_ITEM_PRATELEIRA FROM ZENTA_PCP.ITEM_PRATELEIRA I JOIN "
                         "ZENTA_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = I.ID_LOTE_ENTRADA "
                         "WHERE L.NUMERO_CAIXA = 'P1'"));
    q.open();
    ASSERT_FALSE(q.eof()) << "the box got no shelf";
    EXPECT_EQ(q.value(0).toInt(), 2);
}

// Adds layout 20, which is put together from records and fields instead of a ZPL template. The
// base data stays, so requests are built the same way and only the layout id changes.
class LayoutTexto : public Etiquetas {
protected:
    void SetUp() override {
        Etiquetas::SetUp();
        if (IsSkipped())
            return;
        // The doubled quotes become single ones in the stored statement. It yields two rows, the
        // requested box with 1234.5 and box X2 with 7, so both a parameter and a fixed value pass
        // through the layout.
        executa(QStringLiteral(
            "INSERT INTO ZENTA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, ATIVO, NOVO_LAYOUT) "
            "VALUES (20, 'Texto', 'select :numero_caixa numero_caixa, 1234.5 peso from dual union "
            "all select ''X2'' numero_caixa, 7 peso from dual', 1, 0)"));
        executa(QStringLiteral("INSERT INTO ZENTA_VEN.LAYOUT_EXP_REGISTRO (ID_LAYOUT_EXP_REGISTRO, "
                               "ID_LAYOUT_EXP, ORDEM, FIXO) VALUES (1, 20, 1, 1), (2, 20, 2, 0)"));
        // Type C prints its content as it stands and type V the column it names, filled up to the
        // size unless the last flag is set. CX: becomes five characters and A1 six, while OK stays
        // at two of its three. The weight 1234.5 comes out as 1.234,50 without filling up its
        // nine.
        executa(QStringLiteral(
            "INSERT INTO ZENTA_VEN.LAYOUT_EXP_CAMPO (ID_LAYOUT_EXP_CAMPO, ID_LAYOUT_EXP_REGISTRO, "
            "ORDEM, TIPO, FORMATO, TAMANHO, CONTEUDO, ELIMINA_ESPACO_VAZIO) VALUES "
            "(1, 1, 1, 'C', NULL, 5, 'CX:', 0), (2, 1, 2, 'V', NULL, 6, 'NUMERO_CAIXA', 0), "
            "(3, 1, 3, 'C', NULL, 3, 'OK', 1), (4, 2, 1, 'V', '9G990D00', 9, 'PESO', 1), "
            "(5, 2, 2, 'C', NULL, 3, ' kg', 0)"));
    }
};

TEST_P(LayoutTexto, LinesAreBuiltFromTheRecordsAndTheFileArrivesJoined) {
    TEtiqueta e = pedido(QStringLiteral("A1"));
    e.idLayoutImpressao = 20;
    const auto p = roda(e);
    // The four lines make up a single label, so the run counts one and not one per row.
    EXPECT_EQ(p->impressas(), 1) << janela.mensagens.join('|').toStdString();
    // Two records per row, two rows: four lines, joined on the way to the port.
    EXPECT_EQ(etiquetasRecebidas(1),
              QStringList{QStringLiteral("CX:  A1    OK1.234,50 kgCX:  X2    OK7,00 kg\r\n")});
    // The label passes through a file in this directory whose name starts with the box number;
    // none may remain after the run.
    EXPECT_TRUE(QDir(QDir::tempPath() + QStringLiteral("/ZENTA"))
                    .entryList({QStringLiteral("etiqueta_A1*")}, QDir::Files)
                    .isEmpty());
}

TEST_P(LayoutTexto, NoDataPrintsNothingAndListsTheParameters) {
    // The statement still takes its parameter but returns no row, so the run fails for lack of
    // data and not because of the layout.
    executa(QStringLiteral("UPDATE ZENTA_VEN.LAYOUT_EXP SET SQL = 'select :numero_caixa "
                           "numero_caixa from dual where 1 = 0' WHERE ID_LAYOUT_EXP = 20"));
    TEtiqueta e = pedido(QStringLiteral("A1"));
    e.idLayoutImpressao = 20;
    const auto p = roda(e);
    EXPECT_EQ(p->falhas(), 1);
    ASSERT_EQ(janela.mensagens.size(), 1);
    // The message gives the name and value of each parameter, so the operator can see what the
    // search was made with.
    EXPECT_EQ(janela.mensagens[0],
              QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (20) ! "
                             "Parametros: numero_caixa = A1\rTotal parametros: 1"));
    EXPECT_TRUE(impressora->trabalhos().isEmpty());
}

// The host's stock-ledger procedure on PostgreSQL, as the SQLite stand-in keeps it: the box
// and the date of the entry.
// A reprocessed box cancels the box it replaces and takes its stock out of the lot's ledger;
// a label that is then not printed undoes both.
TEST_P(LayoutTexto, AReprocessedBoxCancelsTheOneItReplacesUntilItsLabelFails) {
    executa(QStringLiteral("INSERT INTO ZENTA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, "
                           "CODIGO_ALMOXARIFADO) VALUES (1, 'Caixa', 55)"));
    executa(QStringLiteral("INSERT INTO ZENTA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, "
                           "DESCRICAO, CODIGO_MATERIAL) VALUES (1, 100101, 'Picanha', 1)"));
    executa(
        QStringLiteral("INSERT INTO ZENTA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, "
                       "SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, DATA_PRODUCAO, TIPO_MOVIMENTO, "
                       "ESPECIE_MOVIMENTO) VALUES (900, 1, 'ANTIGA', 12.5, SYSDATE, 1, 'PRD')"));
    // Sums up the state in one line: how many boxes exist, the reprocessed and cancelled flags of
    // box 900, and how many ledger entries it got today.
    const auto estado = [] {
        db::Query q;
        q.add(QStringLiteral(
            "SELECT (SELECT count(*) FROM ZENTA_PCP.LOTE_ENTRADA) CAIXAS, "
            "(SELECT REPROCESSAMENTO || '/' || CANCELADO FROM ZENTA_PCP.LOTE_ENTRADA WHERE "
            "ID_LOTE_ENTRADA = 900) ANTIGA, (SELECT count(*) FROM ZENTA_PCP.CONTA_CORRENTE_LOTE "
            "WHERE ID_LOTE_ENTRADA = 900 AND DATA_CRIACAO >= TRUNC(SYSDATE)) RAZAO FROM DUAL"));
        q.open();
        return QStringLiteral("%1 caixas, antiga %2, razão %3")
            .arg(q.value(0).toInt())
            .arg(q.value(1).toString())
            .arg(q.value(2).toInt());
    };
    TEtiqueta e = pedido(QStringLiteral("NOVA"));
    e.idLayoutImpressao = 20;
    e.geraLoteEntrada = true;
    e.reprocessamento = 1;
    e.idLoteAnteriorRep = 900;
    e.sequencialProduto = 1;
    EXPECT_EQ(roda(e)->impressas(), 1) << janela.mensagens.join('|').toStdString();
    // The two boxes are ANTIGA and NOVA. Box 900 carries both flags and has the one ledger entry
    // that took its stock out.
    EXPECT_EQ(estado(), QStringLiteral("2 caixas, antiga 1/1, razão 1"));

    // Another attempt whose label finds no data: its box and its ledger entry go, and the
    // replaced box is no longer cancelled.
    executa(QStringLiteral("UPDATE ZENTA_VEN.LAYOUT_EXP SET SQL = 'select :numero_caixa "
                           "numero_caixa from dual where 1 = 0' WHERE ID_LAYOUT_EXP = 20"));
    EXPECT_EQ(roda(e)->falhas(), 1);
    // Still two boxes, because NOVA from the first attempt stays and only the second attempt's box
    // is gone. In the same way the remaining ledger entry is the first attempt's.
    EXPECT_EQ(estado(), QStringLiteral("2 caixas, antiga 0/0, razão 1"));

    // An attempt whose registration fails replaced nothing: the ledger entry of the box that
    // did replace it stays.
    for (int i = 0; i < 3; ++i) // the next stock-entry ids are taken
        executa(QStringLiteral("INSERT INTO ZENTA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, "
                               "NUMERO_CAIXA) SELECT max(ID_LOTE_ENTRADA) + 1, 'OCUPA' FROM "
                               "ZENTA_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA < 900"));
    // The attempt before left its own message, and the check below looks at the first one in the
    // list.
    janela.mensagens.clear();
    // If NOVA has id n, the loop has filled n+1 to n+3, so the id drawn for the new box is already
    // in use and registering it fails before a label is made.
    EXPECT_EQ(roda(e)->falhas(), 1);
    ASSERT_FALSE(janela.mensagens.isEmpty());
    EXPECT_TRUE(janela.mensagens[0].startsWith(QStringLiteral("Problemas ao gerar Etiqueta")));
    // Two boxes plus the three that occupy ids make five, so the failed attempt added none.
    // Undoing it must not touch the ledger entry, which belongs to the first attempt.
    EXPECT_EQ(estado(), QStringLiteral("5 caixas, antiga 0/0, razão 1"));
}

// A parameterized test does not run until its suite is instantiated. LayoutTexto needs a line of
// its own although it derives from Etiquetas, and it runs only the tests written for it.
ZENTA_ON_BOTH_ENGINES(Etiquetas);
ZENTA_ON_BOTH_ENGINES(LayoutTexto);

} // namespace
