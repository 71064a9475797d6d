#!/usr/bin/env bash
# tools/measure/real-program.sh [RUNS]: the real program's own cost and delays, in a window of
# a virtual X server (Xvfb, 1600 x 1200, so the window opens at 2x: 1280 x 960).
#
# One run crawls for 10 seconds (after its first two) and gives the CPU share of one core, the
# frames shown per second (over a second before those and a second after: while the cost is
# measured the watcher asks the X server for no damage reports) and the peak resident memory;
# every run gives the time from start to the window and to its first frame, the delay from "?"
# to the credit line on the screen, and from a key in the rise to the end of the process. RUNS
# (default 5) runs in all, the others crawling 1 second. The watcher (watchProgram.cpp) times
# everything itself.
#
# Builds the default preset, or uses the build directory in WORMFALL_BUILD_DIR.
set -euo pipefail
runs=${1:-5}
source "$(dirname "${BASH_SOURCE[0]}")/inXvfb.sh"
source tools/measure/watcher.sh
source tools/measure/spread.sh

machineLine
for run in $(seq "$runs"); do
    seconds=1
    [[ $run == 1 ]] && seconds=10
    echo "run $run (crawl measured over $seconds s):"
    DISPLAY=":$display" "$work/watchProgram" "$program" "$seconds" "$server" 2>"$work/stderr" |
        tee "$work/run$run" | sed 's/^/  /'
    grep -v '^wormfall: no sound' "$work/stderr" >&2 || true
done

# Medians and largest values of the per-run delays.
for name in window_mapped first_frame key_to_credit rise_key_to_exit rise_key_to_window_gone; do
    grep -h "^$name " "$work"/run* | awk '{print $2}' | spread |
        awk -v name="$name" '{printf "%s over %d runs: median %.1f ms, largest %.1f ms\n",
            name, $1, $2, $4}'
done
