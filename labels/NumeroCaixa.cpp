/*
 * Builds box numbers as text from a running number, a numeric picture and, where the parameters
 * ask for it, a factory code. The database routine reads the line's factory code first, then the
 * picture and the company flag, and draws the sequence value last, so that a failed parameter
 * query uses up no number. It hands all of them to the assembling routine, which puts both parts
 * through the same picture formatter. An empty string is how the database routine reports failure.
 */
#include "NumeroCaixa.h"

#include "db/Query.h"
#include "plugin/RotinasBanco.h"

#include <cmath>

namespace zenta::labels {

// Walks the picture and the digits together from the right, so the last digit lands on the last
// digit place: 5 through "CX000" gives "CX005". The minus sign goes before the finished text,
// literals included, so -5 gives "-CX005".
QString FormataNumero(qint64 numero, const QString& picture) {
    const bool negativo = numero < 0;
    QString digitos = QString::number(negativo ? -numero : numero);
    if (digitos == QLatin1String("0"))
        digitos.clear(); // a zero shows only where the picture asks for "0"
    QString saida;
    qsizetype d = digitos.size();
    qsizetype primeiroDigito = -1;
    for (qsizetype i = picture.size() - 1; i >= 0; --i) {
        const QChar c = picture[i];
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            primeiroDigito = i;
            if (d > 0)
                saida.prepend(digitos[--d]);
            else if (c == QLatin1Char('0'))
                saida.prepend(QLatin1Char('0'));
        } else {
            saida.prepend(c);
        }
    }
    if (d > 0) {
        // The digits left over go where the picture's first digit place is.
        const qsizetype antes = primeiroDigito < 0 ? saida.size() : primeiroDigito;
        // 123 through "CX00" first gives "CX23", and the spare "1" goes in at index 2 for "CX123".
        // With digits left over no place was skipped, so picture and output indexes agree. A
        // picture without digit places gets the digits at its end.
        saida.insert(std::min(antes, saida.size()), digitos.left(d));
    }
    return negativo ? QLatin1Char('-') + saida : saida;
}

// 1234 with an empty format, flag 1 and code "12" gives "00001234012".
QString MontaNumeroCaixa(double sequencial, const QString& formato, const QVariant& imprimeEmpresa,
                         const QVariant& codigoFabrica) {
    const QString picture = formato.isEmpty() ? QStringLiteral("00000000") : formato;
    QString numero = FormataNumero(static_cast<qint64>(std::llround(sequencial)), picture);
    bool umEmpresa = false;
    // A null flag converts to 0, so no factory code is asked for.
    if (imprimeEmpresa.toDouble(&umEmpresa) == 1 && umEmpresa) {
        // A null code reads as "0" from some engines: it is no factory code.
        bool ok = false;
        const double fabrica = codigoFabrica.toString().trimmed().toDouble(&ok);
        if (codigoFabrica.isNull() || !ok)
            return {};
        // Three digits are a minimum: code 1234 stays "1234", so the length of the result is not
        // fixed.
        numero += FormataNumero(static_cast<qint64>(std::llround(fabrica)), QStringLiteral("000"));
    }
    return numero;
}

QString NovoNumeroCaixaDaLinha(double idLinhaProducao, const QString& conexao,
                               QString* codigoFabrica) {
    // Stays null when the query fails or finds no line. That matters only if the company flag is
    // 1, when the result is then empty.
    QVariant fabrica;
    try {
        db::Query q(conexao);
        q.add(QStringLiteral("select /*PRG #8214*/         lp.codigo_fabrica    from "
                             "zenta_pcp.linha_producao lp   where lp.id_linha_producao = "
                             ":id_linha_producao"));
        q.bind(QStringLiteral("id_linha_producao"), idLinhaProducao);
        q.open();
        if (!q.eof()) {
            fabrica = q.value(0);
            if (codigoFabrica)
                *codigoFabrica = fabrica.toString();
        }
    } catch (const std::exception&) {
        // The factory code stays as it was.
    }
    try {
        db::Query empresa(conexao);
        empresa.add(QStringLiteral("SELECT CODIGO_EMPRESA FROM ZENTA_PCP.LINHA_PRODUCAO WHERE "
                                   "ID_LINHA_PRODUCAO = :1"));
        empresa.bind(QStringLiteral("1"), idLinhaProducao);
        empresa.open();
        db::Query p(conexao);
        p.add(QStringLiteral("select /*PRG #8214*/ p.*,         e.sif,         p.imprime_empresa "
                             "   from zenta_pcp.parametro_numero_etiqueta p,         "
                             "zenta_fis.empresa e   where p.codigo_empresa = e.codigo_empresa   "
                             "   and e.codigo_empresa = :codigo_empresa"));
        // A typed null matches no company, so an unknown line falls back to eight digits without
        // the factory code.
        p.bind(QStringLiteral("codigo_empresa"), empresa.eof()
                                                     ? QVariant(QMetaType::fromType<double>())
                                                     : QVariant(empresa.value(0).toDouble()));
        p.open();
        QString formato;
        QVariant imprime;
        if (!p.eof()) {
            formato = p.value(QStringLiteral("FORMATO_NUMERO_CAIXA")).toString();
            imprime = p.value(QStringLiteral("IMPRIME_EMPRESA"));
        }
        // The sequence is taken on the same connection as the rest of the numbering.
        db::Query seq(conexao);
        // A drawn value is not given back: a factory code found unusable afterwards leaves a gap
        // in the numbers.
        seq.add(QStringLiteral("SELECT ZENTA_PCP.SQ_NUMERO_CAIXA.NEXTVAL SEQUENCIAL FROM DUAL"));
        seq.open();
        return MontaNumeroCaixa(seq.value(0).toDouble(), formato, imprime, fabrica);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace zenta::labels
