#pragma once
// Helper threads of a long task (the threads that inflate, parse or key
// ahead of a load) run behind the thread that sets the task's pace: on a
// machine with fewer cores than runnable threads the scheduler then takes
// their time, not the pacing thread's, whose waits would stall them all.

// Lowers the calling thread's scheduling priority a few steps below the
// process's (its niceness on Linux); does nothing where the system refuses.
void gmRunBehindPacingThread() noexcept;
