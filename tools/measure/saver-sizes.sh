#!/usr/bin/env bash
# tools/measure/saver-sizes.sh [SECONDS] [CORE]: what the saver costs with --root on roots of
# several sizes (Xvfb's screen: 1 x 1, 100 x 75 and 320 x 200 show a thumbnail, 640 x 480 the
# picture at 1x), the program pinned to CORE (default 14) and Xvfb beside it. For each size:
# the program's CPU share of one core over SECONDS (default 10) of crawl, from its second
# second on, and its sleeps a second (voluntary context switches of its main thread: a paced
# frame sleeps on the display connection and for the X server's answer, so about 120 at its
# pace of 60 frames a second, fewer when frames overrun).
#
# Builds the default preset, or uses the build directory in WORMFALL_BUILD_DIR; WORMFALL_PROGRAM
# names another program to measure instead (an earlier build, say).
set -euo pipefail
seconds=${1:-10}
core=${2:-14}
screenSize=640x480
source "$(dirname "${BASH_SOURCE[0]}")/inXvfb.sh"
stopStarted "$server"
program=${WORMFALL_PROGRAM:-$program}

sleeps() {
    awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/task/$1/status"
}

machineLine
for size in 1x1 100x75 320x200 640x480; do
    startXvfb "$size"
    DISPLAY=":$display" SDL_AUDIODRIVER=dummy taskset -c "$core" "$program" --root \
        2>"$work/stderr" &
    saver=$!
    stopped+=("$saver")
    sleep 1
    p0=$(cpu "$saver") w0=$(sleeps "$saver")
    sleep "$seconds"
    p1=$(cpu "$saver") w1=$(sleeps "$saver")
    kill -0 "$saver" 2>/dev/null || { echo "saver-sizes.sh: the saver ended by itself" >&2; exit 1; }
    echo "$size: program $(share "$p0" "$p1" "$seconds") % of a core," \
        "$(awk -v a="$w0" -v b="$w1" -v s="$seconds" 'BEGIN { printf "%.1f", (b - a) / s }')" \
        "sleeps a second"
    stopStarted "$saver"
    stopStarted "$server"
    if [[ -s $work/stderr ]]; then cat "$work/stderr" >&2; fi
done
