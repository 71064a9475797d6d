#!/usr/bin/env bash
# tools/measure/wayland-program.sh [RUNS]: the real program's CPU while it crawls, on SDL's
# Wayland driver in weston beside the same program on X11, both in a virtual X server (Xvfb,
# 1600 x 1200; weston on its X11 backend fills it, so both windows open at 2x: 1280 x 960).
#
# Each run starts the program, lets it crawl for 2 seconds, then takes the CPU time of the whole
# process (all its threads: on Wayland, Mesa's renderer draws on threads of its own) and of the
# servers over 10 seconds, from /proc/PID/stat. RUNS (default 5) runs of each, in turn.
#
# Builds the default preset, or uses the build directory in WORMFALL_BUILD_DIR.
set -euo pipefail
runs=${1:-5}
source "$(dirname "${BASH_SOURCE[0]}")/inXvfb.sh"


# measure NAME SERVER_PID ENV...: one 10-second sample of the crawl.
measure() {
    local name=$1 other=$2
    shift 2
    env "$@" "$program" 2>>"$work/stderr" &
    local child=$!
    sleep 2
    local start end
    start=$(date +%s.%N)
    local c0 s0
    c0=$(cpu "$child")
    s0=$(cpu "$other")
    sleep 10
    local c1 s1
    c1=$(cpu "$child")
    s1=$(cpu "$other")
    end=$(date +%s.%N)
    kill -TERM "$child"
    wait "$child" || true
    local wall
    wall=$(awk -v a="$start" -v b="$end" 'BEGIN {print b - a}')
    echo "$name program $(share "$c0" "$c1" "$wall") server $(share "$s0" "$s1" "$wall")"
}

runtime="$work/runtime"
mkdir -m 0700 "$runtime"
DISPLAY=":$display" XDG_RUNTIME_DIR="$runtime" weston --backend=x11-backend.so --use-pixman \
    --no-config --idle-time=0 --width=1600 --height=1200 --socket=wormfall-measure \
    >"$work/weston.log" 2>&1 &
weston=$!
stopped+=("$weston")
for _ in $(seq 200); do
    [[ -e $runtime/wormfall-measure ]] && break
    sleep 0.05
done
[[ -e $runtime/wormfall-measure ]] || { cat "$work/weston.log" >&2; exit 1; }

machineLine
echo "CPU over 10 s of the crawl, percent of one core (server: weston on Wayland, Xvfb on X11):"
for run in $(seq "$runs"); do
    measure wayland "$weston" -u DISPLAY XDG_RUNTIME_DIR="$runtime" \
        WAYLAND_DISPLAY=wormfall-measure SDL_VIDEODRIVER=wayland | tee -a "$work/results"
    # On X11 the window opens on the same Xvfb, over weston's window.
    measure x11 "$server" DISPLAY=":$display" SDL_VIDEODRIVER=x11 | tee -a "$work/results"
done
grep -v '^wormfall: no sound' "$work/stderr" >&2 || true

for name in wayland x11; do
    grep "^$name " "$work/results" | awk -v name="$name" '
        NR == 1 {lo = hi = $3; slo = shi = $5}
        {if ($3 < lo) lo = $3; if ($3 > hi) hi = $3; if ($5 < slo) slo = $5; if ($5 > shi) shi = $5}
        END {printf "%s over %d runs: program %.2f-%.2f %%, server %.2f-%.2f %%\n",
             name, NR, lo, hi, slo, shi}'
done
