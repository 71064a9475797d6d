#!/usr/bin/env bash
# check-release-package.sh SOURCE_DIR: ./run-package, run in two copies of the sources' tracked
# files (as they are in the working tree) in two folders of different names, one after the
# other, makes byte-identical packages and debug packages; both programs in the package have
# the five hardening features of Debian's flags (PIE, stack protector, fortify, relro and
# bindnow: Debian 12's flags give no control-flow protection); and `lintian -I --pedantic`
# finds no error, no warning and no hardening information in either package. The README's
# figures of the two packages are theirs. Several minutes: two whole builds.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/needs.sh"
needs git cmake ninja dpkg-buildflags dpkg-parsechangelog hardening-check lintian cmp
source=$1
work=$(mktemp -d /tmp/release-package-XXXX)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "$*"; status=1; }
built=()
# No space in either: dpkg-buildflags maps no folder whose path has one (run-package warns).
for folder in one/wormfall two/a-longer-path/wf; do
  bash "$here/copy-sources.sh" "$source" "$work/$folder"
  deb=$("$work/$folder/run-package" 2>"$work/log") || { tail -n 30 "$work/log"; exit 1; }
  built+=("$deb")
done
for kind in wormfall_ wormfall-dbgsym_; do
  first=("$(dirname "${built[0]}")/$kind"*)
  second=("$(dirname "${built[1]}")/$kind"*)
  [[ -f ${first[0]} && -f ${second[0]} ]] || { fail "no ${kind}* package"; continue; }
  if ! cmp "${first[0]}" "${second[0]}"; then
    fail "the two $(basename "${first[0]}") differ"
    command -v diffoscope >/dev/null && diffoscope --text - "${first[0]}" "${second[0]}" | head -n 60
  fi
done

deb=${built[0]}
root=$work/root
dpkg-deb -x "$deb" "$root"
for program in usr/games/wormfall usr/bin/wormfall-record; do
  report=$(hardening-check --nocfprotection "$root/$program") || fail "hardening-check: $report"
  for feature in 'Position Independent Executable' 'Stack protected' 'Fortify Source functions' \
    'Read-only relocations' 'Immediate binding'; do
    grep -q "^ $feature: yes" <<<"$report" || fail "$program: $(grep "^ $feature:" <<<"$report")"
  done
done
lintian -I --pedantic "$deb" "$(dirname "$deb")"/wormfall-dbgsym_*.ddeb >"$work/lintian" 2>&1 || true
grep -v 'running with root privileges' "$work/lintian" || true
! grep -qE '^(E|W): |^I: [^ ]+: hardening-' "$work/lintian" \
  || fail "lintian -I --pedantic: errors, warnings or hardening information"

# The README's figures: the package's size, its files' and its Installed-Size, the debug
# package's size.
flat=$(tr -s ' \n' '  ' <"$source/README.md")
stated() { sed -nE "s/.*$1.*/\1/p" <<<"$flat" | tr -d ',' | head -n 1; }
files=$(find "$root" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%d", (s + 512) / 1024 }')
ddeb=$(compgen -G "$(dirname "$deb")/wormfall-dbgsym_*.ddeb" | head -n 1)
for figure in "The package is \`wormfall\` \(([0-9,]+) bytes|$(stat -c %s "$deb")" \
  "its files take ([0-9,]+) KiB|$files" \
  "Installed-Size says ([0-9,]+) KiB|$(dpkg-deb -f "$deb" Installed-Size)" \
  "The debug package is ([0-9,]+) bytes|$(stat -c %s "$ddeb")"; do
  said=$(stated "${figure%|*}")
  [[ $said == "${figure##*|}" ]] || fail "README: '${figure%|*}' says ${said:-nothing}, the package: ${figure##*|}"
done
exit "$status"
