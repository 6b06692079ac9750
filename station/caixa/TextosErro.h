#pragma once

#include <QString>

namespace zenta {

// The 35 error texts of a cycle, written to the error record exactly as they stand. They are
// stored data, not translated.
enum class Erro {
    E0001 = 1,
    E0002,
    E0003,
    E0004,
    E0005,
    E0006,
    E0007,
    E0008,
    E0009,
    E0010,
    E0011,
    E0012,
    E0013,
    E0014,
    E0015,
    E0016,
    E0017,
    E0018,
    E0019,
    E0020,
    E0021,
    E0022,
    E0023,
    E0024,
    E0025,
    E0026,
    E0027,
    E9992 = 9992,
    E9993,
    E9994,
    E9995,
    E9996,
    E9997,
    E9998,
    E9999
};

QString textoErro(Erro codigo);
// The code of a recorded message that contains "ERROR": characters 7 to 10 (after "ERROR_")
// as an integer, or 0 when they are not a number.
int codigoDoErro(const QString& mensagem);

} // namespace zenta
