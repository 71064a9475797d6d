#!/usr/bin/env bash
# tools/check/check-trig.sh [threads]: the exhaustive check that the worm step's own cosine and
# sine give the library's singles for every single below 2^20 in size (about 2.5 billion
# arguments; seconds on many cores), on every path this processor has: one at a time and in
# vector lanes. Builds the core library of the default preset first, or of the build directory
# in WORMFALL_BUILD_DIR.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
build=${WORMFALL_BUILD_DIR:-build/default}
[[ -n ${WORMFALL_BUILD_DIR:-} ]] || cmake --preset default >/dev/null
cmake --build "$build" --target wormfall_core >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The project's own number flags: every operation rounded on its own, no fused multiply-add.
"${CXX:-c++}" -std=c++20 -O2 -ffp-contract=off -fno-math-errno -Wall -Wextra -Wpedantic \
    -I"$root/src" -pthread tools/check/trigCheck.cpp "$build/libwormfall_core.a" \
    -o "$out/trigCheck"
"$out/trigCheck" "$@"
