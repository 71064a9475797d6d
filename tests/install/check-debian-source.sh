#!/usr/bin/env bash
# check-debian-source.sh SOURCE_DIR BUILD_DIR: a Debian source package of the sources, as a
# distribution would make one: a scratch copy of them with the debian/ folder beside this
# script (`dh $@ --buildsystem=cmake`, every hardening feature), data/changelog as its changelog,
# the installed copyright file (BUILD_DIR/copyright) as its copyright and
# data/wormfall.lintian-overrides as the package's overrides. `dpkg-buildpackage -us -uc -b`
# configures, builds, runs ctest and installs it offline, and makes the package and its debug
# package; `lintian -I --pedantic` on them and on the source finds no error, no warning and no
# hardening information; the package holds what installed-files lists, and nothing is installed
# twice over the prefix (no usr/usr).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/needs.sh"
needs git dpkg-buildpackage dh dpkg-source lintian
source=$1 build=$2
work=$(mktemp -d /tmp/debian-source-XXXX)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "$*"; status=1; }
tree=$work/wormfall-0.1.0
bash "$here/copy-sources.sh" "$source" "$tree"
cp -r "$here/debian" "$tree/debian"
cp "$source/data/changelog" "$tree/debian/changelog"
cp "$build/copyright" "$tree/debian/copyright"
cp "$source/data/wormfall.lintian-overrides" "$tree/debian/wormfall.lintian-overrides"
# The source package first, from the clean tree.
(cd "$work" && dpkg-source -b wormfall-0.1.0) >"$work/log" 2>&1 || { tail -n 20 "$work/log"; exit 1; }
# Offline: no proxy and no address that leads anywhere.
(cd "$tree" && env http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9 \
  dpkg-buildpackage -us -uc -b) >>"$work/log" 2>&1 || {
  grep -E -A20 '^[0-9]+: .*Failure$' "$work/log" | head -n 80; tail -n 40 "$work/log"; exit 1; }
grep -E '(tests passed|tests failed)' "$work/log" || fail "dh_auto_test ran no ctest"

debs=("$work"/wormfall_*.deb)
deb=${debs[0]}
[[ -f $deb ]] || { fail "dpkg-buildpackage made no wormfall_*.deb"; exit 1; }
[[ -n $(compgen -G "$work/wormfall-dbgsym_*.deb") ]] || fail "no debug package"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort >"$work/files"
diff <({ sed 's|^|/usr/|' "$here/installed-files"; echo /usr/share/lintian/overrides/wormfall; } |
  sort) "$work/files" || fail "the package holds other files (<: missing, >: extra)"
lintian -I --pedantic "$work"/*.changes "$work"/*.dsc >"$work/lintian" 2>&1 || true
grep -v 'running with root privileges' "$work/lintian" || true
! grep -qE '^(E|W): |^I: [^ ]+: hardening-' "$work/lintian" \
  || fail "lintian -I --pedantic: errors, warnings or hardening information"
exit "$status"
