/*
 * Builds the error-code report from the fixed list of Q_ListError, the company's logo and the
 * current time, and saves it as PDF. Only a failed save makes the exit code 1.
 */
#include "RelatorioPdf.h"

#include "db/Query.h"
#include "db/Relogio.h"
#include "forms/RelatorioErros.h"

#include <QTextStream>

namespace zenta::host {

namespace {

QImage logotipo(const QSqlDatabase& db, int empresa) {
    // The logo is optional: a closed connection, a missing company or a failing query each give a
    // null image, so a database problem never stops the report.
    if (!db.isValid() || !db.isOpen())
        return {};
    try {
        db::Query q(db);
        q.add(QStringLiteral("SELECT LOGOTIPO FROM ZENTA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :e"));
        q.bind(QStringLiteral("e"), empresa);
        q.open();
        return q.eof() ? QImage() : QImage::fromData(q.value(0).toByteArray());
    } catch (const std::exception& e) {
        QTextStream(stderr) << "zenta-host: no logo: " << e.what() << '\n';
        return {};
    }
}

} // namespace

int gravaRelatorioErrosPdf(const QString& arquivo, const QSqlDatabase& db, int empresa) {
    const report::RelatorioBandas relatorio =
        ppRListError(Q_ListError(), logotipo(db, empresa), relogio::agora());
    if (!relatorio.gravaPdf(arquivo)) {
        QTextStream(stderr) << "zenta-host: cannot write " << arquivo << '\n';
        return 1;
    }
    QTextStream(stdout) << arquivo << ": " << relatorio.paginas() << " page(s)\n";
    return 0;
}

} // namespace zenta::host
