#pragma once
// The process's memory as the system counts it, for benchmarks that report
// what a workbook costs.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <malloc.h>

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

// Resident now, once the allocator has handed back the free pages it
// holds: close to what is in use, rather than to the high-water mark of
// what was freed.
inline qint64 TrimmedResidentKiB()
{
    malloc_trim(0);
    return ResidentKiB();
}

inline qint64 PeakResidentKiB()
{
    return StatusKiB("VmHWM:");
}

} // namespace gmBench
