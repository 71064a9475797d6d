# Sourced by the measuring scripts here: builds the program and starts a virtual X server
# (Xvfb, 1600 x 1200 unless screenSize is set before, so the window opens at 2x: 1280 x 960) on
# a free display number.
#
# Sets root, program, work (a scratch directory), display (its number) and server (Xvfb's pid);
# the pids in `stopped` (Xvfb's among them) are ended and the scratch directory removed on exit.
# Gives cpu PID (the CPU seconds of a whole process so far, all its threads) and share FROM TO
# SECONDS (the percent of one core in between), and the rest of xServers.sh.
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

source "$root/tools/measure/xServers.sh"
startXvfb "${screenSize:-1600x1200}"
