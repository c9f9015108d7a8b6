#!/usr/bin/env python3
# Leaves the machine's free memory fragmented, as on a desktop whose memory
# has long been full of cached files: no free block of 2 MiB is left for a
# huge page without the system first compacting memory.
#
#   scripts/fragment-memory.py hold GIB STEP_MIB   holds GIB of 4 KiB pages of
#                                                  which every other one is
#                                                  freed again, until killed
#   scripts/fragment-memory.py more                lays STEP_MIB more the same
#                                                  way and waits for it
#
# A benchmark run frees what it used in whole blocks again, so that the next
# one would find them: run "more" before each (bench-compare.py's
# BENCH_BEFORE does). Each step keeps half its size held.
import mmap, os, signal, sys, time

STATE = "/tmp/fragment-memory"


def board(size):
    block = mmap.mmap(-1, size, flags=mmap.MAP_PRIVATE | mmap.MAP_ANONYMOUS)
    block.madvise(mmap.MADV_NOHUGEPAGE)
    for offset in range(0, size, 4096):
        block[offset] = 1
    for offset in range(0, size, 8192):
        block.madvise(mmap.MADV_DONTNEED, offset, 4096)
    return block


def hold(gib, step_mib):
    boards = [board(gib << 30)]
    laid = 0
    asked = []
    signal.signal(signal.SIGUSR1, lambda *_: asked.append(1))
    with open(STATE + ".pid", "w") as f:
        f.write(str(os.getpid()))
    with open(STATE + ".laid", "w") as f:
        f.write("0")
    print("holding", flush=True)
    while True:
        signal.pause()
        while asked:
            asked.pop()
            boards.append(board(step_mib << 20))
            laid += 1
            with open(STATE + ".laid", "w") as f:
                f.write(str(laid))


def more():
    laid = open(STATE + ".laid").read()
    os.kill(int(open(STATE + ".pid").read()), signal.SIGUSR1)
    while open(STATE + ".laid").read() == laid:
        time.sleep(0.05)


if __name__ == "__main__":
    if sys.argv[1:2] == ["hold"]:
        hold(int(sys.argv[2]), int(sys.argv[3]))
    elif sys.argv[1:2] == ["more"]:
        more()
    else:
        sys.exit(__doc__ or "usage: fragment-memory.py hold GIB STEP_MIB | more")
