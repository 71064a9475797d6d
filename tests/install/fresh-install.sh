#!/usr/bin/env bash
# fresh-install.sh [DEB | BUILD_DIR]: installs the Debian package in a clean minimal Debian 12
# root (debootstrap --variant=minbase, cached as /tmp/fresh-debian-base.tar), as a person would
# with `apt-get install ./wormfall_*.deb`, then checks that the recorder works from it, the
# program starts on SDL's dummy drivers, `man wormfall` shows the page and the menu entry and
# icons are in place, and that `apt-get remove wormfall` takes every file away again. Given a
# build directory, it makes the package from it with cpack first. DEB defaults to the one
# ./run-package makes. Needs root and the package archive this machine's apt uses: without them
# it skips (status 77). About 15 seconds with the cached root, a minute or two more to make that
# root.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
skip=77
deb=${1:-$here/../../build/package/out/wormfall_0.1.0_amd64.deb}
[[ $(id -u) == 0 ]] || { echo "fresh-install: skipped: needs root (for chroot)" >&2; exit $skip; }
made=$(mktemp -d)
root=$(mktemp -d /tmp/fresh-install-XXXX)
if [[ -d $deb ]]; then
  cpack -G DEB --config "$deb/CPackConfig.cmake" -B "$made" >"$made/cpack.log" 2>&1 \
    || { cat "$made/cpack.log"; exit 1; }
  debs=("$made"/wormfall_*.deb)
  deb=${debs[0]}
fi
[[ -f $deb ]] || { echo "fresh-install: no package $deb (make it with ./run-package)" >&2; exit 2; }

base=/tmp/fresh-debian-base.tar
mounted=()
cleanup() {
  for ((m = ${#mounted[@]} - 1; m >= 0; m--)); do
    umount "${mounted[m]}" 2>/dev/null || umount -l "${mounted[m]}" 2>/dev/null || true
  done
  if ! findmnt -rn -o TARGET | grep -q "^$root/"; then rm -rf --one-file-system "$root"; fi
  rm -rf --one-file-system "$made"
}
trap cleanup EXIT
if [[ ! -f $base ]]; then
  command -v debootstrap >/dev/null || apt-get install -y -q debootstrap >/dev/null 2>&1 \
    || { echo "fresh-install: skipped: cannot install debootstrap" >&2; exit $skip; }
  # The archive this machine's own apt uses, so that the root matches it (debootstrap's own
  # default when apt names none).
  mirror=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  [[ -n $mirror ]] || mirror=$(awk '$1=="deb"{print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
  echo "fresh-install: making a minimal Debian 12 root" >&2
  debootstrap --variant=minbase bookworm "$made/r" ${mirror:+"$mirror"} >"$made/log" 2>&1 \
    || { echo "fresh-install: skipped: debootstrap failed: $(tail -1 "$made/log")" >&2; exit $skip; }
  # Written under another name first, so that a run stopped half way leaves no broken cache.
  tar -C "$made/r" -cf "$base.part" . && mv "$base.part" "$base"
  rm -rf --one-file-system "$made/r"
fi
tar -C "$root" -xf "$base"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
for m in proc sys dev dev/pts; do
  mount --bind "/$m" "$root/$m"
  mounted+=("$root/$m")
done

# The PATH ends in /usr/games, where wormfall is, as a user's login PATH does on Debian
# (/etc/profile; root's has no games).
inRoot() {
  chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb DEBIAN_FRONTEND=noninteractive \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin:/usr/games \
    bash -euo pipefail -c "$1"
}

SECONDS=0
inRoot 'apt-get update -q >/dev/null 2>&1' \
  || { echo "fresh-install: skipped: the root reaches no package mirror" >&2; exit $skip; }
before=$(inRoot "dpkg-query -W -f '\${Package}\n' | sort")
echo "fresh-install: apt-get install ./$(basename "$deb")" >&2
inRoot "apt-get install -y -q --no-install-recommends ./tmp/$(basename "$deb") >/tmp/install.log" \
  || { inRoot 'cat /tmp/install.log'; exit 1; }
after=$(inRoot "dpkg-query -W -f '\${Package}\n' | sort")
echo "fresh-install: packages it brought: $(comm -13 <(echo "$before") <(echo "$after") | wc -l)" >&2

status=0
check() { # check WHAT COMMAND: runs COMMAND in the root, says WHAT and whether it held
  if inRoot "$2"; then echo "fresh-install: ok: $1" >&2; else echo "fresh-install: FAILED: $1" >&2; status=1; fi
}
check "wormfall-record writes the credit PNG, the trace and a GIF, status 0" '
  wormfall-record --time-of-day 43200 --key crawl:20="?" --key wait=x --snap credit \
    --out /tmp/out --gif /tmp/run.gif
  test -s /tmp/out/credit.png && test -s /tmp/out/trace.json && test -s /tmp/run.gif
  head -c 6 /tmp/run.gif | grep -q GIF89a'
check "wormfall starts (SDL dummy drivers) and ends with status 0 on SIGINT" '
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout --preserve-status -s INT -k 5 2 wormfall'
check "wormfall without a display says Illegal function call, status 1" '
  set +e; SDL_VIDEODRIVER=x11 wormfall 2>/tmp/err; code=$?; set -e
  test $code = 1 && grep -q "Illegal function call" /tmp/err'
check "the menu entry and its three icons" '
  test -f /usr/share/applications/wormfall.desktop
  for s in 32 64 128; do test -s /usr/share/icons/hicolor/${s}x$s/apps/wormfall.png; done'
inRoot 'apt-get install -y -q --no-install-recommends man-db >/dev/null 2>&1'
check "man wormfall and man wormfall-record" '
  MANWIDTH=80 man wormfall | grep -q "Illegal function call"
  MANWIDTH=80 man wormfall-record | grep -q -- "--gif-until"'

files=$(inRoot 'dpkg -L wormfall' | while read -r f; do [[ -d $root$f ]] || echo "$f"; done)
echo "fresh-install: apt-get remove wormfall" >&2
inRoot 'apt-get remove -y -q wormfall >/tmp/remove.log' || { inRoot 'cat /tmp/remove.log'; exit 1; }
left=0
for f in $files; do [[ -e $root$f ]] && { echo "fresh-install: left behind: $f" >&2; left=1; }; done
((left)) && status=1 || echo "fresh-install: ok: removing took away all $(wc -w <<<"$files") files" >&2
inRoot '! dpkg-query -W -f "\${db:Status-Abbrev}" wormfall 2>/dev/null | grep -q "^ii"' \
  || { echo "fresh-install: FAILED: wormfall is still installed" >&2; status=1; }

echo "fresh-install: $([[ $status == 0 ]] && echo passed || echo FAILED) after ${SECONDS}s" >&2
exit "$status"
