#!/usr/bin/env bash
# tools/measure/paced-pairs.sh BEFORE_PROGRAM AFTER_PROGRAM [PAIRS [SECONDS]]: what two builds
# of the real program cost while they crawl at their own pace, side by side, at the same time.
#
# Each pair starts two virtual X servers (Xvfb, 1600 x 1200, so the windows open at 2x:
# 1280 x 960) and runs BEFORE under one and AFTER under the other together, each through the
# watcher (watchProgram.cpp), which measures over SECONDS of crawl (after its first two, with
# no damage reports asked of the server meanwhile) the CPU share of one core of the program's
# main thread and of its X server. Gives, per pair, each build's program and server share, their
# sum and the ratio after/before of the sums, with the frames shown per second (counted over a
# second before and a second after) and the peak resident memory (VmHWM); then the ratios'
# median, smallest and largest, and each build's range of sums. PAIRS defaults to 5, SECONDS to
# 30. After its crawl each watcher ends its program as real-program.sh's do (the credit key, then
# a key in the rise), so a pair lasts about SECONDS + 6 s.
#
# The four processes run on four cores of their own (taskset; each watcher on its program's
# core, which its program inherits): PAIR_CORES="A B C D" (default: the allowed cores' third to
# sixth, or the last four where fewer than six). One build gets A (program) and B (server), the
# other C and D, and they swap from pair to pair, so a slower core does not weigh on one build;
# the build on A and B starts a moment before the other.
# Exits 2 on wrong arguments and 1 when a watcher fails (its reason on the standard error).
set -euo pipefail
usage="usage: $(basename "$0") BEFORE_PROGRAM AFTER_PROGRAM [PAIRS [SECONDS]]"
[[ $# -ge 2 && $# -le 4 ]] || { echo "$usage" >&2; exit 2; }
programs=("$(realpath "$1")" "$(realpath "$2")")
pairs=${3:-5}
seconds=${4:-30}
names=(before after)
for program in "${programs[@]}"; do
    [[ -x $program ]] || { echo "$(basename "$0"): $program is not a program" >&2; exit 2; }
done

# The cores this process may run on, one a line, from a list such as 0-3,6,8-11.
allowedCores() {
    awk '/^Cpus_allowed_list:/ {
        n = split($2, parts, ",")
        for (i = 1; i <= n; ++i) {
            m = split(parts[i], ends, "-")
            for (c = ends[1]; c <= ends[m]; ++c) print c
        }
    }' /proc/self/status
}
if [[ -n ${PAIR_CORES:-} ]]; then
    read -r -a cores <<<"$PAIR_CORES"
else
    mapfile -t allowed < <(allowedCores)
    from=2
    ((${#allowed[@]} >= 6)) || from=$((${#allowed[@]} - 4))
    ((from >= 0)) || { echo "$(basename "$0"): fewer than 4 cores; set PAIR_CORES" >&2; exit 2; }
    cores=("${allowed[@]:from:4}")
fi
((${#cores[@]} == 4)) || { echo "$(basename "$0"): PAIR_CORES needs four cores" >&2; exit 2; }
[[ $(printf '%s\n' "${cores[@]}" | sort -u | wc -l) == 4 ]] ||
    echo "$(basename "$0"): PAIR_CORES repeats a core; the builds will share it" >&2

here=$(dirname "${BASH_SOURCE[0]}")
source "$here/xServers.sh"
source "$here/watcher.sh"
source "$here/spread.sh"

# field NAME FILE: the value on the watcher's line NAME.
field() {
    awk -v name="$1" '$1 == name {print $2; found = 1} END {exit !found}' "$2"
}

machineLine
echo "$pairs pairs, crawl measured over $seconds s, cores ${cores[*]}"
for pair in $(seq "$pairs"); do
    # Pair 1 gives before the first two cores, pair 2 the last two, and so on; the build on the
    # first two starts first, so neither build always starts second.
    first=$(((pair - 1) % 2))
    order=(0 1)
    ((first == 0)) || order=(1 0)
    # Both servers first, then both watchers back to back, so that the crawls overlap.
    for build in "${order[@]}"; do
        coreSet=$(((build + first) % 2))
        programCore=${cores[2 * coreSet]} serverCore=${cores[2 * coreSet + 1]}
        programCores[build]=$programCore
        startXvfb 1600x1200 "$serverCore"
        servers[build]=$server
        displays[build]=$display
        coreText[build]="${names[build]} on $programCore, its server on $serverCore"
    done
    for build in "${order[@]}"; do
        DISPLAY=":${displays[build]}" taskset -c "${programCores[build]}" "$work/watchProgram" \
            "${programs[build]}" "$seconds" "${servers[build]}" >"$work/pair$pair.${names[build]}" \
            2>"$work/stderr.${names[build]}" &
        watchers[build]=$!
        stopped+=("$!")
    done
    failed=0
    for build in 0 1; do
        if ! wait "${watchers[build]}"; then
            echo "$(basename "$0"): pair $pair: the watcher of ${names[build]} failed" >&2
            failed=1
        fi
        stopStarted "${watchers[build]}"
        stopStarted "${servers[build]}"
        grep -v '^wormfall: no sound' "$work/stderr.${names[build]}" >&2 || true
    done
    ((failed == 0)) || exit 1

    echo "pair $pair (${coreText[0]}; ${coreText[1]}):"
    for build in 0 1; do
        out=$work/pair$pair.${names[build]}
        programCpu=$(field crawl_cpu "$out")
        serverCpu=$(field server_cpu "$out")
        sum=$(awk -v a="$programCpu" -v b="$serverCpu" 'BEGIN {printf "%.2f", a + b}')
        echo "${names[build]} $pair $programCpu $serverCpu $sum $(field crawl_peak_rss "$out")" \
            >>"$work/results"
        printf '  %-6s program %6.2f %%, server %6.2f %%, sum %6.2f %% of a core; %.1f fps,' \
            "${names[build]}" "$programCpu" "$serverCpu" "$sum" \
            "$(field crawl_frames_per_second "$out")"
        printf ' peak RSS %.1f MiB\n' "$(field crawl_peak_rss "$out")"
    done
    awk -v pair="$pair" '$2 == pair {sum[$1] = $5}
        END {if (sum["before"] <= 0) exit 1; printf "%.4f\n", sum["after"] / sum["before"]}' \
        "$work/results" >>"$work/ratios"
    echo "  ratio after/before of the sums: $(tail -n1 "$work/ratios")"
done

read -r count median smallest largest < <(spread <"$work/ratios")
printf 'ratio after/before over %d pairs: median %.3f, smallest %.3f, largest %.3f\n' \
    "$count" "$median" "$smallest" "$largest"
# column NAME N: build NAME's values in the results' column N, spread.
column() {
    awk -v name="$1" -v n="$2" '$1 == name {print $n}' "$work/results" | spread
}
for name in "${names[@]}"; do
    read -r _ _ sumLow sumHigh < <(column "$name" 5)
    read -r _ _ programLow programHigh < <(column "$name" 3)
    read -r _ _ serverLow serverHigh < <(column "$name" 4)
    read -r _ _ rssLow rssHigh < <(column "$name" 6)
    printf '%-6s sum %.2f-%.2f %% (program %.2f-%.2f %%, server %.2f-%.2f %%),' \
        "$name" "$sumLow" "$sumHigh" "$programLow" "$programHigh" "$serverLow" "$serverHigh"
    printf ' peak RSS %.1f-%.1f MiB\n' "$rssLow" "$rssHigh"
done
