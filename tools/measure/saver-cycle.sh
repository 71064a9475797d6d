#!/usr/bin/env bash
# tools/measure/saver-cycle.sh [CYCLES]: what the program costs as a saver on the root window of
# a virtual X server (Xvfb, 1920 x 1080, so the picture is letterboxed at 2x), with --root and
# the default 30-second crawl. A cycle lasts about 33.4 s: 1800 crawl frames, the hop and some
# 20 fall sweeps at 60 a second, and the 3-second rise. Gives the CPU share of one core of the
# program and of the X server over CYCLES such lengths (default 2), from the program's second
# second on, and over the first 10 s of crawl alone, from the scheduler's own counts.
#
# Builds the default preset, or uses the build directory in WORMFALL_BUILD_DIR.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
cycles=${1:-2}
cycleSeconds=33.4

build=${WORMFALL_BUILD_DIR:-build/default}
if [[ -z ${WORMFALL_BUILD_DIR:-} ]]; then
    cmake --preset default >/dev/null
fi
cmake --build "$build" --target wormfall >/dev/null
program=$root/$build/wormfall
[[ $build = /* ]] && program=$build/wormfall

work=$(mktemp -d)
server="" saver=""
cleanup() {
    [[ -n $saver ]] && kill "$saver" 2>/dev/null && wait "$saver" 2>/dev/null
    [[ -n $server ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

display=""
for n in $(seq 90 140); do
    if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then
        display=$n
        break
    fi
done
[[ -n $display ]] || { echo "saver-cycle.sh: no free display number" >&2; exit 1; }
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 100); do
    [[ -e /tmp/.X11-unix/X$display ]] && break
    sleep 0.05
done

# CPU time a process has run so far, in nanoseconds.
cpu() { cut -d' ' -f1 "/proc/$1/schedstat"; }
# A share of one core, in per cent: CPU nanoseconds over wall seconds.
share() { awk -v ns="$1" -v s="$2" 'BEGIN { printf "%.2f", ns / 1e9 / s * 100 }'; }

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"
DISPLAY=":$display" SDL_AUDIODRIVER=dummy "$program" --root 2>"$work/stderr" &
saver=$!
sleep 1
crawl=10 whole=$(awk -v c="$cycles" -v s="$cycleSeconds" 'BEGIN { print c * s }')
p0=$(cpu "$saver") s0=$(cpu "$server")
sleep "$crawl"
p1=$(cpu "$saver") s1=$(cpu "$server")
sleep "$(awk -v w="$whole" -v c="$crawl" 'BEGIN { print w - c }')"
p2=$(cpu "$saver") s2=$(cpu "$server")
echo "crawl, ${crawl} s: program $(share $((p1 - p0)) "$crawl") %, Xvfb $(share $((s1 - s0)) "$crawl") % of a core"
echo "$cycles cycles, ${whole} s: program $(share $((p2 - p0)) "$whole") %, Xvfb $(share $((s2 - s0)) "$whole") % of a core"
kill -0 "$saver" 2>/dev/null || { echo "saver-cycle.sh: the saver ended by itself" >&2; exit 1; }
if [[ -s $work/stderr ]]; then cat "$work/stderr" >&2; fi
