/*
 * Turns a stored printer port name into a target that can be opened, and reads the printer time
 * limits, both from the installation's settings file. ResolvePorta looks for a mapping among the
 * parsed keys, then, for names with backslashes, in the raw text of the file, and only then judges
 * the name itself. Both lookups compare names in the form made by chave, so the wanted name and
 * the names in the file must go through it alike.
 */
#include "PortasImpressora.h"

#include "Impressora.h"
#include "db/ConnectionSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>

namespace zenta::labels {

namespace {

// Settings keys cannot hold backslashes: "\\host\queue" and "//host/queue" are one name.
QString chave(const QString& nome) {
    // Both spellings of \\host\queue end as HOST/QUEUE: upper case, slashes turned, runs of
    // slashes cut to one, then the leading slash dropped.
    QString k = nome.trimmed().toUpper();
    k.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression barras(QStringLiteral("/+"));
    k.replace(barras, QStringLiteral("/"));
    while (k.startsWith(QLatin1Char('/')))
        k.remove(0, 1);
    return k;
}

int inteiro(const QSettings& s, const char* nome, int padrao, int minimo) {
    bool ok = false;
    const int v = s.value(QStringLiteral("impressoras/") + QLatin1String(nome)).toInt(&ok);
    // A missing or non-numeric value fails the conversion and a value below the minimum is
    // refused, so each gives the default: timeout_ms=0 stays at 10000, while status_ms=0 is
    // accepted.
    return ok && v >= minimo ? v : padrao;
}

// The [impressoras] line of a shared printer name, read as written: settings keys cannot
// hold its backslashes.
QString mapeamentoEscrito(const QString& arquivo, const QString& procurada) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool naSecao = false;
    while (!f.atEnd()) {
        const QString linha = QString::fromUtf8(f.readLine()).trimmed();
        if (linha.startsWith(QLatin1Char('['))) {
            naSecao = linha.compare(QLatin1String("[impressoras]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        // The line is split at its first '=', so the target may itself contain one. A line without
        // '=' (-1) or without a name before it (0) is passed over.
        if (naSecao && igual > 0 && chave(linha.left(igual)) == procurada)
            return linha.mid(igual + 1).trimmed();
    }
    return {};
}

} // namespace

ConfigImpressoras ConfigImpressoras::le() {
    const QSettings s(db::InstallationSettings::load().settingsFile, QSettings::IniFormat);
    ConfigImpressoras c;
    c.timeoutMs = inteiro(s, "timeout_ms", c.timeoutMs, 1);
    c.statusMs = inteiro(s, "status_ms", c.statusMs, 0);
    return c;
}

bool EhPortaWindows(const QString& porta) {
    static const QRegularExpression nome(
        QStringLiteral("^\\s*(LPT\\d+|COM\\d+|PRN|AUX)\\s*:?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // "lpt1:" and " COM3 " match, but a bare "LPT" does not, because the pattern needs a number
    // after it.
    const QString p = porta.trimmed();
    return p.startsWith(QLatin1String("\\\\")) || nome.match(p).hasMatch();
}

QString ResolvePorta(const QString& porta) {
    const QString arquivo = db::InstallationSettings::load().settingsFile;
    QSettings s(arquivo, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("impressoras"));
    const QString procurada = chave(porta);
    for (const QString& k : s.allKeys()) {
        if (chave(k) != procurada)
            continue;
        const QString alvo = s.value(k).toString().trimmed();
        // An empty mapping counts as none, so the search goes on to the other keys and then to the
        // name itself. A mapped target is returned as written, without the checks below.
        if (!alvo.isEmpty())
            return alvo;
    }
    if (porta.contains(QLatin1Char('\\'))) {
        const QString alvo = mapeamentoEscrito(arquivo, procurada);
        if (!alvo.isEmpty())
            return alvo;
    }
    const QString nome = porta.trimmed();
    if (nome.isEmpty())
        throw ErroImpressora(QCoreApplication::translate(
            "Impressora", "Nenhuma impressora de etiquetas configurada nesta estação."));
    if (nome.startsWith(QLatin1String("socket://"), Qt::CaseInsensitive))
        return nome;
    // Only a path that names itself as one is a file: a bare name (NUL, USB001, C:\x.txt,
    // tsprn) would become a file in the working folder and count as printed.
    if (nome.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        QString caminho = QUrl(nome).toLocalFile();
        if (caminho.isEmpty())
            caminho = nome.mid(5);
        if (caminho.startsWith(QLatin1Char('/')))
            return caminho;
    } else if (nome.startsWith(QLatin1Char('/'))) {
        return nome;
    }
    throw ErroImpressora(
        QCoreApplication::translate(
            "Impressora", "A porta %1 da impressora não está configurada nesta estação. "
                          "Acrescente em %2, na seção [impressoras], a linha %1=<dispositivo ou "
                          "socket://endereço:9100>.")
            .arg(porta.trimmed(),
                 arquivo.isEmpty() ? QStringLiteral("producao-automatica.ini") : arquivo));
}

} // namespace zenta::labels
