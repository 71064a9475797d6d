#!/usr/bin/env bash
# check-install.sh BUILD_DIR: `cmake --install BUILD_DIR --prefix P --strip` puts exactly the files
# of installed-files under P, the program in games/ and the recorder in bin/, both runnable, and
# the program reachable from xscreensaver's hacks' directory.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" --strip >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
status=0
diff <(sort "$here/installed-files") <(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) \
  || { echo "cmake --install put other files (<: missing, >: extra)"; status=1; }
[[ $(readlink -f "$prefix/libexec/xscreensaver/wormfall") == "$(readlink -f "$prefix/games/wormfall")" ]] \
  || { echo "libexec/xscreensaver/wormfall does not lead to games/wormfall"; status=1; }
for program in games/wormfall bin/wormfall-record; do
  [[ -x $prefix/$program ]] || { echo "$program is not executable"; status=1; }
done
"$prefix/bin/wormfall-record" --help >/dev/null || { echo "the installed recorder fails"; status=1; }
exit "$status"
