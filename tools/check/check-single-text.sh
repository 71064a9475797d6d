#!/usr/bin/env bash
# tools/check/check-single-text.sh [threads]: the exhaustive check that trace.json writes every
# finite single (about 4.3 billion) in its shortest text; minutes on many cores.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"${CXX:-c++}" -std=c++20 -O2 -Wall -Wextra -Wpedantic -I"$root" -pthread \
    tools/check/singleTextCheck.cpp tools/record/jsonReals.cpp -o "$out/singleTextCheck"
"$out/singleTextCheck" "$@"
