#!/usr/bin/env bash
# check-readme-page.sh README PAGE_DIR: the README's table of the built page states each file's
# size and its size at gzip -9, and their totals, as the page in PAGE_DIR has them.
set -euo pipefail
readme=$1 page=$2
status=0
fail() { echo "$*"; status=1; }
total=0 totalGz=0 rows=0
while IFS='|' read -r _ name bytes gz _; do
  [[ -n ${name// /} ]] || continue
  bytes=$(tr -d ' ,' <<<"$bytes") gz=$(tr -d ' ,' <<<"$gz")
  if [[ $name == *Total* ]]; then
    [[ $bytes == "$total" && $gz == "$totalGz" ]] || fail "README: Total $bytes, $gz; the page: $total, $totalGz"
    continue
  fi
  file=$(grep -o '`[^`]*`' <<<"$name" | head -n 1 | tr -d '`' || true)
  [[ -f $page/$file ]] || { fail "README names $file, which the page does not have"; continue; }
  size=$(stat -c %s "$page/$file") zipped=$(gzip -9 -n -c "$page/$file" | wc -c)
  ((total += size, totalGz += zipped, rows += 1))
  [[ $bytes == "$size" && $gz == "$zipped" ]] || fail "README: $file $bytes, $gz bytes; built: $size, $zipped"
done < <(sed -n '/^| The built page/,/^$/p' "$readme" | tail -n +3)
((rows > 0)) || fail "README: no table of the built page"
on_page=$(find "$page" -maxdepth 1 -type f | wc -l)
((on_page == rows)) || fail "the page has $on_page files, the README's table $rows"
exit "$status"
