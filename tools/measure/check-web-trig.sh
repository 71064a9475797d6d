#!/usr/bin/env bash
# tools/measure/check-web-trig.sh [--all-finite] [workers]: the web build's cosines and sines
# against the desktop build's. The worm step's cosSinSingle and the library's singles it falls
# back to (wasi-libc's in the browser, glibc's on the desktop) are compared for every single
# below 2^20 in size, both signs (about 2.5 billion; some 15 s on 15 cores), or with --all-finite
# for every finite single (about 2 minutes). Both sides are built with the project's number
# flags; the web side runs in node's WebAssembly, as in the browser.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
flags=(-std=c++20 -O2 -ffp-contract=off -fno-math-errno -Wall -Wextra -Wpedantic -Isrc)
sources=(tools/measure/trigDigest.cpp)
"${CXX:-c++}" "${flags[@]}" -pthread tools/measure/trigDigestMain.cpp "${sources[@]}" \
    -o "$out/trigDigest"
clang++-14 --target=wasm32-wasi "${flags[@]}" -fno-exceptions -mexec-model=reactor \
    tools/measure/trigDigestWasm.cpp "${sources[@]}" -o "$out/trigDigest.wasm"
args=()
workers=
for arg in "$@"; do
  if [[ $arg == --all-finite ]]; then args+=("$arg"); else workers=$arg; fi
done
node tools/measure/webTrigCheck.mjs "$out/trigDigest.wasm" "$out/trigDigest" ${workers:+"$workers"} \
    ${args[@]+"${args[@]}"}
