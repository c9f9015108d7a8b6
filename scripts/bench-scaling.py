#!/usr/bin/env python3
# How a benchmark program's wall time scales with the cores it may use.
#
#   scripts/bench-scaling.py PROGRAM ROUNDS CORES...
#
# CORES are taskset lists ("2", "2-3", "2-5", "2-9"). In each of ROUNDS
# rounds the program runs once on every list in turn, so that the machine's
# changing load falls on all of them alike. One line per benchmark and list:
# min and median wall time (ms), the speed-up of the medians over the first
# list, and the medians of two counters when the benchmark reports them:
# "all threads CPU s" (the work done) and "stolen s" (the time a virtual
# machine's host kept the cores from running; a run that lost much is the
# host's, not the code's). BENCH_FILTER, when set, is passed on as
# --benchmark_filter.
import json, os, statistics, subprocess, sys

program, rounds, core_lists = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
extra = [f"--benchmark_filter={os.environ['BENCH_FILTER']}"] if os.environ.get("BENCH_FILTER") else []
runs = {}
for _ in range(rounds):
    for cores in core_lists:
        try:
            out = subprocess.run(["taskset", "-c", cores, program, "--benchmark_format=json"] + extra,
                                 capture_output=True, text=True, env=env, timeout=1800).stdout
            data = json.loads(out[out.index("{"):])
        except Exception as e:
            print(f"{cores}: {e}", file=sys.stderr)
            continue
        for b in data["benchmarks"]:
            if b.get("run_type") == "aggregate":
                continue
            name = b["name"].split("/")[0]
            runs.setdefault(name, {}).setdefault(cores, []).append(
                (b["real_time"], b.get("all threads CPU s"), b.get("stolen s")))


def median_of(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) * 1000 if values else float("nan")


for name, by_cores in runs.items():
    base = None
    for cores in core_lists:
        if cores not in by_cores:
            continue
        rows = by_cores[cores]
        wall = [r[0] for r in rows]
        median = statistics.median(wall)
        base = base or median
        print(f"{name:52s} {cores:6s} wall {min(wall):7.0f} / {statistics.median(wall):7.0f}  x{base / median:4.2f}"
              f"  CPU {median_of([r[1] for r in rows]):7.0f}  stolen {median_of([r[2] for r in rows]):6.0f}")
