#!/usr/bin/env bash
# check-folders.sh SOURCE_DIR: the project configured as Debian's dh configures it (CMake's
# default generator, Unix Makefiles; build type None; a multiarch LIBDIR; no install-all
# dependency), with the folders given as a packager may give them: LIBEXECDIR and DATADIR
# absolute, the games' folder relative and untyped (-DWORMFALL_INSTALL_GAMESDIR=bin). `make`
# builds it, `make install DESTDIR=...` puts every file under the prefix's folders and nowhere
# else (no usr/usr), the program in /usr/bin, xscreensaver's link relative and leading to it,
# and the saver entries naming it. The relative value stays relative in the cache, typed or not.
# A cross build (CMAKE_SYSTEM_NAME given) stops at configure time without an emulator for the
# generators that run at build time, and runs them through the one it is given.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/needs.sh"
needs cmake make ninja
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "$*"; status=1; }
cd "$work"
cmake -S "$source" -B obj -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_INSTALL_LIBDIR=lib/x86_64-linux-gnu -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_INSTALL_LIBEXECDIR=/usr/libexec -DCMAKE_INSTALL_DATADIR=/usr/share \
  -DWORMFALL_INSTALL_GAMESDIR=bin -DBUILD_TESTING=OFF >log 2>&1 || { cat log; exit 1; }
grep -qx 'WORMFALL_INSTALL_GAMESDIR:PATH=bin' obj/CMakeCache.txt \
  || fail "the untyped games' folder became $(grep '^WORMFALL_INSTALL_GAMESDIR' obj/CMakeCache.txt)"
make -C obj -j"$(nproc)" >log 2>&1 || { tail -n 30 log; exit 1; }
make -C obj install DESTDIR="$work/root" >log 2>&1 || { tail -n 30 log; exit 1; }
outside=$(cd root && find . -mindepth 1 \( -type f -o -type l \) | grep -vE '^\./usr/(bin|share|libexec)/' || true)
[[ -z $outside ]] || fail "installed outside /usr's bin, share and libexec: $outside"
[[ -x root/usr/bin/wormfall && -x root/usr/bin/wormfall-record ]] || fail "no /usr/bin/wormfall or wormfall-record"
hack=root/usr/libexec/xscreensaver/wormfall
[[ -L $hack && $(readlink "$hack") != /* ]] || fail "$hack is not a relative link"
[[ $(readlink -f "$hack") == "$work/root/usr/bin/wormfall" ]] || fail "$hack leads to $(readlink -f "$hack")"
grep -qxF 'Exec=/usr/libexec/xscreensaver/wormfall --root' \
  root/usr/share/applications/screensavers/wormfall.desktop \
  || fail "MATE's entry does not run the program by xscreensaver's link"
grep -qxF 'exec /usr/bin/wormfall --root' root/usr/libexec/xsecurelock/saver_wormfall \
  || fail "xsecurelock's module does not run /usr/bin/wormfall"
# Typed, the relative value stays as given too, and a new configure keeps it.
cmake -S "$source" -B typed -DWORMFALL_INSTALL_GAMESDIR:PATH=bin -DBUILD_TESTING=OFF >log 2>&1 \
  && cmake typed >>log 2>&1 || { cat log; exit 1; }
grep -qx 'WORMFALL_INSTALL_GAMESDIR:PATH=bin' typed/CMakeCache.txt \
  || fail "the typed games' folder became $(grep '^WORMFALL_INSTALL_GAMESDIR' typed/CMakeCache.txt)"

cmake -S "$source" -B cross -G Ninja -DCMAKE_SYSTEM_NAME=Linux -DBUILD_TESTING=OFF >log 2>&1 \
  && fail "a cross build without an emulator configures"
grep -q 'CMAKE_CROSSCOMPILING_EMULATOR to a program' log || { cat log; fail "no word of the emulator"; }
rm -rf cross
cmake -S "$source" -B cross -G Ninja -DCMAKE_SYSTEM_NAME=Linux -DBUILD_TESTING=OFF \
  -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/env >log 2>&1 || { cat log; exit 1; }
for output in generated/vgaFont.cpp icons/48x48/wormfall.png icons/scalable/wormfall.svg; do
  ninja -C cross -t commands "$output" | tail -n 1 | grep -q ' /usr/bin/env [^ ]*/wormfall[-_]' \
    || fail "the cross build does not make $output through its emulator"
done
exit "$status"
