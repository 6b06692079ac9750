#pragma once

// Small helpers the station benchmarks share.

#include "db/Query.h"

#include <QString>
#include <sys/resource.h>

namespace zenta::bench {

// CPU time this process has used so far, user and system, in seconds.
inline double cpuSegundos() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return static_cast<double>(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
           static_cast<double>(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

// Runs one statement on this thread's "Data_Base".
inline void executa(const QString& sql) {
    db::Query q;
    q.add(sql);
    q.exec();
}

} // namespace zenta::bench
