#pragma once

#include "ConnectionSettings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zenta::db {

// One statement ready for the engine: its text with positional placeholders "?" and the
// names bound to them, in order (a name used twice appears twice).
struct TranslatedStatement {
    QString text;
    QStringList parameterNames;
};

// Rewrites the system's Oracle statement texts for an engine. Works on tokens: string
// literals, quoted identifiers and comments are never touched. Rewritten forms:
// schema.sequence.NEXTVAL/CURRVAL, FROM DUAL, SYSDATE, USER, NVL, DELETE without FROM,
// three-part package calls schema.pkg_x.function, "::=", SET ROLE ... IDENTIFIED BY ...,
// and BEGIN ... END blocks that only call procedures (one statement per call).
// Throws DbError naming the form for (+), ROWNUM, DECODE, CONNECT BY and any other
// PL/SQL block.
//
// `parameterTypes` gives, for PostgreSQL, the type of each bound name so the placeholder
// carries a cast (Qt sends untyped parameters). Names not in the map get no cast.
QList<TranslatedStatement> translate(const QString& oracleText, Engine engine,
                                     const QHash<QString, QVariant>& boundValues = {});

// The PostgreSQL cast for a bound value ("numeric", "text", "timestamp", ...), empty when
// the value's type gives none.
QString postgresCastFor(const QVariant& value);

} // namespace zenta::db
