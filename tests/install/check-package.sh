#!/usr/bin/env bash
# check-package.sh BUILD_DIR: `cpack -G DEB` of that build makes a package named wormfall that
# holds the programs, the desktop entry, the three icons and the two manual pages under /usr,
# and depends on exactly the runtimes the programs link: SDL2, libpng, giflib, C and C++.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"; exit 1; }
debs=("$work"/wormfall_*.deb)
[[ -f ${debs[0]} ]] || { echo "cpack made no wormfall_*.deb"; cat "$work/cpack.log"; exit 1; }
deb=${debs[0]}
status=0

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
for path in /usr/bin/wormfall /usr/bin/wormfall-record \
  /usr/share/applications/wormfall.desktop \
  /usr/share/icons/hicolor/32x32/apps/wormfall.png \
  /usr/share/icons/hicolor/64x64/apps/wormfall.png \
  /usr/share/icons/hicolor/128x128/apps/wormfall.png \
  /usr/share/man/man6/wormfall.6 /usr/share/man/man1/wormfall-record.1; do
  grep -qxF "$path" "$work/files" || { echo "the package lacks $path"; status=1; }
done
# Nothing else but the directories above them: no test programs, no icon tool, no headers.
extra=$(grep -v '/$' "$work/files" | grep -cvxE '/usr/bin/wormfall(-record)?|/usr/share/applications/wormfall\.desktop|/usr/share/icons/hicolor/(32x32|64x64|128x128)/apps/wormfall\.png|/usr/share/man/man6/wormfall\.6|/usr/share/man/man1/wormfall-record\.1' || true)
[[ $extra == 0 ]] || { echo "the package holds $extra more files:"; cat "$work/files"; status=1; }

[[ $(dpkg-deb -f "$deb" Package) == wormfall ]] || { echo "package name: $(dpkg-deb -f "$deb" Package)"; status=1; }
[[ -n $(dpkg-deb -f "$deb" Maintainer) ]] || { echo "no Maintainer line"; status=1; }
[[ -n $(dpkg-deb -f "$deb" Description) ]] || { echo "no Description"; status=1; }
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed -E 's/^ +//; s/ .*//' | sort | tr '\n' ' ')
wanted='libc6 libgcc-s1 libgif7 libpng16-16 libsdl2-2.0-0 libstdc++6 '
[[ $names == "$wanted" ]] || { echo "Depends: $depends"; echo "wanted exactly: $wanted"; status=1; }
exit "$status"
