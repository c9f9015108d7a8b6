#pragma once
// The process's memory as the system counts it, for benchmarks that report
// what a workbook costs.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace gmBench {

// A "Vm…" field of /proc/self/status in KiB ("VmRSS:" resident now, "VmHWM:"
// the peak so far); 0 where it cannot be read.
inline qint64 StatusKiB(const char* AField)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const qsizetype length = qsizetype(qstrlen(AField));
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(AField))
            return line.mid(length).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

inline qint64 ResidentKiB()
{
    return StatusKiB("VmRSS:");
}

inline qint64 PeakResidentKiB()
{
    return StatusKiB("VmHWM:");
}

} // namespace gmBench
