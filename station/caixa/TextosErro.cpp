/*
 * Translates between error codes and the texts stored and shown for them, in both directions.
 * textoErro looks a code up in a fixed table; codigoDoErro recovers the number from a message by
 * position, so it depends on the "ERROR_" prefix and four digits that open each table text.
 */
#include "TextosErro.h"

#include <QHash>

namespace zenta {

QString textoErro(Erro codigo) {
    // Built once, on the first call. Each key has to equal the number inside its text, otherwise a
    // code sent through textoErro and codigoDoErro would come back as a different one. Small codes
    // need their leading zeros, because four characters are read back.
    static const QHash<int, QString> textos{
        {1, QStringLiteral("ERROR_0001: Não leitura de pré-etiqueta na balança")},
        {2, QStringLiteral("ERROR_0002: Não leitura de peso na balança")},
        {3, QStringLiteral("ERROR_0003: Peso fora do range ou diferente com o primário")},
        {4, QStringLiteral("ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)")},
        {5, QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)")},
        {6, QStringLiteral("ERROR_0006: Código sem ordem de produção")},
        {7, QStringLiteral("ERROR_0007: Peso médio não coincide com pesagem")},
        {8, QStringLiteral("ERROR_0008: Peso abaixo do permitido")},
        {9, QStringLiteral("ERROR_0009: Peso acima do permitido")},
        {10, QStringLiteral("ERROR_0010: Não leitura de quantidade de peças")},
        {11, QStringLiteral("ERROR_0011: Quantidade de peças abaixo do permitido")},
        {12, QStringLiteral("ERROR_0012: Quantidade de peças acima do permitido")},
        {13, QStringLiteral("ERROR_0013: Quantidade de OP acima do permitido")},
        {14, QStringLiteral("ERROR_0014: Linha de produção não está ativa ou não pertence a "
                            "linha automática")},
        {15, QStringLiteral("ERROR_0015: Utilização de peso padrão fora do limite mínimo e "
                            "máximo permitidos")},
        {16, QStringLiteral("ERROR_0016: Item já concluído!")},
        {17, QStringLiteral("ERROR_0017: Quantidade de peça informada ultrapassou a quantidade "
                            "restante possível em relação a matéria prima que entrou na "
                            "produção!")},
        {18, QStringLiteral("ERROR_0018: Coleta de amostra não realizada!")},
        {19, QStringLiteral("ERROR_0019: Layout de etiqueta com diferença no tamanho de "
                            "caracteres permitidos.")},
        {20, QStringLiteral("ERROR_0020: Caixa selecionada para amostra.")},
        {21, QStringLiteral("ERROR_0021: Esta O.P já atingiu a quantidade de peso programada "
                            "para este produto!")},
        {22, QStringLiteral("ERROR_0022: Falta pesar o restante da O.P")},
        {23, QStringLiteral("ERROR_0023: Não leitura de pré-etiqueta na Aplipack")},
        {24, QStringLiteral("ERROR_0024: Timeout do leitor (ERRO1) Torfresma")},
        {25, QStringLiteral("ERROR_0025: Falha na leitura (ERRO2) Torfresma")},
        {26, QStringLiteral("ERROR_0026: Falha comunicaçõa balança (ERRO3) Torfresma")},
        {27, QStringLiteral("ERROR_0027: Falha balança (ERRO4) Torfresma")},
        {9992, QStringLiteral("ERROR_9992: Erro na impressão da etiqueta testeira")},
        {9993, QStringLiteral("ERROR_9993: Erro ao montar estrutura de leitura: Quantidade de "
                              "tag's divergente")},
        {9994, QStringLiteral("ERROR_9994: Erro ao buscar nomes da tag's na tabela de "
                              "parâmetros")},
        {9995, QStringLiteral("ERROR_9995: Tag referente ao servidor divergente ou não "
                              "parametrizada")},
        {9996, QStringLiteral("ERROR_9996: Tag referente ao identificador de leitura divergente "
                              "ou não parametrizada")},
        {9997, QStringLiteral("ERROR_9997: Tag referente aos dados da balança divergente ou não "
                              "parametrizada")},
        {9998, QStringLiteral("ERROR_9998: Tag referente a confirmação de leitura divergente ou "
                              "não parametrizada")},
        {9999, QStringLiteral("ERROR_9999: Erro geral")},
    };
    // A code without an entry gives an empty text, not an error.
    return textos.value(static_cast<int>(codigo));
}

int codigoDoErro(const QString& mensagem) {
    // Trimming comes first because the digits are found by position: leading blanks would shift
    // them.
    const QString texto = mensagem.trimmed();
    // "ERROR" may stand anywhere for this test, but the number is still read from a fixed place.
    // "Falha ERROR_0005" passes here, yields "ERRO" as its four characters and ends as 0.
    if (!texto.contains(QLatin1String("ERROR")))
        return 0;
    // Characters 7 to 10 read as an integer the way the original read them: blanks before it
    // and a sign are allowed, anything else that is not a digit makes it no number.
    QStringView numero = QStringView(texto).mid(6, 4);
    // "ERROR_0005: ..." leaves "0005" and gives 5. A text too short to reach the seventh character
    // leaves nothing and gives 0.
    while (!numero.isEmpty() && numero.front() == QLatin1Char(' '))
        numero = numero.mid(1);
    // The last character is checked separately because toInt tolerates trailing blanks: "ERROR_12
    // x" would otherwise pass as 12.
    if (numero.isEmpty() || !numero.back().isDigit())
        return 0;
    bool ok = false;
    const int codigo = numero.toInt(&ok);
    // Catches what the last-digit check lets through, such as "1A23". Since 0 means "no code", it
    // cannot serve as an error code of its own.
    return ok ? codigo : 0;
}

} // namespace zenta
