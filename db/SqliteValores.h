#pragma once

// Reading SQLite function arguments the way Oracle sees them, shared by the SQLite
// stand-ins of the host's functions.

#include <QString>
#include <sqlite3.h>

namespace zenta::db::sqlite_valores {

inline QString textOf(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

// Oracle knows no empty text: '' is null.
inline bool isNull(sqlite3_value* v) {
    const int t = sqlite3_value_type(v);
    return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

} // namespace zenta::db::sqlite_valores
