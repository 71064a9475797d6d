#!/usr/bin/env python3
"""tools/measure/bench-side-by-side.py FILTER ROUNDS NAME=BENCHMARK_PROGRAM...: benchmarks of two
or more builds in turn on one core, so that the machine's slower and faster moments fall on all.

Each round runs every build's benchmark program once (the order reversed every other round) with
--benchmark_filter=FILTER and 5 repetitions, pinned with taskset to core 10 (BENCH_CORE to
change it), and takes each benchmark's median time and median counters that end in "ratio".
Prints per benchmark and build the median of the rounds' medians and their range, e.g.

    tools/measure/bench-side-by-side.py '^crawlSweep$' 6 \\
        new=build/default/bench/wormfall_bench old=/tmp/old/build/default/bench/wormfall_bench
"""
import json
import os
import statistics
import subprocess
import sys


def main():
    if len(sys.argv) < 4 or any("=" not in a for a in sys.argv[3:]):
        sys.exit(__doc__)
    pattern, rounds = sys.argv[1], int(sys.argv[2])
    builds = [a.split("=", 1) for a in sys.argv[3:]]
    core = os.environ.get("BENCH_CORE", "10")
    found = {}  # (benchmark, figure) -> build -> the rounds' medians
    for round_ in range(rounds):
        for name, program in builds if round_ % 2 == 0 else builds[::-1]:
            out = subprocess.run(
                ["taskset", "-c", core, program, "--benchmark_filter=" + pattern,
                 "--benchmark_repetitions=5", "--benchmark_format=json"],
                capture_output=True, text=True, check=True).stdout
            runs = {}
            for b in json.loads(out)["benchmarks"]:
                if b.get("run_type") == "iteration":
                    runs.setdefault(b["run_name"], []).append(b)
            for bench, each in runs.items():
                figures = ["real_time"] + [k for k in each[0] if k.lower().endswith("ratio")]
                for figure in figures:
                    value = statistics.median(r[figure] for r in each)
                    label = each[0]["time_unit"] if figure == "real_time" else figure
                    found.setdefault((bench, label), {}).setdefault(name, []).append(value)
    for (bench, label), per in sorted(found.items()):
        line = f"{bench:42s} {label:6s}"
        for name, _ in builds:
            if name in per:
                v = per[name]
                line += f"  {name} {statistics.median(v):10.2f} ({min(v):.2f}-{max(v):.2f})"
        print(line)


if __name__ == "__main__":
    main()
