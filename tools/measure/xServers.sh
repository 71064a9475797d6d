# Sourced by the measuring scripts here: a scratch directory, virtual X servers (Xvfb) on free
# display numbers, and the CPU a process has used, from /proc.
#
# Sets work (the scratch directory, removed on exit) and stopped (pids ended on exit, in turn).
# Gives startXvfb SIZE [CORE] (sets display and server; CORE pins the server with taskset),
# stopStarted PID (ends one of them now), cpu PID (the CPU seconds of a whole process so far,
# all its threads), share FROM TO SECONDS (the percent of one core in between) and machineLine.
work=$(mktemp -d)
stopped=()
cleanup() {
    local pid
    # errexit holds in the trap too: a process that ends with a failing status on the signal
    # (weston does) must not cut the cleanup short.
    for pid in "${stopped[@]}"; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
# A signal that is trapped ends the script through exit, so the cleanup always runs.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# A display number is free while neither its lock nor its socket exists; the server takes both
# before it answers, so a second call never picks the first one's number.
startXvfb() {
    local size=$1 core=${2:-} n pinned=()
    display=""
    for n in $(seq 90 140); do
        if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then
            display=$n
            break
        fi
    done
    [[ -n $display ]] || { echo "$(basename "$0"): no free display number" >&2; exit 1; }
    [[ -n $core ]] && pinned=(taskset -c "$core")
    "${pinned[@]}" Xvfb ":$display" -screen 0 "${size}x24" -nolisten tcp \
        >"$work/xvfb$display.log" 2>&1 &
    server=$!
    stopped+=("$server")
    for _ in $(seq 100); do
        [[ -e /tmp/.X11-unix/X$display ]] && return 0
        kill -0 "$server" 2>/dev/null || break
        sleep 0.05
    done
    echo "$(basename "$0"): Xvfb on :$display did not start" >&2
    cat "$work/xvfb$display.log" >&2
    exit 1
}

stopStarted() {
    local pid kept=()
    kill "$1" 2>/dev/null && wait "$1" 2>/dev/null || true
    for pid in "${stopped[@]}"; do
        [[ $pid == "$1" ]] || kept+=("$pid")
    done
    stopped=("${kept[@]}")
}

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
