#!/usr/bin/env bash
# check-man-pages.sh PAGE...: man formats each page at 80 columns without a single warning.
set -euo pipefail
status=0
for page in "$@"; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || {
    echo "$page: man failed: $warnings"; status=1; continue; }
  [[ -z $warnings ]] || { echo "$page: $warnings"; status=1; }
done
exit "$status"
