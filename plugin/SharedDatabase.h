#pragma once

#include <QMutex>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace zenta {

// The shared connection "Data_Base" as the rest of the plug-in sees it: the host's adopted
// connection on the UI thread, a connection of its own on every other thread (opened with
// the same settings and prepared by `afterConnect`). Holds the parameter list the host hands
// over (one "NAME=value" line per entry).
class SharedDatabase {
public:
    SharedDatabase();

    // Adopts the host connection named by the NUL-terminated UTF-8 `handle`.
    void adoptHandle(const void* handle);
    void releaseHandle();
    bool handleAdopted() const;
    // Closes this thread's own connection and lets go of an adopted one.
    void close();

    QStringList params() const;
    // The list can only be replaced while no handle is adopted.
    void setParams(const QStringList& params);
    // The value of entry `name`, empty when missing.
    QString param(const QString& name) const;
    // The numeric value of entry `name`, or `fallback` when missing or not a number.
    int intParam(const QString& name, int fallback) const;
    double numberParam(const QString& name, double fallback) const;

    static QStringList defaultParams();

private:
    mutable QMutex m_mutex;
    QStringList m_params;
};

} // namespace zenta
