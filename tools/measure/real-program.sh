#!/usr/bin/env bash
# tools/measure/real-program.sh [RUNS]: the real program's own cost and delays, in a window of
# a virtual X server (Xvfb, 1600 x 1200, so the window opens at 2x: 1280 x 960).
#
# One run crawls for 10 seconds (after its first second) and gives the CPU share of one core,
# the frames shown per second and the peak resident memory; every run gives the time from
# start to the window and to its first frame, the delay from "?" to the credit line on the
# screen, and from a key in the rise to the end of the process. RUNS (default 5) runs in all,
# the others crawling 1 second. The watcher (watchProgram.cpp) times everything itself.
#
# Builds the default preset, or uses the build directory in WORMFALL_BUILD_DIR.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
runs=${1:-5}

build=${WORMFALL_BUILD_DIR:-build/default}
if [[ -z ${WORMFALL_BUILD_DIR:-} ]]; then
    cmake --preset default >/dev/null
fi
cmake --build "$build" --target wormfall >/dev/null
program=$root/$build/wormfall
[[ $build = /* ]] && program=$build/wormfall

work=$(mktemp -d)
server=""
cleanup() {
    [[ -n $server ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The damage and test extensions' libraries, which X installs without their headers.
lib() {
    local found
    found=$(ldconfig -p | awk -v name="$1" '$1 ~ "^"name"\\.so" {print $NF; exit}')
    [[ -n $found ]] || { echo "real-program.sh: no $1 library" >&2; exit 1; }
    echo "$found"
}
"${CXX:-c++}" -std=c++20 -O2 -Wall -Wextra -Wpedantic tools/measure/watchProgram.cpp \
    -o "$work/watchProgram" -lX11 "$(lib libXdamage)" "$(lib libXtst)"

display=""
for n in $(seq 90 140); do
    if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then
        display=$n
        break
    fi
done
[[ -n $display ]] || { echo "real-program.sh: no free display number" >&2; exit 1; }
Xvfb ":$display" -screen 0 1600x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 100); do
    [[ -e /tmp/.X11-unix/X$display ]] && break
    sleep 0.05
done

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"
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
    grep -h "^$name " "$work"/run* | awk '{print $2}' | sort -n |
        awk -v name="$name" '{v[NR] = $1} END {
            if (NR) printf "%s over %d runs: median %.1f ms, largest %.1f ms\n", name, NR,
                (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[NR] }'
done
