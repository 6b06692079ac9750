#pragma once

#include "report/RelatorioBandas.h"

#include <QList>
#include <QString>

namespace zenta {

// One row of the error-code table: the code, its description and two sample scale texts
// (empty for codes that do not come from a scale).
struct LinhaListError {
    QString CODIGO;
    QString DESCRICAO;
    QString LABEL1;
    QString LABEL2;
};

// The fixed table of error codes the station window prints for the line's technicians.
QList<LinhaListError> Q_ListError();

// The error-code report: logo, title, each code as a DataMatrix symbol with its description
// and sample texts, page number, issue date and time. `logo` may be null.
report::RelatorioBandas ppRListError(const QList<LinhaListError>& linhas, const QImage& logo,
                                     const QDateTime& emissao);

} // namespace zenta
