#pragma once

#include <QString>

struct sqlite3;

namespace zenta::db {

// Registers on one SQLite connection the functions our dialect relies on, with the same
// names and results as the PostgreSQL schema provides: ora_trunc, ora_add_months,
// ora_to_char, ora_rpad, ora_lpad, ora_substr, ora_instr, nvl, chr, nextval, sysdate,
// current_db_user, and the host packages called inside statements (named
// schema__package__function, e.g. zenta__pkg_zenta__get_empresa). Package variables live
// in a per-connection session object freed with the connection. `user` is what the
// database user function returns.
void registerSqliteFunctions(sqlite3* handle, const QString& user);

// The host functions of the station's order and lot statements (SqliteFuncoesProducao.cpp);
// registerSqliteFunctions calls it.
void registerSqliteFuncoesProducao(sqlite3* handle);

} // namespace zenta::db
