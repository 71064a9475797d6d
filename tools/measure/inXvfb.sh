# Sourced by the measuring scripts here: builds the program and starts a virtual X server
# (Xvfb, 1600 x 1200 unless screenSize is set before, so the window opens at 2x: 1280 x 960) on
# a free display number.
#
# Sets root, program, work (a scratch directory), display (its number) and server (Xvfb's pid);
# the pids in `stopped` (Xvfb's among them) are ended and the scratch directory removed on exit.
# Gives cpu PID (the CPU seconds of a whole process so far, all its threads) and share FROM TO
# SECONDS (the percent of one core in between).
# Builds the default preset, or uses the build directory in WORMFALL_BUILD_DIR.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"

build=${WORMFALL_BUILD_DIR:-build/default}
if [[ -z ${WORMFALL_BUILD_DIR:-} ]]; then
    cmake --preset default >/dev/null
fi
cmake --build "$build" --target wormfall >/dev/null
program=$root/$build/wormfall
[[ $build = /* ]] && program=$build/wormfall

work=$(mktemp -d)
stopped=()
cleanup() {
    local pid
    for pid in "${stopped[@]}"; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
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
[[ -n $display ]] || { echo "$(basename "$0"): no free display number" >&2; exit 1; }
Xvfb ":$display" -screen 0 "${screenSize:-1600x1200}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
server=$!
stopped+=("$server")
for _ in $(seq 100); do
    [[ -e /tmp/.X11-unix/X$display ]] && break
    sleep 0.05
done

machineLine() {
    echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 |
        sed 's/^ //'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
}

ticks=$(getconf CLK_TCK)
cpu() {
    awk -v t="$ticks" '{sub(/^.*\) /, ""); printf "%.2f", ($12 + $13) / t}' "/proc/$1/stat"
}
share() {
    awk -v a="$1" -v b="$2" -v s="$3" 'BEGIN {printf "%.2f", 100 * (b - a) / s}'
}
