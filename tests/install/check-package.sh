#!/usr/bin/env bash
# check-package.sh BUILD_DIR: `cpack -G DEB` of that build makes a package named wormfall that
# holds under /usr exactly what `cmake --install` installs (installed-files) and the reason for
# the one warning of Debian's checker it silences; lintian finds no error and no warning in it,
# appstreamcli accepts its catalogue description with the desktop entry it names, and its
# copyright file is machine-readable. Its changelog and that description start at the package's
# version, and it depends on exactly the runtimes the programs link (SDL2, Xlib, libpng, giflib,
# C and C++) and what SDL loads on Wayland (EGL, Mesa's drivers, libdecor's plugin).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"; exit 1; }
debs=("$work"/wormfall_*.deb)
[[ -f ${debs[0]} ]] || { echo "cpack made no wormfall_*.deb"; cat "$work/cpack.log"; exit 1; }
deb=${debs[0]}
status=0
fail() { echo "$*"; status=1; }

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort >"$work/files"
diff <({ sed 's|^|/usr/|' "$here/installed-files"; echo /usr/share/lintian/overrides/wormfall; } |
  sort) "$work/files" || fail "the package holds other files (<: missing, >: extra)"

[[ $(dpkg-deb -f "$deb" Package) == wormfall ]] || fail "package name: $(dpkg-deb -f "$deb" Package)"
[[ -n $(dpkg-deb -f "$deb" Maintainer) ]] || fail "no Maintainer line"
[[ -n $(dpkg-deb -f "$deb" Description) ]] || fail "no Description"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed -E 's/^ +//; s/ .*//' | sort | tr '\n' ' ')
wanted='libc6 libdecor-0-0 libdecor-0-plugin-1-cairo libegl-mesa0 libegl1 libgcc-s1 libgif7 '
wanted+='libgl1-mesa-dri '
wanted+='libpng16-16 libsdl2-2.0-0 libstdc++6 libwayland-client0 libwayland-cursor0 libx11-6 '
wanted+='libxkbcommon0 '
[[ $names == "$wanted" ]] || fail "Depends: $depends; wanted exactly: $wanted"

# Lintian's errors and warnings fail; its information tags and the overridden one do not.
lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 || {
  grep -v 'running with root privileges' "$work/lintian"; fail "lintian: errors or warnings"; }

root=$work/root
dpkg-deb -x "$deb" "$root"
# It fails on warnings too, such as a desktop entry it cannot find in the tree.
appstreamcli validate-tree --no-net "$root" >"$work/appstream" 2>&1 || {
  cat "$work/appstream"; fail "appstreamcli does not accept the package's metainfo"; }

# The strict parser of Debian's own Python library refuses a copyright file that is not in the
# machine-readable format, or a Files paragraph without its copyright and licence.
/usr/bin/python3 - "$root/usr/share/doc/wormfall/copyright" <<'PY' || fail "copyright file refused"
import sys
from debian.copyright import Copyright
with open(sys.argv[1], encoding="utf-8") as f:
    copyright = Copyright(f, strict=True)
assert copyright.header.upstream_name == "wormfall", copyright.header.upstream_name
for paragraph in copyright.all_files_paragraphs():
    assert paragraph.copyright and paragraph.license, paragraph.files
PY

version=$(dpkg-deb -f "$deb" Version)
logged=$(zcat "$root/usr/share/doc/wormfall/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[[ $logged == "$version" ]] || fail "the changelog's newest entry is $logged, the package $version"
released=$(grep -o -m 1 '<release version="[^"]*"' "$root"/usr/share/metainfo/*.metainfo.xml |
  sed 's/.*="//; s/"$//')
[[ $released == "$version" ]] || fail "the metainfo's newest release is $released, the package $version"
exit "$status"
