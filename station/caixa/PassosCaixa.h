#pragma once

// Small helpers shared by the box steps (station/Passo*.cpp, CarregaDetalhesProduto.cpp,
// CalculaTara.cpp).

#include "db/Database.h"
#include "db/Query.h"
#include "station/EstacaoProducao.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <cmath>

namespace zenta::caixa {

// A column of a row: null and a missing column read as 0 / empty, as the original's
// AsFloat and AsString read them.
inline double numero(const Registro& r, const char* coluna) {
    return r.value(QLatin1String(coluna)).toDouble();
}
inline QString texto(const Registro& r, const char* coluna) {
    return r.value(QLatin1String(coluna)).toString();
}
inline bool nulo(const Registro& r, const char* coluna) {
    return r.value(QLatin1String(coluna)).isNull();
}

// A field of the box string that must hold a number; anything else is a fault of the box
// that ends the cycle through the general error path.
double numeroDaCaixa(const QString& campo, const char* nome);

// Kilograms kept to the gram: weights, tares and limits are compared at that precision.
inline double gramas(double kg) {
    return std::round(kg * 1000.0) / 1000.0;
}

// A numeric parameter that is null.
inline QVariant nuloNumerico() {
    return QVariant(QMetaType::fromType<double>());
}

// The first row of `q` after open(), or an empty row. The query is closed: a statement left
// open would hold SQLite's read snapshot into the next write transaction.
inline Registro primeiraLinha(db::Query& q) {
    q.open();
    Registro linha = q.eof() ? Registro() : q.row();
    q.close();
    return linha;
}

// A date of a row (QDateTime from the engines) as a day.
inline QDate dia(const QVariant& v) {
    return v.metaType().id() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
}

// Bounds, for the rest of the open transaction, how long a statement waits for a lock another
// session holds (PostgreSQL; SQLite waits its busy time-out, as long). A station whose machine
// went off leaves its session idle in its transaction, holding its locks until the server's
// TCP keep-alive buries it, hours later: the box fails with the server's message instead of
// holding the station (and its "Parar") that long.
inline void limitaEsperaPorTrava() {
    QSqlDatabase banco = db::ConnectionRegistry::database();
    if (db::engineOf(banco) != db::Engine::PostgreSQL)
        return;
    db::Query q(banco);
    q.add(QStringLiteral("SET LOCAL lock_timeout = '10s'"));
    q.exec();
}

} // namespace zenta::caixa
