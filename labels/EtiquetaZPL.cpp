/*
 * Prints labels by merging query rows into a printer-language template. ImprimirEtiquetaZPL loads
 * the layout's query and template, finds the query's ":name" parameters, binds them from the
 * caller's list and reads all rows into memory. Each row then becomes one text that is sent,
 * recorded and followed by a last-use stamp on the layout. Errors before or during sending leave
 * as exceptions carrying the operator's message, while a failed stamp is only logged.
 */
#include "EtiquetaZPL.h"

#include "EtiquetasEnviadas.h"
#include "Impressora.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Relogio.h"
#include "plugin/RotinasBanco.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLabels)

namespace zenta::labels {

int TParametrosEtiquetaList::Add(TParametrosEtiqueta parametro) {
    // Each entry has its own heap allocation, so pointers handed out by Get and GetParam stay
    // valid when the vector grows.
    m_itens.push_back(std::make_unique<TParametrosEtiqueta>(std::move(parametro)));
    return Count() - 1;
}

PParametrosEtiqueta TParametrosEtiquetaList::GetParam(const QString& nome) const {
    const QString procurado = nome.toUpper();
    for (const auto& p : m_itens)
        if (p->nome.toUpper() == procurado)
            return p.get();
    return nullptr;
}

// A single pass in which each branch leaves i on the last character it consumed, because the
// loop's ++i then steps past it. An unterminated literal or comment sets i to n and ends the scan.
QStringList ParametrosDaConsulta(const QString& sql) {
    QStringList nomes;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // A doubled quote needs no special case: 'a''b' is read as two adjacent literals, so a
        // colon inside either part is still skipped.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype fim = sql.indexOf(c, i + 1);
            i = fim < 0 ? n : fim;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype fim = sql.indexOf(QLatin1Char('\n'), i);
            i = fim < 0 ? n : fim;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype fim = sql.indexOf(QLatin1String("*/"), i + 2);
            // indexOf gives the position of the asterisk; the extra 1 puts i on the closing slash,
            // so that slash cannot start another comment.
            i = fim < 0 ? n : fim + 1;
        } else if (c == QLatin1Char(':')) {
            // Consumes both colons of a "::" cast; otherwise the type name after the second one
            // would be taken for a parameter.
            if (i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            // A lone colon yields no name. For ":id, :ID" the first pass stores "id" and the
            // second is dropped as a repeat, so the spelling of the first appearance is the one
            // kept.
            if (j > i + 1) {
                const QString nome = sql.mid(i + 1, j - i - 1);
                bool repetido = false;
                for (const QString& k : std::as_const(nomes))
                    repetido = repetido || k.compare(nome, Qt::CaseInsensitive) == 0;
                if (!repetido)
                    nomes.append(nome);
            }
            i = j - 1;
        }
    }
    return nomes;
}

QString TextoDoValor(const QVariant& valor) {
    if (valor.isNull() || !valor.isValid())
        return {};
    switch (valor.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = valor.toDouble();
        // Fifteen significant digits hide binary rounding noise: 12.5 becomes "12,5" and 3.0
        // becomes "3".
        QString t = QString::number(d, 'g', 15);
        return t.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = valor.toDateTime();
        // Midnight counts as "no time": 5 March 2024 00:00 gives "05/03/2024", while 14:30 gives
        // "05/03/2024 14:30:00".
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    default:
        return valor.toString();
    }
}

QString MesclaEtiqueta(const QString& modelo, const QList<QPair<QString, QVariant>>& colunas) {
    QString texto = modelo;
    for (const auto& [nome, valor] : colunas) {
        const QString marca = QStringLiteral("<<") + nome + QStringLiteral(">>");
        // The test is case-sensitive but the replacement is not. With column PESO at 12.5,
        // "<<PESO>> <<peso>>" becomes "12,5 12,5", whereas a template holding only "<<peso>>" is
        // left untouched.
        if (texto.contains(marca))
            texto.replace(marca, TextoDoValor(valor), Qt::CaseInsensitive);
        const QString unicode = QStringLiteral("<<UNICODE ") + nome + QStringLiteral(">>");
        // Uses the plain string instead of TextoDoValor, since the value is a run of hexadecimal
        // digits and must not be reformatted.
        if (texto.contains(unicode))
            texto.replace(unicode, HexParaTexto(valor.toString().toLatin1()), Qt::CaseInsensitive);
    }
    return texto;
}

