#!/usr/bin/env bash
# copy-sources.sh SOURCE_DIR DEST: copies the files git tracks in SOURCE_DIR, as they are in its
# working tree, into DEST: the sources as a clone of them with the work in progress would hold.
set -euo pipefail
source=$1 dest=$2
mkdir -p "$dest"
cd "$source"
git ls-files -z | while IFS= read -r -d '' f; do [[ -e $f ]] && printf '%s\0' "$f"; done |
  tar --null -T - -cf - | tar -C "$dest" -xf -
