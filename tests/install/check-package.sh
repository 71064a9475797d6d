#!/usr/bin/env bash
# check-package.sh BUILD_DIR: `cpack -G DEB` of that build makes a package named wormfall, xz
# compressed, that holds under /usr exactly what `cmake --install` installs (installed-files)
# and the reason for the one warning of Debian's checker it silences; lintian finds no error and
# no warning in it, appstreamcli accepts its catalogue description with the desktop entry it
# names, and its copyright file is machine-readable. Its changelog and that description start
# at the package's version; it depends on exactly the runtimes the programs link (SDL2, Xlib,
# libpng, giflib, C and C++), recommends what SDL loads on Wayland (EGL, Mesa's drivers,
# libdecor's plugin) and suggests the screensaver hosts. Beside it the debug package holds
# exactly the debug files of the two programs, by their build IDs, which the programs, stripped
# of them and of .comment, link to; lintian finds nothing wrong in it either.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/needs.sh"
needs cpack dpkg-shlibdeps dpkg-parsechangelog lintian appstreamcli readelf python3:debian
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
wanted='libc6 libdecor-0-0 libgcc-s1 libgif7 libpng16-16 libsdl2-2.0-0 libstdc++6 '
wanted+='libwayland-client0 libx11-6 libxcursor1 libxkbcommon0 '
[[ $names == "$wanted" ]] || fail "Depends: $depends; wanted exactly: $wanted"
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ $recommends == 'libegl1, libgl1-mesa-dri, libdecor-0-plugin-1-cairo' ]] || fail "Recommends: $recommends"
suggests=$(dpkg-deb -f "$deb" Suggests)
[[ $suggests == 'xscreensaver | mate-screensaver | xsecurelock' ]] || fail "Suggests: $suggests"
members=$(ar t "$deb" | tr '\n' ' ')
[[ $members == 'debian-binary control.tar.gz data.tar.xz ' ]] || fail "not xz compressed: $members"

ddebs=("$work"/wormfall-dbgsym_*.ddeb)
ddeb=${ddebs[0]}
[[ -f $ddeb ]] || fail "cpack made no wormfall-dbgsym_*.ddeb"

# Lintian's errors and warnings fail; its information tags and the overridden one do not.
lintian --fail-on error,warning "$deb" ${ddeb:+"$ddeb"} >"$work/lintian" 2>&1 || {
  grep -v 'running with root privileges' "$work/lintian"; fail "lintian: errors or warnings"; }

root=$work/root
dpkg-deb -x "$deb" "$root"
if [[ -f $ddeb ]]; then
  dpkg-deb -x "$ddeb" "$work/debug"
  ids=()
  for program in usr/games/wormfall usr/bin/wormfall-record; do
    id=$(readelf -n "$root/$program" | sed -n 's/.*Build ID: //p')
    ids+=("$id")
    debug=usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
    [[ -s $work/debug/$debug ]] || fail "the debug package has no $debug for $program"
    sections=$(readelf -S -W "$root/$program")
    [[ $sections != *' .comment '* && $sections != *' .debug_info '* ]] \
      || fail "$program keeps .comment or its debug information"
    [[ $(readelf -p .gnu_debuglink "$root/$program" 2>/dev/null) == *"${id:2}.debug"* ]] \
      || fail "$program does not link to $debug"
  done
  [[ $(dpkg-deb -f "$ddeb" Build-Ids) == "${ids[*]}" || $(dpkg-deb -f "$ddeb" Build-Ids) == "${ids[1]} ${ids[0]}" ]] \
    || fail "the debug package's Build-Ids: $(dpkg-deb -f "$ddeb" Build-Ids), the programs': ${ids[*]}"
  held=$(cd "$work/debug" && find usr -type f | wc -l)
  [[ $held == 2 ]] || fail "the debug package holds $held files, not the programs' two"
fi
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
