#!/usr/bin/env bash
# tools/measure/saver-sizes.sh [SECONDS] [CORE] [ROUNDS]: what the saver costs with --root on
# roots of several sizes (Xvfb's screen: 1 x 1, 100 x 75 and 320 x 200 show a thumbnail,
# 640 x 480 the picture at 1x). The four run side by side, each in an Xvfb of its own, every
# program pinned to CORE (default 14), so that they meet the same machine. For each size and
# each of ROUNDS (default 3) of SECONDS (default 10): the program's CPU share of one core, from
# its second second on (the nanoseconds its threads ran, from /proc/PID/task/*/schedstat), and
# its sleeps a second (voluntary context switches of its main thread: a paced frame sleeps on
# the display connection and for the X server's answer, so about 120 at its pace of 60 frames a
# second, fewer when frames overrun).
#
# The savers start one after the other, and the machine favours some places in that order by up
# to a few tenths of a point. So the rounds are run four times, the savers started anew each
# time in another order, every size once in every place. At the end, for each size: the mean
# share over all rounds, and how far it lay from 640 x 480's of the same round (the mean, and
# the range over the four orders' means).
#
# Builds the default preset, or uses the build directory in WORMFALL_BUILD_DIR; WORMFALL_PROGRAM
# names another program to measure instead (an earlier build, say).
set -euo pipefail
seconds=${1:-10}
core=${2:-14}
rounds=${3:-3}
sizes=(1x1 100x75 320x200 640x480)
screenSize=640x480
source "$(dirname "${BASH_SOURCE[0]}")/inXvfb.sh"
stopStarted "$server"
program=${WORMFALL_PROGRAM:-$program}

sleeps() {
    awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/task/$1/status"
}
# Seconds the threads running now have run, to the nanosecond (the ticks of cpu are 10 ms).
ran() {
    cat /proc/"$1"/task/*/schedstat | awk '{ t += $1 } END { printf "%.6f", t / 1e9 }'
}

machineLine
results=$work/shares
for rotation in "${!sizes[@]}"; do
    order=("${sizes[@]:rotation}" "${sizes[@]:0:rotation}")
    echo "order: ${order[*]}"
    savers=() servers=()
    for size in "${order[@]}"; do
        startXvfb "$size"
        servers+=("$server")
        DISPLAY=":$display" SDL_AUDIODRIVER=dummy taskset -c "$core" "$program" --root \
            2>>"$work/stderr" &
        savers+=($!)
        stopped+=($!)
    done
    sleep 1
    for round in $(seq "$rounds"); do
        p0=() w0=()
        for saver in "${savers[@]}"; do
            p0+=("$(ran "$saver")") w0+=("$(sleeps "$saver")")
        done
        sleep "$seconds"
        line="round $round:"
        for i in "${!savers[@]}"; do
            saver=${savers[$i]}
            kill -0 "$saver" 2>/dev/null || { echo "saver-sizes.sh: a saver ended" >&2; exit 1; }
            percent=$(share "${p0[$i]}" "$(ran "$saver")" "$seconds")
            echo "$rotation $round ${order[$i]} $percent" >>"$results"
            line+=" ${order[$i]} $percent %"
            line+=" ($(awk -v a="${w0[$i]}" -v b="$(sleeps "$saver")" -v s="$seconds" \
                'BEGIN { printf "%.0f", (b - a) / s }')/s);"
        done
        echo "${line%;}"
    done
    for pid in "${savers[@]}" "${servers[@]}"; do stopStarted "$pid"; done
done
awk -v sizes="${sizes[*]}" '
    { share[$1, $2, $3] = $4; rotations[$1]; rounds[$2] }
    END {
        n = split(sizes, size, " ")
        for (k = 1; k <= n; ++k) {
            s = size[k]; sum = 0; count = 0; low = 1e9; high = -1e9; whole = 0
            for (r in rotations) {
                d = 0; c = 0
                for (q in rounds) {
                    sum += share[r, q, s]; ++count
                    d += share[r, q, s] - share[r, q, "640x480"]; ++c
                }
                d /= c; whole += d
                if (d < low) low = d
                if (d > high) high = d
            }
            printf "%-8s mean %.2f %%, from 640x480 %+.2f (orders %+.2f to %+.2f)\n", s,
                sum / count, whole / length(rotations), low, high
        }
    }' "$results"
if [[ -s $work/stderr ]]; then cat "$work/stderr" >&2; fi
