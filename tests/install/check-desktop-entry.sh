#!/usr/bin/env bash
# check-desktop-entry.sh FILE: desktop-file-validate finds nothing to say, not even a hint, and
# the entry has the fields the menu shows.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/needs.sh"
needs desktop-file-validate
file=$1
said=$(desktop-file-validate "$file" 2>&1) || { echo "$said"; exit 1; }
[[ -z $said ]] || { echo "desktop-file-validate: $said"; exit 1; }
status=0
for field in 'Type=Application' 'Name=wormfall' 'Exec=wormfall' 'Icon=wormfall' \
  'Terminal=false' 'Categories=Game;Amusement;'; do
  grep -qxF "$field" "$file" || { echo "$file: no line '$field'"; status=1; }
done
comments=$(grep -c '^Comment=.' "$file" || true)
[[ $comments == 1 ]] || { echo "$file: $comments Comment lines, not one"; status=1; }
exit "$status"
