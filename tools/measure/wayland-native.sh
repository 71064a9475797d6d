#!/usr/bin/env bash
# tools/measure/wayland-native.sh [ROUNDS [SECONDS]]: what the program costs on its own Wayland
# window, beside a plain shared-memory client and beside itself on X11 (and on SDL's Wayland
# path, as before), all with a 1280 x 960 window (2x) that changes at 60 Hz.
#
# Each round runs, in turn: the program on weston (its X11 backend with pixman, in Xvfb
# 1600 x 1200), the plain client (the shared wayland-floor's `wlfloor 50 20`: 50 squares of
# 20 x 20 a frame) on weston, the program on a second weston that draws through GL (Mesa's
# software renderer; for its memory), the program through SDL's Wayland driver on weston, the
# program on sway (headless, pixman, an output of 1600 x 1200, run as an unprivileged user as
# sway wants), the plain client on sway, and the program on X11 (Xvfb). Each sample lets the client
# run 2 s, then takes the CPU time of the whole client (all its threads) and of each server over
# SECONDS (default 20) from /proc/PID/stat. ROUNDS (default 3). Then, per configuration, the
# range over the rounds.
#
# Memory, at the end of each sample: the client's peak resident memory (VmHWM, peakKiB), its
# resident memory then (rssKiB) and where that lies (from /proc/PID/smaps: the pictures in
# shared memory, pictureKiB: its frame buffers on Wayland, its MIT-SHM image on X11; other
# shared memory, such as libdecor's title bar and shadow, otherShmKiB; the heap and other
# private memory, anonKiB; the pages of the program and its libraries, filesKiB); and its
# proportional set size (pssKiB) and, with the servers, pssWithServersKiB: the client's PSS and
# how far each server's PSS grew from just before the client started, so that memory the client
# and a server share is counted once.
#
# Pinned: the client on the first of MEASURE_CORES (default "7 8 9"), the compositors on the
# second, Xvfb on the third. Builds the default preset, or uses WORMFALL_BUILD_DIR; the plain
# client is built with WAYLAND_FLOOR_BUILD (default: ../shared/tools/wayland-floor/build beside
# the checkout).
set -euo pipefail
rounds=${1:-3}
seconds=${2:-20}
read -r -a cores <<<"${MEASURE_CORES:-7 8 9}"
screenSize=1600x1200
source "$(dirname "${BASH_SOURCE[0]}")/inXvfb.sh"
stopStarted "$server"
startXvfb "$screenSize" "${cores[2]}"
floorBuild=${WAYLAND_FLOOR_BUILD:-$root/../shared/tools/wayland-floor/build}
[[ -x $floorBuild ]] || { echo "$(basename "$0"): no $floorBuild (set WAYLAND_FLOOR_BUILD)" >&2; exit 1; }
floor=$("$floorBuild" "$work/wlfloor")
nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)

