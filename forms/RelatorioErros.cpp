/*
 * Holds the printable table of error codes and turns it into a banded report. Q_ListError builds
 * the rows in code, with sample scale texts made by the label helpers where a row has them.
 * ppRListError then maps rows to cells, adding a DataMatrix symbol for the code, and returns the
 * finished description without printing it. The two are separate steps: the caller passes the rows
 * from one to the other.
 */
#include "RelatorioErros.h"

#include "report/DataMatrix.h"

#include <QCoreApplication>

namespace zenta {

namespace {

// The scale texts as the technicians see them: code (9), serial (10), temperature (1),
// line type (1), pieces (2), then the weight in grams.
const QString kCaixa = QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP");

// For example, a weight of "12345g" gives "CB1_Balanza = ", the box text, then " Peso = 12345g".
// The spaces are part of the sample.
QString label1(const QString& caixa, const QString& peso) {
    return QStringLiteral("CB1_Balanza = ") + caixa + QStringLiteral(" Peso = ") + peso;
}

// The same reading in its short form: box text, "%" and weight, with no names or spaces.
QString label2(const QString& caixa, const QString& peso) {
    return caixa + QLatin1Char('%') + peso;
}

// These are free functions with no QObject to supply tr(), so the translation context is named by
// hand. It has to match the context in the translation files, or the source text is shown.
QString tr(const char* texto) {
    return QCoreApplication::translate("RelatorioErros", texto);
}

} // namespace

// The list is built anew at each call and keeps the order written here, which is also the order of
// the report's rows. Descriptions do not go through tr(), so they stay in Portuguese whatever
// language the titles are shown in.
QList<LinhaListError> Q_ListError() {
    const QString peso = QStringLiteral("12345g");
    // Takes the place of the box text in the row for a label that was not read.
    const QString zeros(22, QLatin1Char('0'));
    // For rows whose samples show a complete reading: both labels use the same box text and
    // weight, and just the code and description differ.
    auto escala = [&](const char* codigo, const char* descricao) {
        return LinhaListError{QString::fromLatin1(codigo), QString::fromUtf8(descricao),
                              label1(kCaixa, peso), label2(kCaixa, peso)};
    };
    // Leaves both samples empty. Descriptions are decoded as UTF-8 because they hold accented
    // letters; the codes are plain ASCII, for which Latin-1 is enough.
    auto simples = [](const char* codigo, const char* descricao) {
        return LinhaListError{QString::fromLatin1(codigo), QString::fromUtf8(descricao), {}, {}};
    };
    QList<LinhaListError> linhas;
    // Four rows are spelled out because their samples show the fault itself: ERROR_0001 has a box
    // text of zeros, ERROR_0002 a weight of "00000g", ERROR_0006 a second sample without "%" and
    // weight, and ERROR_0010 "00" in the last two places. A new row with an ordinary sample can
    // use escala, and one without samples simples.
    linhas << LinhaListError{QStringLiteral("ERROR_0001"),
                             QStringLiteral("ERROR_0001: Não leitura de pré-etiqueta na balança"),
                             label1(zeros, peso), label2(zeros, peso)}
           << LinhaListError{QStringLiteral("ERROR_0002"),
                             QStringLiteral("ERROR_0002: Não leitura de peso na balança"),
                             label1(kCaixa, QStringLiteral("00000g")),
                             label2(kCaixa, QStringLiteral("00000g"))}
           << escala("ERROR_0003", "ERROR_0003: Peso fora do range ou diferente com o primário")
           << escala("ERROR_0004",
                     "ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)")
           << escala("ERROR_0005",
                     "ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)")
           << LinhaListError{QStringLiteral("ERROR_0006"),
                             QStringLiteral("ERROR_0006: Código sem ordem de produção"),
                             label1(kCaixa, peso), kCaixa}
           << escala("ERROR_0007", "ERROR_0007: Peso médio não coincide com pesagem")
           << escala("ERROR_0008", "ERROR_0008: Peso abaixo do permitido")
           << escala("ERROR_0009", "ERROR_0009: Peso acima do permitido")
           << LinhaListError{QStringLiteral("ERROR_0010"),
                             QStringLiteral("ERROR_0010: Não leitura de quantidade de peças"),
                             label1(kCaixa, peso),
                             label2(QStringLiteral("CCCCCCCCCSSSSSSSSSST00"), peso)}
           << simples("ERROR_0011", "ERROR_0011: Quantidade de peças abaixo do permitido")
           << simples("ERROR_0012", "ERROR_0012: Quantidade de peças acima do permitido")
           << simples("ERROR_0013", "ERROR_0013: Quantidade de OP acima do permitido")
           << simples("ERROR_0014", "ERROR_0014: Linha de produção não está ativa ou não "
                                    "pertence a linha automática")
           << simples("ERROR_0015", "ERROR_0015: Utilização de peso padrão fora do limite "
                                    "mínimo e máximo permitidos")
           << simples("ERROR_0016", "ERROR_0016: Item já concluído!")
           << simples("ERROR_0017",
                      "ERROR_0017: Quantidade de peça informada ultrapassou a quantidade "
                      "restante possível em relação a matéria prima que entrou na produção!")
           << simples("ERROR_0018", "ERROR_0018: Coleta de amostra não realizada!")
           << simples("ERROR_0019", "ERROR_0019: Layout de etiqueta com diferença no tamanho "
                                    "de caracteres permitidos.")
           << simples("ERROR_0020", "Caixa selecionada para Coleta de Amostra.")
           << simples("ERROR_0021",
                      "O.P já atingiu a quantidade de peso programada para este produto.")
           << simples("ERROR_0022", "Falta pesar o restante da O.P")
           << simples("ERROR_9992", "ERROR_9992: Erro na impressão da etiqueta testeira")
           << simples("ERROR_9993", "ERROR_9993: Erro ao montar estrutura de leitura: "
                                    "Quantidade de tag's divergente")
           << simples("ERROR_9994",
                      "ERROR_9994: Erro ao buscar nomes da tag's na tabela de parâmetros")
           << simples("ERROR_9995",
                      "ERROR_9995: Tag referente ao servidor divergente ou não parametrizada")
           << simples("ERROR_9996", "ERROR_9996: Tag referente ao identificador de leitura "
                                    "divergente ou não parametrizada")
           << simples("ERROR_9997", "ERROR_9997: Tag referente aos dados da balança divergente "
                                    "ou não parametrizada")
           << simples("ERROR_9998", "ERROR_9998: Tag referente a confirmação de leitura "
                                    "divergente ou não parametrizada")
           << simples("ERROR_9999", "ERROR_9999: Erro geral");
    return linhas;
}

report::RelatorioBandas ppRListError(const QList<LinhaListError>& linhas, const QImage& logo,
                                     const QDateTime& emissao) {
    report::RelatorioBandas r;
    r.tamanho = QPageSize(QPageSize::Letter);
    // 6.35 mm is a quarter of an inch on each side.
    r.margensMm = QMarginsF(6.35, 6.35, 6.35, 6.35);
    r.logo = logo;
    r.titulo = tr("Tabela de Erros do PLC / ERP");
    // The cells of a row are matched to these columns by position, so a column added or moved here
    // needs the same change in the append below. The third has no heading because it carries the
    // samples.
    r.colunas = {{tr("Código DataMatrix"), 38, Qt::AlignHCenter},
                 {tr("Descrição do Erro"), 72, Qt::AlignLeft},
                 {QString(), 0, Qt::AlignLeft}};
    for (const LinhaListError& l : linhas) {
        report::Celula codigo;
        // The symbol encodes the bare code, such as "ERROR_0001", and the same code is given as
        // text, so it can be scanned or read.
        codigo.simbolo = report::simboloDataMatrix(l.CODIGO.toLatin1());
        codigo.ladoSimboloMm = 12;
        codigo.textos = {l.CODIGO};
        report::Celula descricao;
        descricao.textos = {l.DESCRICAO};
        report::Celula amostras;
        // Both samples are passed even when empty, so rows built by simples have the same shape as
        // the others.
        amostras.textos = {l.LABEL1, l.LABEL2};
        r.linhas.append({codigo, descricao, amostras});
    }
    // The issue time comes from the caller rather than from the clock here, so a report can be
    // built again with the same time.
    r.rodapeDoSistema(emissao);
    return r;
}

} // namespace zenta
