#!/usr/bin/env python3
# Compares the benchmark programs of two build folders side by side.
#
#   scripts/bench-compare.py OLD_BUILD NEW_BUILD RUNS CORE PROGRAM...
#
# Each program runs RUNS times in each build, old and new alternating so
# that the machine's changing load falls on both alike, every run pinned to
# CORE with taskset. One line per benchmark: min and median CPU time (ms) of
# old and new, and the ratio of the medians. BENCH_FILTER, when set, is
# passed on as --benchmark_filter; BENCH_TIME=real_time compares wall time
# (for benchmarks that run on several threads) instead of CPU time.
# BENCH_BEFORE, when set, is a shell command run before every run (such as
# "scripts/fragment-memory.py more").
import json, subprocess, sys, statistics, os
old, new, reps, core = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
progs = sys.argv[5:]
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
for prog in progs:
    times = {"old": {}, "new": {}}
    order = []
    for r in range(reps):
        for side, d in (("old", old), ("new", new)):
            path = os.path.join(d, prog)
            if os.environ.get("BENCH_BEFORE"):
                subprocess.run(os.environ["BENCH_BEFORE"], shell=True, check=True)
            try:
                out = subprocess.run(["taskset", "-c", core, path, "--benchmark_format=json",
                                      "--benchmark_min_time=0.05"] + ([f"--benchmark_filter={os.environ['BENCH_FILTER']}"] if os.environ.get("BENCH_FILTER") else []), capture_output=True, text=True,
                                     env=env, timeout=600).stdout
                data = json.loads(out[out.index("{"):])
            except Exception as e:
                print(f"{prog} {side}: {e}", file=sys.stderr); continue
            for b in data["benchmarks"]:
                if b.get("run_type") == "aggregate": continue
                n = b["name"]
                if n not in order: order.append(n)
                times[side].setdefault(n, []).append(b[os.environ.get("BENCH_TIME", "cpu_time")] * {"ns":1e-6,"us":1e-3,"ms":1,"s":1e3}[b["time_unit"]])
    for n in order:
        o, w = times["old"].get(n, []), times["new"].get(n, [])
        if not o or not w:
            print(f"{prog:40s} {n:60s} {'only new' if w else 'only old'}"); continue
        mo, mw = statistics.median(o), statistics.median(w)
        print(f"{prog:40s} {n[:60]:60s} old {min(o):10.3f} {mo:10.3f}  new {min(w):10.3f} {mw:10.3f}  ms  ratio {mw/mo if mo else 0:5.2f}", flush=True)
