#!/usr/bin/env bash
# tools/measure/saver-sizes.sh [SECONDS] [CORE] [ROUNDS]: what the saver costs with --root on
# roots of several sizes (Xvfb's screen: 1 x 1, 100 x 75 and 320 x 200 show a thumbnail,
# 640 x 480 the picture at 1x). The four run side by side, each in an Xvfb of its own, every
# program pinned to CORE (default 14), so that they meet the same machine. For each size and
# each of ROUNDS (default 3) of SECONDS (default 10): the program's CPU share of one core, from
# its second second on, and its sleeps a second (voluntary context switches of its main thread:
# a paced frame sleeps on the display connection and for the X server's answer, so about 120
# at its pace of 60 frames a second, fewer when frames overrun).
#
# Builds the default preset, or uses the build directory in WORMFALL_BUILD_DIR; WORMFALL_PROGRAM
# names another program to measure instead (an earlier build, say).
set -euo pipefail
seconds=${1:-10}
core=${2:-14}
rounds=${3:-3}
# SAVER_SIZES gives the sizes in another order (they start in turn, and the machine may favour
# one started earlier or later): "640x480 320x200 100x75 1x1".
read -ra sizes <<<"${SAVER_SIZES:-1x1 100x75 320x200 640x480}"
screenSize=640x480
source "$(dirname "${BASH_SOURCE[0]}")/inXvfb.sh"
stopStarted "$server"
program=${WORMFALL_PROGRAM:-$program}

sleeps() {
    awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/task/$1/status"
}

machineLine
savers=()
for size in "${sizes[@]}"; do
    startXvfb "$size"
    DISPLAY=":$display" SDL_AUDIODRIVER=dummy taskset -c "$core" "$program" --root \
        2>>"$work/stderr" &
    savers+=($!)
    stopped+=($!)
done
sleep 1
for round in $(seq "$rounds"); do
    p0=() w0=()
    for saver in "${savers[@]}"; do
        p0+=("$(cpu "$saver")") w0+=("$(sleeps "$saver")")
    done
    sleep "$seconds"
    line="round $round:"
    for i in "${!savers[@]}"; do
        saver=${savers[$i]}
        kill -0 "$saver" 2>/dev/null || { echo "saver-sizes.sh: a saver ended" >&2; exit 1; }
        line+=" ${sizes[$i]} $(share "${p0[$i]}" "$(cpu "$saver")" "$seconds") %"
        line+=" ($(awk -v a="${w0[$i]}" -v b="$(sleeps "$saver")" -v s="$seconds" \
            'BEGIN { printf "%.0f", (b - a) / s }')/s);"
    done
    echo "${line%;}"
done
if [[ -s $work/stderr ]]; then cat "$work/stderr" >&2; fi
