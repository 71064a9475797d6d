#!/usr/bin/env bash
# tools/measure/saver-cycle.sh [CYCLES]: what the program costs as a saver on the root window of
# a virtual X server (Xvfb, 1920 x 1080, so the picture is letterboxed at 2x), with --root and
# the default 30-second crawl. A cycle lasts about 33.4 s: 1800 crawl frames, the hop and some
# 20 fall sweeps at 60 a second, and the 3-second rise. Gives the CPU share of one core of the
# program (all its threads) and of the X server over CYCLES such lengths (default 2), from the
# program's second second on, and over the first 10 s of crawl alone, from /proc/PID/stat.
#
# Builds the default preset, or uses the build directory in WORMFALL_BUILD_DIR.
set -euo pipefail
cycles=${1:-2}
cycleSeconds=33.4
screenSize=1920x1080
source "$(dirname "${BASH_SOURCE[0]}")/inXvfb.sh"

machineLine
DISPLAY=":$display" SDL_AUDIODRIVER=dummy "$program" --root 2>"$work/stderr" &
saver=$!
stopped+=("$saver")
sleep 1
crawl=10
whole=$(awk -v c="$cycles" -v s="$cycleSeconds" 'BEGIN { print c * s }')
p0=$(cpu "$saver") s0=$(cpu "$server")
sleep "$crawl"
p1=$(cpu "$saver") s1=$(cpu "$server")
sleep "$(awk -v w="$whole" -v c="$crawl" 'BEGIN { print w - c }')"
p2=$(cpu "$saver") s2=$(cpu "$server")
echo "crawl, ${crawl} s: program $(share "$p0" "$p1" "$crawl") %," \
    "Xvfb $(share "$s0" "$s1" "$crawl") % of a core"
echo "$cycles cycles, ${whole} s: program $(share "$p0" "$p2" "$whole") %," \
    "Xvfb $(share "$s0" "$s2" "$whole") % of a core"
kill -0 "$saver" 2>/dev/null || { echo "saver-cycle.sh: the saver ended by itself" >&2; exit 1; }
if [[ -s $work/stderr ]]; then cat "$work/stderr" >&2; fi