namespace {

QString textoId(double id) {
    return QString::number(id, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Callers dereference pointers and use values right after a failed check, so this must never
// return.
[[noreturn]] void falha(const QString& mensagem) {
    throw db::DbError(mensagem);
}

} // namespace

QString ResolucaoDaEstacao() {
    db::Query q;
    q.add(QStringLiteral("select B.RESOLUCAO_IMPRESSORA_ZEBRA"));
    q.add(QStringLiteral("from zenta_pcp.parametro_balanca b"));
    q.add(QStringLiteral("where b.codigo_empresa = :codigo_empresa"));
    q.add(QStringLiteral("and b.estacao = :estacao"));
    q.bind(QStringLiteral("codigo_empresa"), RetornaEmpresa().toInt());
    q.bind(QStringLiteral("estacao"), RetornaNomeEstacao());
    q.open();
    // An empty setting is the default resolution too: no template at all would print
    // nothing and still count as printed.
    const QString resolucao = q.eof() ? QString() : q.value(0).toString().trimmed();
    return resolucao.isEmpty() ? QStringLiteral("1") : resolucao;
}

namespace {

// The value converted to the parameter's type; false when it does not convert.
bool converte(const TParametrosEtiqueta& p, QVariant* saida) {
    const QVariant& v = p.valor;
    // An empty value becomes a null of the declared type and counts as converted, so a parameter
    // may be left unset without failing the label.
    const bool vazio = v.isNull() || !v.isValid();
    bool ok = true;
    switch (p.tipoDados) {
    case TipoDado::String:
        *saida = vazio ? QVariant(QMetaType::fromType<QString>()) : QVariant(v.toString());
        break;
    case TipoDado::Integer:
        *saida = vazio ? QVariant(QMetaType::fromType<int>()) : QVariant(v.toInt(&ok));
        break;
    case TipoDado::Float:
        *saida = vazio ? QVariant(QMetaType::fromType<double>()) : QVariant(v.toDouble(&ok));
        break;
    case TipoDado::DateTime:
        *saida = vazio ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(v.toDateTime());
        ok = vazio || saida->toDateTime().isValid();
        break;
    }
    return ok;
}

} // namespace

// The layout, parameters, rows and resolution are all checked before the first send, so those
// failures leave nothing printed. Only the blank-label check and the sending itself can fail once
// earlier rows are out.
EstadoEtiqueta ImprimirEtiquetaZPL(const TParametrosEtiquetaList& lista, const QString& porta,
                                   const QString& sqlSubstituta, const QString& resolucaoInformada,
                                   double idLayout, const QString& numeroCaixa) {
    const QString id = textoId(idLayout);
    const QString resolucao =
        resolucaoInformada.isEmpty() ? ResolucaoDaEstacao() : resolucaoInformada;

    db::Query layout;
    layout.add(QStringLiteral(
        "SELECT L.SQL, L.LAYOUT_ETIQUETA, L.LAYOUT_ETIQUETA_300dpi, L.LAYOUT_ETIQUETA_600dpi"));
    layout.add(QStringLiteral("FROM ZENTA_VEN.LAYOUT_EXP L"));
    layout.add(QStringLiteral("WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT_EXP"));
    layout.add(QStringLiteral("AND L.NOVO_LAYOUT = 1"));
    layout.bind(QStringLiteral("ID_LAYOUT_EXP"), idLayout);
    layout.open();
    if (layout.eof())
        falha(QStringLiteral("Layout Etiqueta (") + id +
              QStringLiteral(") não localizado. Por favor verifique."));
    const QString sqlLayout = layout.value(0).toString();
    if (sqlLayout.trimmed().isEmpty())
        falha(QStringLiteral("O campo Comando SQL do Layout Etiqueta (") + id +
              QStringLiteral(") está vazio. Por favor verifique."));
    static const char* const kDpi[] = {"203", "300", "600"};
    QString modelo;
    // The code doubles as the column index, since column 0 is the query: "2" reads value(2), the
    // 300 dpi template, and kDpi[1] names it in the message. The comparison is on text, so a code
    // such as "02" matches nothing and modelo stays empty until the check after the rows are read.
    for (int r = 1; r <= 3; ++r) {
        if (resolucao != QString::number(r))
            continue;
        modelo = layout.value(r).toString();
        if (modelo.trimmed().isEmpty())
            falha(QStringLiteral("O campo Código ZPL %1 dpi do Layout Etiqueta (")
                      .arg(QLatin1String(kDpi[r - 1])) +
                  id + QStringLiteral(") está vazio. Por favor verifique."));
    }
    layout.close();
    // The substitute replaces only the query. The template still comes from the layout, whose own
    // SQL must be filled in even when it is not used.
    const QString sql = sqlSubstituta.isEmpty() ? sqlLayout : sqlSubstituta;

    const QStringList nomes = ParametrosDaConsulta(sql);
    // Runs parallel to nomes: achados[i] is the entry for nomes[i]. The pointers are borrowed from
    // lista, which has to outlive this call.
    QList<PParametrosEtiqueta> achados;
    for (const QString& nome : nomes) {
        PParametrosEtiqueta p = lista.GetParam(nome.toUpper());
        if (!p || p->nome.compare(nome, Qt::CaseInsensitive) != 0)
            falha(QStringLiteral("Parâmetro (") + nome +
                  QStringLiteral(") informado no SQL do Layout de Etiqueta (") + id +
                  QStringLiteral(") não previsto na Rotina de Impressão"));
        achados.append(p);
    }

    db::Query dados;
    dados.setText(sql);
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        QVariant valor;
        // For example, "12x" declared as Integer fails here, and the message shows the parameter
        // name, that value and type 3.
        if (!converte(*achados[i], &valor))
            falha(QStringLiteral("Atenção Problemas no parâmetro ") + nomes[i] +
                  QStringLiteral(" com valor ") + achados[i]->valor.toString() +
                  QStringLiteral(" e tipo de dados ") +
                  QString::number(static_cast<int>(achados[i]->tipoDados)));
        dados.bind(nomes[i], valor);
    }
    dados.open();
    // Columns are named as the host's database reports unquoted names: in upper case.
    QStringList colunas = dados.columnNames();
    // Together with the case-sensitive test in MesclaEtiqueta, this means a template has to
    // contain the marker in upper case at least once for the column to be merged.
    for (QString& c : colunas)
        c = c.toUpper();
    // The rows are read first: stamping the layout runs on the same connection.
    QList<QList<QPair<QString, QVariant>>> linhas;
    for (; !dados.eof(); dados.next()) {
        QList<QPair<QString, QVariant>> linha;
        for (int c = 0; c < colunas.size(); ++c)
            linha.append({colunas[c], dados.value(c)});
        linhas.append(linha);
    }
    dados.close();
    // A box whose query finds nothing has no label: that is a failure, never "printed".
    if (linhas.isEmpty()) {
        QString parametros;
        // Lists the values formatted as on a label, so the operator can see which one found
        // nothing; a null shows as blank after the equals sign.
        for (qsizetype i = 0; i < nomes.size(); ++i)
            parametros += QStringLiteral("\r") + nomes[i] + QStringLiteral(" = ") +
                          TextoDoValor(achados[i]->valor);
        falha(QCoreApplication::translate("EtiquetaZPL",
                                          "Etiqueta não impressa: o SQL do Layout Etiqueta (%1) "
                                          "não retornou nenhuma linha. Parâmetros:%2")
                  .arg(id, parametros));
    }
    // A resolution without a template, or a template that merges into blanks, sends
    // nothing: no label, never "printed".
    if (modelo.trimmed().isEmpty())
        falha(QCoreApplication::translate("EtiquetaZPL",
                                          "Etiqueta não impressa: a resolução de impressora %1 "
                                          "desta estação não é 1, 2 ou 3 (Layout Etiqueta %2).")
                  .arg(resolucao, id));
    // One unconfirmed label marks the whole run, and later confirmed ones do not reset it. The
    // remaining rows are still sent.
    EstadoEtiqueta estado = EstadoEtiqueta::Impressa;
    for (const auto& linha : std::as_const(linhas)) {
        const QString texto = MesclaEtiqueta(modelo, linha);
        if (texto.trimmed().isEmpty())
            falha(QCoreApplication::translate(
                      "EtiquetaZPL",
                      "Etiqueta não impressa: o Layout Etiqueta (%1) resultou em etiqueta vazia.")
                      .arg(id));
        if (EnviarDadosImpressora(texto, porta) == EstadoEtiqueta::NaoConfirmada)
            estado = EstadoEtiqueta::NaoConfirmada;
        // Recorded only after the send has returned, so a label whose send throws is not kept.
        // Unconfirmed labels are kept as well.
        EtiquetasEnviadas::instancia().registra(
            {numeroCaixa, texto, true, resolucao, relogio::agora()});
        // The label is out: a layout's last-use date that cannot be stamped is no failure of
        // the label.
        try {
            SetarDataUtilizacaoLayout(QString::fromLatin1(db::kDataBase), idLayout);
        } catch (const std::exception& e) {
            qCWarning(lcLabels).noquote()
                << "last-use date of layout" << id << "not stamped:" << e.what();
        }
    }
    return estado;
}

} // namespace zenta::labels
