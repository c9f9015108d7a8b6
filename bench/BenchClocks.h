#pragma once
// Clocks of the process and of the cores it may use, for benchmarks whose
// work spreads over threads: the CPU time of every thread tells the work
// done from the time it took, and the time the host took the cores away
// (a virtual machine's "steal") tells a slow run of the machine from one of
// the code.

#include <QByteArray>
#include <QFile>
#include <QList>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace gmBench {

// CPU seconds of every thread of the process so far, ended ones included.
inline double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Seconds the host kept the cores this process may run on from running at
// all since the system started, summed over those cores; 0 where the
// system does not count it. Counted in clock ticks (10 ms as a rule), so
// only a difference over many runs or a long one means much.
inline double StolenSeconds()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return 0;
    QFile file(QStringLiteral("/proc/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const long ticks = sysconf(_SC_CLK_TCK);
    if (ticks <= 0)
        return 0;
    qint64 stolen = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // "cpuN user nice system idle iowait irq softirq steal ..."
        if (!line.startsWith("cpu") || line.size() < 4 || line[3] < '0' || line[3] > '9')
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool ok = false;
        const int cpu = fields[0].mid(3).toInt(&ok);
        if (ok && cpu < CPU_SETSIZE && CPU_ISSET(cpu, &allowed) && fields.size() > 8)
            stolen += fields[8].toLongLong();
    }
    return double(stolen) / double(ticks);
}

} // namespace gmBench
