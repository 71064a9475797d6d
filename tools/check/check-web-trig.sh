#!/usr/bin/env bash
# tools/check/check-web-trig.sh [--all-finite] [--every N] [workers]: the web build's cosines
# and sines against the desktop build's. The worm step's cosSinSingle and the library's singles
# it falls back to (wasi-libc's in the browser, glibc's on the desktop) are compared for every
# single below 2^20 in size, both signs (about 2.5 billion; some 20 s on 15 cores), or with
# --all-finite for every finite single (about 2 minutes). Both sides are built with the
# project's number flags by the web preset (or the build directory in WORMFALL_BUILD_DIR, one
# configured with WORMFALL_WEB); the web side runs in node's WebAssembly, as in the browser.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
build=${WORMFALL_BUILD_DIR:-build/web}
[[ -n ${WORMFALL_BUILD_DIR:-} ]] || cmake --preset web >/dev/null
cmake --build "$build" --target wormfall_trig_digest wormfall_web >/dev/null
exec node tools/check/webTrigCheck.mjs "$build/wasm/wormfall_trig_digest.wasm" \
    "$build/wormfall_trig_digest" "$@"
