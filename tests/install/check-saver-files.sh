#!/usr/bin/env bash
# check-saver-files.sh BUILD_DIR: what `cmake --install` puts in place for the screensaver hosts,
# installed under /usr in a scratch root. xscreensaver's hack leads to the program; its settings
# file is XML of the shape of Debian's own (xscreensaver-data's), names only options the
# program's --help lists, and every value its controls can give is one the program takes. MATE's
# entry draws on the host's window (--root) with xscreensaver's link, and desktop-file-validate
# says nothing of it but its one hint, that Screensaver is no main category (Debian's own saver
# entries draw the same). xsecurelock's module is a shell script that runs the installed program
# with --root.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/needs.sh"
needs xmllint desktop-file-validate
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
status=0
fail() { echo "$*"; status=1; }
program=/usr/games/wormfall

# xscreensaver: the hack in its hacks' directory, and the settings file.
hack=$root/usr/libexec/xscreensaver/wormfall
[[ -L $hack && $(readlink -f "$hack") == "$root$program" ]] || fail "$hack does not lead to $program"
xml=$root/usr/share/xscreensaver/config/wormfall.xml
xmllint --noout "$xml" || fail "$xml is not well-formed XML"
value() { xmllint --xpath "string($1)" "$xml"; }
[[ $(value '/screensaver/@name') == wormfall ]] || fail "the settings are not named wormfall"
[[ -n $(value '/screensaver/@_label') ]] || fail "the settings have no label"
[[ -n $(value 'normalize-space(/screensaver/_description)') ]] || fail "the settings have no description"
[[ $(value '/screensaver/command/@arg') == --root ]] || fail "the command does not draw with --root"
# Every element is one that Debian's settings files use.
elements=$(xmllint --xpath '//*' "$xml" | grep -o '<[a-z_][a-z_-]*' | tr -d '<' | sort -u | tr '\n' ' ')
[[ $elements == '_description boolean command number screensaver ' ]] \
  || fail "elements other than Debian's settings files use: $elements"
help=$(SDL_VIDEODRIVER=dummy timeout 10 "$root$program" --help) || fail "$program --help fails"
for option in $(xmllint --xpath '//@arg | //@arg-set | //@arg-unset' "$xml" | grep -o -- '--[a-z-]*'); do
  grep -qE -- "(^|[ ,])$option([ =,]|$)" <<<"$help" || fail "--help lists no $option"
done
# The slider's ends and its default, each in a saver run of its own window on SDL's dummy drivers:
# a value refused ends the program at once with status 2, a run taken ends with 0 at SIGTERM.
slider=/screensaver/number
[[ $(value "$slider/@type") == slider && $(value "$slider/@arg") == '--crawl-seconds %' ]] \
  || fail "no slider for --crawl-seconds"
for seconds in "$(value "$slider/@low")" "$(value "$slider/@default")" "$(value "$slider/@high")"; do
  ran=0
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout --preserve-status -s TERM 1 \
    "$root$program" --saver --crawl-seconds "$seconds" --sound 2>"$work/err" || ran=$?
  [[ $ran == 0 ]] || fail "--crawl-seconds $seconds: status $ran: $(cat "$work/err")"
done
[[ $(value '/screensaver/boolean/@arg-set') == --sound ]] || fail "no check box for --sound"

# MATE's screensaver.
entry=$root/usr/share/applications/screensavers/wormfall.desktop
said=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate fails: $said"
hint="$entry: hint: value \"Screensaver;\" for key \"Categories\" in group \"Desktop Entry\" does not contain a registered main category; application might only show up in a \"catch-all\" section of the application menu"
[[ $said == "$hint" ]] || fail "desktop-file-validate says more than its one hint: $said"
for field in 'Type=Application' 'Name=wormfall' \
  "Exec=${hack#"$root"} --root" "TryExec=${hack#"$root"}" \
  'Categories=Screensaver;' 'OnlyShowIn=MATE;' 'Terminal=false'; do
  grep -qxF "$field" "$entry" || fail "$entry: no line '$field'"
done

# xsecurelock's saver module.
module=$root/usr/libexec/xsecurelock/saver_wormfall
[[ -x $module ]] || fail "$module is not executable"
sh -n "$module" || fail "$module is not a shell script"
grep -qxF "exec $program --root" "$module" || fail "$module does not run $program --root"
exit "$status"
