#!/usr/bin/env bash
# tools/measure/web-crawl-frames.sh [cpu] [rounds]: one crawl frame (the 50 worm steps, the
# nudge and the poll, on the memory backend; tools/measure/crawlFrames.cpp) in the web build's
# WebAssembly under node against the desktop build's, both from the same source, in turns on
# one pinned core (4 unless given), 10 rounds of each unless given. Builds the ci preset first.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
cpu=${1:-4}
rounds=${2:-10}
cmake --preset ci >/dev/null
cmake --build --preset ci --target wormfall_crawl_frames wormfall_web >/dev/null
results=$(mktemp)
trap 'rm -f "$results"' EXIT
for ((round = 1; round <= rounds; ++round)); do
  taskset -c "$cpu" build/ci/wormfall_crawl_frames 1 | sed 's/^/desktop /'
  taskset -c "$cpu" node tools/measure/runWasi.mjs build/ci/wasm/crawlFrames.wasm 1 |
    sed 's/^/wasm /'
done | tee "$results"
for build in desktop wasm; do
  grep "^$build " "$results" | cut -d' ' -f2 | sort -n |
    awk -v build="$build" '{ v[NR] = $1 } END {
      printf "%s crawl frame: median %.2f us, %.2f to %.2f over %d rounds\n", build,
             (v[int((NR + 1) / 2)] + v[int(NR / 2) + 1]) / 2, v[1], v[NR], NR }'
done
