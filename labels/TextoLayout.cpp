/*
 * Builds the SQL expression for each field of a text layout and turns the resulting row back into
 * text. The link between the two halves is the column alias: expressaoColunaLayout writes the
 * record and field order into it, and the row functions read the record key or the UNICODE mark
 * out of it again. A change to the alias form must be made on both sides.
 */
#include "TextoLayout.h"

#include "plugin/RotinasBanco.h"

namespace zenta::labels {

namespace {

// Makes an Oracle string literal by doubling inner quotes: D'Oeste becomes 'D''Oeste'. Without
// this a quote in the text would end the literal early.
QString citado(const QString& s) {
    QString t = s;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// Oracle reads this as NLS_NUMERIC_CHARACTERS=',.': comma for decimals, point for groups, whatever
// the session is set to.
const QString kNls = QStringLiteral(", 'NLS_NUMERIC_CHARACTERS='',.'''");

} // namespace

TipoColunaLayout tipoColunaDe(QMetaType tipo) {
    switch (tipo.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        return TipoColunaLayout::Numero;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return TipoColunaLayout::DataHora;
    case QMetaType::QString:
        return TipoColunaLayout::Texto;
    default:
        return TipoColunaLayout::Outro;
    }
}

QString expressaoColunaLayout(const CampoLayout& c) {
    // Record 3, field 2 of type U gives X3_2UNICODE; chaveDaColuna later cuts that to X3.
    const QString apelido = QStringLiteral(" AS X") + c.ordemRegistro + QLatin1Char('_') +
                            c.ordemCampo +
                            (c.tipo == QLatin1String("U") ? QStringLiteral("UNICODE") : QString());
    const QString w = c.tamanho;
    if (!c.ehColuna()) {
        // Trimming wins over the fixed width when both are set.
        if (c.eliminaEspaco)
            return QStringLiteral(" TRIM(") + citado(c.conteudo) + QLatin1Char(')') + apelido;
        if (c.fixo)
            return QStringLiteral(" RPAD(") + citado(c.conteudo) + QStringLiteral(", ") + w +
                   QLatin1Char(')') + apelido;
        return citado(c.conteudo) + apelido;
    }
    const QString col = QLatin1Char('"') + c.conteudo + QLatin1Char('"');
    const QString fmt = citado(c.formato);
    QString e;
    switch (c.tipoColuna) {
    case TipoColunaLayout::Numero: {
        const QString tc =
            QStringLiteral("TO_CHAR(") + col + QStringLiteral(", ") + fmt + kNls + QLatin1Char(')');
        // TO_CHAR puts blanks before a number for its sign and unused digits, so the value is
        // trimmed before it is padded: 12.5 with mask 990D00 and width 8 gives "12,50" and three
        // blanks.
        if (c.fixo)
            e = c.eliminaEspaco ? QStringLiteral(" TRIM(") + tc + QLatin1Char(')')
                                : QStringLiteral(" RPAD(TRIM(") + tc + QStringLiteral("), ") + w +
                                      QLatin1Char(')');
        else
            e = c.eliminaEspaco ? QStringLiteral(" TRIM( ") + tc + QLatin1Char(')')
                                : QLatin1Char(' ') + tc;
        break;
    }
    case TipoColunaLayout::DataHora: {
        const QString tc =
            QStringLiteral("TO_CHAR(") + col + QStringLiteral(" , ") + fmt + QLatin1Char(')');
        if (c.fixo)
            e = c.eliminaEspaco
                    ? QStringLiteral(" TRIM(") + tc + QLatin1Char(')')
                    : QStringLiteral(" RPAD(") + tc + QStringLiteral(", ") + w + QLatin1Char(')');
        else
            e = c.eliminaEspaco ? QStringLiteral(" TRIM( ") + tc + QLatin1Char(')')
                                : QLatin1Char(' ') + tc;
        break;
    }
    case TipoColunaLayout::Texto:
        if (c.eliminaEspaco)
            e = QStringLiteral(" TRIM(") + col + QLatin1Char(')');
        else if (c.fixo)
            e = QStringLiteral(" RPAD(") + col + QStringLiteral(", ") + w + QLatin1Char(')');
        else
            e = QLatin1Char(' ') + col;
        break;
    case TipoColunaLayout::Outro:
        // Returns before the alias is added, so the caller gets a truly empty string.
        return {};
    }
    return e + apelido;
}

QString chaveDaColuna(const QString& nome) {
    const qsizetype i = nome.indexOf(QLatin1Char('_'));
    return (i < 0 ? nome : nome.left(i)).toUpper();
}

QStringList linhasDoRegistro(const QStringList& nomes, const QStringList& valores) {
    QStringList linhas;
    if (nomes.isEmpty())
        return linhas;
    QString linha;
    QString anterior = nomes.first().toUpper();
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        const QString chave = chaveDaColuna(nomes[i]);
        // Only neighbours are compared, so the columns of a record must stand together. X1_1, X1_2
        // and X2_1 holding A, B and C give the lines AB and C. The i > 0 test is needed because
        // anterior starts as the whole first name, X1_1, which differs from its key X1.
        if (chave != anterior && i > 0) {
            linhas.append(linha.trimmed());
            linha = valores.value(i);
        } else {
            linha += valores.value(i);
        }
        anterior = chave;
    }
    // The last record has no key change after it, so it is added here. Trimming the finished line
    // keeps the padding between fields.
    linhas.append(linha.trimmed());
    return linhas;
}

QString textoUnicode(const QStringList& nomes, const QStringList& valores) {
    QString texto;
    for (qsizetype i = 0; i < nomes.size(); ++i)
        texto += nomes[i].contains(QLatin1String("UNICODE"), Qt::CaseInsensitive)
                     ? HexParaTexto(valores.value(i).toLatin1())
                     : valores.value(i);
    return texto;
}

} // namespace zenta::labels
