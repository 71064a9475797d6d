#!/usr/bin/env bash
# check-man-pages.sh VERSION PAGE...: each page's .TH names the package at VERSION, mandoc's lint
# finds nothing in it (not even a style note), and man formats it at 80 columns without a
# single warning.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/needs.sh"
needs man mandoc
version=$1
shift
status=0
for page in "$@"; do
  th=$(grep -m 1 '^\.TH ' "$page" || true)
  [[ $th =~ \"wormfall\ $version\" ]] || { echo "$page: .TH does not name wormfall $version: $th"; status=1; }
  lint=$(mandoc -Tlint -W style "$page" 2>&1) || { echo "$page: mandoc -Tlint: $lint"; status=1; }
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || {
    echo "$page: man failed: $warnings"; status=1; continue; }
  [[ -z $warnings ]] || { echo "$page: $warnings"; status=1; }
done
exit "$status"
