#pragma once

#include <QString>

namespace zenta::host {

// Keeps every log message of the process (the station's progress and monitoring lines, the
// host's own events, warnings of the database and device layers) in `arquivo`, appended, one
// time-stamped line each. Warnings and worse still reach standard error. False when the file
// cannot be opened for writing.
bool gravaLogEm(const QString& arquivo);

} // namespace zenta::host
