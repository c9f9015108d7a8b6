#include "platform/ThreadPriority.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

void gmRunBehindPacingThread() noexcept
{
    // On Linux the niceness is each thread's own: the thread is named by its
    // id, not the process's.
    const auto thread = id_t(syscall(SYS_gettid));
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (current == -1 && errno != 0)
        return;
    setpriority(PRIO_PROCESS, thread, current + 5 > 19 ? 19 : current + 5);
}
