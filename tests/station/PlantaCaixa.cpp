/*
 * Prepares the database, station and reading thread for tests that run boxes through the
 * processing steps. CaixaTest fills the plant's tables and swaps the last default step for
 * aceitaCaixa; processa() then runs the steps by direct call and returns the error text.
 * CaixaRegistradaTest builds on it, puts the full step list back, adds a simulated printer and a
 * label layout, and sends boxes through the conveyor simulator instead. The step list is reached
 * through a static function and shared between tests, so both set-ups assign it afresh.
 */
#include "PlantaCaixa.h"

#include "CaixaAceita.h"
#include "db/Query.h"
#include "plugin/RotinasBanco.h"

#include <QTemporaryFile>

namespace zenta::test {

void CaixaTest::SetUp() {
    EstacaoTest::SetUp();
    // A skip in the base set-up only returns from that function, so it has to be checked again
    // here before the database is touched.
    if (IsSkipped())
        return;
    // The resolution steps only: registration and its label have tests of their own.
    TThreadLeitura::passosDaCaixa() = TThreadLeitura::passosPadrao();
    // This relies on registration being the last default step; a step added after it would be the
    // one removed.
    TThreadLeitura::passosDaCaixa().removeLast();
    TThreadLeitura::passosDaCaixa().append(aceitaCaixa);
    passaViradaDoDia(); // the order of the day is programmed for today
    criaPlanta();
    const char* const linhas[] = {
        "UPDATE ZENTA_FIS.EMPRESA SET SIF = 1234",
        "UPDATE ZENTA_PCP.LINHA_PRODUCAO SET TIPO_PROCESSO = 'D'",
        "INSERT INTO ZENTA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, "
        "ATIVA, UTILIZA_ESTEIRA_AUTOMATIZADA, TIPO_PROCESSO) VALUES (30, 1, 'Parada', 0, 1, 'D')",
        "INSERT INTO ZENTA_PCP.PARAMETROS (CODIGO_EMPRESA, PRODUCAO, TARA_CARRETILHA, "
        "TARA_GANCHEIRA) VALUES (1, 7, 0.2, 0.05)",
        "INSERT INTO ZENTA_VEN.LINHA (SEQUENCIAL_LINHA, DESCRICAO, ORIGEM) VALUES (1, 'Cortes', "
        "'P')",
        "INSERT INTO ZENTA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_ALMOXARIFADO) "
        "VALUES (1, 'Caixa', 55)",
        "INSERT INTO ZENTA_VEN.EMBALAGEM (ID_EMBALAGEM, DESCRICAO, PESO) VALUES (1, 'Caixa', 0.34)",
        "INSERT INTO ZENTA_VEN.EMBALAGEM (ID_EMBALAGEM, DESCRICAO, PESO, "
        "UTILIZA_EMBALAGEM_PLASTICA, PESO_EMBALAGEM_PLASTICA) VALUES (2, 'Saco', 0.5, 1, 0.05)",
        "INSERT INTO ZENTA_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, DESCRICAO, "
        "ID_LINHA_PRODUCAO, DATA_PROGRAMACAO, SITUACAO, PRIORIDADE, OPERACAO) "
        "VALUES (500, 1, 'Cortes do dia', 10, TRUNC(SYSDATE), 'A', 1, 'P')",
    };
    for (const char* l : linhas)
        executa(QString::fromUtf8(l));
    // Extra columns and their values for one product, spliced into the insert below. Both strings
    // start with a comma and must list the same number of entries; empty ones leave the insert as
    // it is.
    struct Produto {
        int seq;
        const char* colunas;
        const char* valores;
    };
    const Produto produtos[] = {
        {1, "", ""},
        {2,
         ", PERMITE_PESO_PADRAO, TIPO_PESO_PADRAO, PESO_LIQUIDO, VARIACAO_PESO_PADRAO_MINIMO, "
         "VARIACAO_PESO_PADRAO_MAXIMO",
         ", 1, 'V', 10, 0.5, 0.5"},
        {3, "", ""},
        {4, ", TIPO_CLASSIFICACAO, UTILIZA_GANCHEIRA, TARA_GANCHEIRA", ", 'CCO', 1, 0.1"},
        {5, "", ""},
    };
    for (const Produto& p : produtos) {
        // Product 3 alone gets packaging 2, the one with a plastic bag; the others use packaging
        // 1. Codes follow the sequence, so product 3 is 100103.
        executa(QStringLiteral("INSERT INTO ZENTA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, "
                               "DESCRICAO, SEQUENCIAL_LINHA, CODIGO_MATERIAL, ID_EMBALAGEM, "
                               "PESO_BRUTO, DIAS_VALIDADE%1) VALUES (:s, :c, 'Produto', 1, 1, :e, "
                               "10, 30%2)")
                    .arg(QLatin1String(p.colunas), QLatin1String(p.valores)),
                {{QStringLiteral("s"), p.seq},
                 {QStringLiteral("c"), 100100 + p.seq},
                 {QStringLiteral("e"), p.seq == 3 ? 2 : 1}});
        // Product 5 exists but has no item on the order.
        if (p.seq == 5)
            continue;
        // Item ids run from kItem for product 1 to kItem + 3 for product 4. Product 3 alone
        // carries tares of its own, 0.3 and 0.5; for the others an invalid QVariant is bound in
        // their place.
        executa(QStringLiteral(
                    "INSERT INTO ZENTA_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, ID_TABELA_PCP, "
                    "SEQUENCIAL_PRODUTO, SITUACAO, QUANTIDADE_PRODUZIR, QTD_MINIMA_PECAS, "
                    "QTD_MAXIMA_PECAS, "
                    "TARA_EMBALAGEM, TARA_ORDEM_PRODUCAO) VALUES (:i, 500, :s, 'A', 1000, 0, 10, "
                    ":te, :to)"),
                {{QStringLiteral("i"), kItem - 1 + p.seq},
                 {QStringLiteral("s"), p.seq},
                 {QStringLiteral("te"), p.seq == 3 ? QVariant(0.3) : QVariant()},
                 {QStringLiteral("to"), p.seq == 3 ? QVariant(0.5) : QVariant()}});
    }
    executa(QStringLiteral(
        "UPDATE ZENTA_PCP.PRE_ETIQUETA SET ID_LINHA_PRODUCAO = 10, "
        "SEQUENCIAL_PRODUTO = 1, DATA_CRIACAO = SYSDATE WHERE ID_PRE_ETIQUETA = 4711"));
    for (int i = 4712; i <= 4720; ++i)
        executa(QStringLiteral("INSERT INTO ZENTA_PCP.PRE_ETIQUETA (ID_PRE_ETIQUETA, "
                               "ID_LINHA_PRODUCAO, SEQUENCIAL_PRODUTO, DATA_CRIACAO) "
                               "VALUES (:id, 10, 1, SYSDATE)"),
                {{QStringLiteral("id"), i}});
    // A pre-label of the inactive line, with neither product nor creation date.
    executa(QStringLiteral("INSERT INTO ZENTA_PCP.PRE_ETIQUETA (ID_PRE_ETIQUETA, "
                           "ID_LINHA_PRODUCAO) VALUES (4730, 30)"));
}

void CaixaTest::TearDown() {
    // The thread was built on a raw pointer to the station, so it goes before the base class tears
    // down.
    m_thread.reset();
    EstacaoTest::TearDown();
}

// Built on first use and kept until TearDown, so the station is shown, named and put on its line
// once per test. The line is picked before the thread is created; if no id matches, the index
// stays as it was.
TThreadLeitura& CaixaTest::thread() {
    if (!m_thread) {
        estacao->FormShow();
        estacao->setNomeEstacao(QStringLiteral("ESTACAO01"));
        for (int i = 0; i < estacao->linhas().size(); ++i)
            if (estacao->linhas()[i].value(QStringLiteral("ID_LINHA_PRODUCAO")).toInt() ==
                kLinhaTorfresma)
                estacao->setIndiceLinha(i);
        m_thread = std::make_unique<TThreadLeitura>(estacao.get());
    }
    return *m_thread;
}

QString CaixaTest::processa(const QString& caixa) {
    TThreadLeitura& t = thread();
    // Clearing comes first, because the same thread object serves successive boxes; the new box
    // text is set only afterwards.
    t.LimparVariaveis();
    t.FRetorno = caixa;
    t.executaPassosDaCaixa();
    return t.vERRO;
}

// Returns the first column of the first row, or an invalid QVariant when the query finds no row.
// Parameter names are given without the colon.
QVariant CaixaTest::valor(const QString& sql, const QVariantMap& parametros) {
    db::Query q;
    q.add(sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    return q.eof() ? QVariant() : q.value(0);
}

void CaixaRegistradaTest::SetUp() {
    // Set before the base set-up and released last in TearDown, so the client name covers the
    // station's whole life. The printer row below uses the same ESTACAO01.
    m_cliente = std::make_unique<Ambiente>("ClientName", QStringLiteral("ESTACAO01"));
    CaixaTest::SetUp();
    if (IsSkipped())
        return;
    // Must follow CaixaTest::SetUp(), which has just replaced the registration step.
    TThreadLeitura::passosDaCaixa() = TThreadLeitura::passosPadrao();
    // Created before the insert, which stores its target as the printer port.
    impressora = std::make_unique<ImpressoraSimulada>(QStringLiteral(ZENTA_SIM_DIR));
    executa(QStringLiteral("INSERT INTO ZENTA_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, "
                           "CODIGO_EMPRESA, ESTACAO, PORTA_IMPRESSORA_1) VALUES (1, 1, "
                           "'ESTACAO01', :p)"),
            {{QStringLiteral("p"), impressora->alvo()}});
    executa(QStringLiteral("INSERT INTO ZENTA_MAT.TIPO_MOVIMENTACAO "
                           "(CODIGO_TIPO_MOVIMENTACAO, CODIGO_ESPECIE) VALUES (7, 'PRD')"));
    executa(QStringLiteral("INSERT INTO ZENTA_PCP.PARAMETRO_NUMERO_ETIQUETA (CODIGO_EMPRESA, "
                           "IMPRIME_EMPRESA) VALUES (1, 0)"));
    // The query hands back the two bound values under the names that the label text uses as
    // placeholders.
    executa(QStringLiteral("INSERT INTO ZENTA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, "
                           "ATIVO, NOVO_LAYOUT, LAYOUT_ETIQUETA) VALUES (30, 'Caixa', "
                           "'select :numero_caixa numero_caixa, :peso peso from dual', 1, 1, "
                           "'^XA^FD<<NUMERO_CAIXA>>|<<PESO>>^FS^XZ')"));
    executa(QStringLiteral("UPDATE ZENTA_MAT.MATERIAL SET ID_LAYOUT_EXP = 30"));
}

void CaixaRegistradaTest::TearDown() {
    // The base goes first, so the printer outlives the station. After a skipped set-up the printer
    // pointer is empty and reset() does nothing.
    CaixaTest::TearDown();
    impressora.reset();
    m_cliente.reset();
}

QStringList CaixaRegistradaTest::envia(const QStringList& caixas) {
    // Started only if not yet running, so a test can send several batches to the same line.
    if (!estacao->rodando())
        iniciaNaLinha(QStringLiteral("Linha Torfresma"));
    const QString porta = QString::number(portaDaEsteira());
    QTemporaryFile arquivo;
    arquivo.open();
    arquivo.write(caixas.join(QLatin1Char('\n')).toLatin1() + '\n');
    // The simulator is another process and reads the file by name, so buffered text must be
    // written out first. The file is deleted when the object goes out of scope, after the wait
    // below.
    arquivo.flush();
    auto sim =
        simulador(QStringLiteral("zenta-sim-torfresma"),
                  {QStringLiteral("--port"), porta, QStringLiteral("--file"), arquivo.fileName()});
    // Output is read once the simulator has ended. A timeout after 60 s fails the test but still
    // returns the replies printed so far.
    EXPECT_TRUE(espera([&] { return sim->state() == QProcess::NotRunning; }, 60000));
    QStringList r;
    // Replies are the lines marked "< "; the two-character mark is cut off, so "< abc" gives
    // "abc", and other output is dropped.
    for (const QString& l : QString::fromUtf8(sim->readAllStandardOutput()).split('\n'))
        if (l.startsWith(QLatin1String("< ")))
            r.append(l.mid(2));
    return r;
}

} // namespace zenta::test