peak() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }
pss() { awk '/^Pss:/ {print $2}' "/proc/$1/smaps_rollup"; }
# The resident memory of PID by kind, as "rssKiB N pictureKiB N otherShmKiB N anonKiB N
# filesKiB N".
residentKinds() {
    awk '
        /^[0-9a-f]+-[0-9a-f]+ / { name = NF >= 6 ? $6 : ""; for (i = 7; i <= NF; ++i) name = name " " $i
            kind = name ~ /wormfall-frames|^\/SYSV/ ? "picture" : name ~ /^\/memfd:|^\/dev\/shm/ ? "otherShm" : name == "" || name ~ /^\[/ ? "anon" : "files"
            next }
        /^Rss:/ { kb[kind] += $2; total += $2 }
        END { printf "rssKiB %d pictureKiB %d otherShmKiB %d anonKiB %d filesKiB %d", total,
              kb["picture"], kb["otherShm"], kb["anon"], kb["files"] }' "/proc/$1/smaps"
}

# sample NAME SERVERS... -- COMMAND...: one sample of COMMAND beside the servers' pids.
sample() {
    local name=$1 servers=() pid
    shift
    while [[ $1 != -- ]]; do servers+=("$1"); shift; done
    shift
    local p0=()
    for pid in "${servers[@]}"; do p0+=("$(pss "$pid")"); done
    taskset -c "${cores[0]}" "$@" >/dev/null 2>>"$work/stderr" &
    local child=$!
    sleep 2
    # The client itself, not the env or setpriv in front of it (they exec it, same pid).
    local start c0 s0=() c1 s1=() end wall
    start=$(date +%s.%N)
    c0=$(cpu "$child")
    for pid in "${servers[@]}"; do s0+=("$(cpu "$pid")"); done
    sleep "$seconds"
    c1=$(cpu "$child")
    for pid in "${servers[@]}"; do s1+=("$(cpu "$pid")"); done
    end=$(date +%s.%N)
    local hwm kinds clientPss withServers
    hwm=$(peak "$child")
    kinds=$(residentKinds "$child")
    clientPss=$(pss "$child")
    withServers=$clientPss
    for i in "${!servers[@]}"; do
        withServers=$((withServers + $(pss "${servers[$i]}") - ${p0[$i]}))
    done
    kill -TERM "$child"
    wait "$child" || true
    wall=$(awk -v a="$start" -v b="$end" 'BEGIN {print b - a}')
    local line="$name client $(share "$c0" "$c1" "$wall")" total
    total=$(share "$c0" "$c1" "$wall")
    for i in "${!servers[@]}"; do
        local s
        s=$(share "${s0[$i]}" "${s1[$i]}" "$wall")
        line+=" server$i $s"
        total=$(awk -v a="$total" -v b="$s" 'BEGIN {printf "%.2f", a + b}')
    done
    echo "$line total $total peakKiB $hwm $kinds pssKiB $clientPss pssWithServersKiB $withServers"
}

# weston in the Xvfb, filling it.
westonRuntime="$work/weston-runtime"
mkdir -m 0700 "$westonRuntime"
DISPLAY=":$display" XDG_RUNTIME_DIR="$westonRuntime" taskset -c "${cores[1]}" weston \
    --backend=x11-backend.so --use-pixman --no-config --idle-time=0 --width=1600 --height=1200 \
    --socket=wormfall-measure >"$work/weston.log" 2>&1 &
weston=$!
stopped+=("$weston")
# A second weston drawing through GL (Mesa's software renderer), which copies a shared-memory
# picture out at once and lets the buffer go: the program's memory where one buffer serves.
glRuntime="$work/weston-gl-runtime"
mkdir -m 0700 "$glRuntime"
DISPLAY=":$display" XDG_RUNTIME_DIR="$glRuntime" taskset -c "${cores[1]}" weston \
    --backend=x11-backend.so --no-config --idle-time=0 --width=1600 --height=1200 \
    --socket=wormfall-measure-gl >"$work/weston-gl.log" 2>&1 &
westonGl=$!
stopped+=("$westonGl")
# sway headless, as the unprivileged user, with its runtime directory; windows float at their
# own size.
swayRuntime=$(mktemp -d /tmp/wormfall-measure-sway-XXXXXX)
chown 65534:65534 "$swayRuntime"
chmod 0700 "$swayRuntime"
cat >"$swayRuntime/config" <<CONFIG
output HEADLESS-1 mode 1600x1200 position 0 0
for_window [title=".*"] floating enable
CONFIG
chmod 0644 "$swayRuntime/config"
# The plain client where the unprivileged user may run it (the scratch directory is root's).
install -m 0755 "$floor" "$swayRuntime/wlfloor"
env -i PATH="$PATH" XDG_RUNTIME_DIR="$swayRuntime" WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 taskset -c "${cores[1]}" "${nobody[@]}" sway -c "$swayRuntime/config" \
    >"$work/sway.log" 2>&1 &
sway=$!
stopped+=("$sway")
for _ in $(seq 200); do
    [[ -e $westonRuntime/wormfall-measure && -e $glRuntime/wormfall-measure-gl &&
        -e $swayRuntime/wayland-1 ]] && break
    sleep 0.05
done
[[ -e $westonRuntime/wormfall-measure ]] || { cat "$work/weston.log" >&2; exit 1; }
[[ -e $glRuntime/wormfall-measure-gl ]] || { cat "$work/weston-gl.log" >&2; exit 1; }
[[ -e $swayRuntime/wayland-1 ]] || { cat "$work/sway.log" >&2; exit 1; }

onWeston=(env -u DISPLAY XDG_RUNTIME_DIR="$westonRuntime" WAYLAND_DISPLAY=wormfall-measure
          SDL_AUDIODRIVER=dummy)
onWestonGl=(env -u DISPLAY XDG_RUNTIME_DIR="$glRuntime" WAYLAND_DISPLAY=wormfall-measure-gl
            SDL_AUDIODRIVER=dummy)
onSway=("${nobody[@]}" env -u DISPLAY XDG_RUNTIME_DIR="$swayRuntime" WAYLAND_DISPLAY=wayland-1
        SDL_AUDIODRIVER=dummy)
machineLine
echo "CPU over $seconds s, percent of one core (weston: server0 weston, server1 Xvfb; sway:"
echo "server0 sway; X11: server0 Xvfb); memory in KiB (see the head of this script):"
for round in $(seq "$rounds"); do
    {
        sample native-weston "$weston" "$server" -- "${onWeston[@]}" "$program" --scale 2
        sample floor-weston "$weston" "$server" -- "${onWeston[@]}" "$floor" 50 20
        sample native-weston-gl "$westonGl" "$server" -- "${onWestonGl[@]}" "$program" --scale 2
        sample sdl-weston "$weston" "$server" -- "${onWeston[@]}" SDL_VIDEODRIVER=wayland \
            "$program" --scale 2
        sample native-sway "$sway" -- "${onSway[@]}" "$program" --scale 2
        sample floor-sway "$sway" -- "${onSway[@]}" "$swayRuntime/wlfloor" 50 20
        sample x11 "$server" -- env DISPLAY=":$display" SDL_AUDIODRIVER=dummy \
            "$program" --scale 2
    } | tee -a "$work/results"
done
rm -rf "$swayRuntime"
grep -v '^wormfall: no sound' "$work/stderr" | grep -v '^frames ' >&2 || true

for name in native-weston floor-weston native-weston-gl sdl-weston native-sway floor-sway x11; do
    grep "^$name " "$work/results" | awk -v name="$name" '
        { for (i = 2; i < NF; i += 2) { v[$i] = $(i + 1)
              if (NR == 1 || $(i + 1) < lo[$i]) lo[$i] = $(i + 1)
              if (NR == 1 || $(i + 1) > hi[$i]) hi[$i] = $(i + 1)
              if (NR == 1) order[++n] = $i } }
        END { printf "%s over %d rounds:", name, NR
              for (k = 1; k <= n; ++k) printf " %s %s-%s", order[k], lo[order[k]], hi[order[k]]
              print "" }'
done
