#!/usr/bin/env bash
# check-icons.sh ICON_DIR RECORDER: each icon is a black rounded tile on a transparent square,
# reaching its edges, with the figure centred on it and nothing else; the figure takes the same
# share of the tile at every size; at 128 pixels it is exactly the figure the recorder snaps at
# start-up (in the block at (100, 100), 21 x 37 pixels), each pixel a 3 x 3 square; and the
# scalable icon, drawn at 128 pixels, is the 128-pixel icon: the same colours in every pixel,
# the tile's edge within antialiasing's share.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/needs.sh"
needs identify convert compare rsvg-convert
icons=$1 recorder=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "$*"; status=1; }
svg=$icons/scalable/wormfall.svg
if [[ -f $svg ]]; then
  rsvg-convert -w 128 -h 128 "$svg" -o "$work/svg-128.png" || fail "$svg: rsvg-convert fails"
else
  fail "$svg: missing"
fi
for size in 32 48 64 128 scalable; do
  icon=$icons/${size}x${size}/wormfall.png
  if [[ $size == scalable ]]; then
    [[ -f $work/svg-128.png ]] || continue
    icon=$work/svg-128.png size=128
    big=$icons/128x128/wormfall.png
    convert "$big" -alpha off "$work/big-rgb.png"
    convert "$icon" -alpha off "$work/svg-rgb.png"
    differ=$(compare -metric AE "$work/big-rgb.png" "$work/svg-rgb.png" null: 2>&1) || true
    [[ $differ == 0 ]] || fail "$svg: differs from the 128-pixel icon's colours in $differ pixels"
    # The tile's outline: the two alpha channels apart by at most a hundredth on average.
    convert "$big" -alpha extract "$work/big-a.png"
    convert "$icon" -alpha extract "$work/svg-a.png"
    apart=$(compare -metric MAE "$work/big-a.png" "$work/svg-a.png" null: 2>&1 |
      sed -E 's/.*\((.*)\)/\1/') || true
    awk -v a="$apart" 'BEGIN { exit !(a + 0 <= 0.01) }' || fail "$svg: its tile's outline is off ($apart)"
  fi
  [[ -f $icon ]] || { fail "$icon: missing"; continue; }
  mid=$((size / 2))
  read -r w h alpha corner top side <<<"$(identify -format \
    "%w %h %A %[fx:p{0,0}.a] %[fx:p{$mid,0}.a] %[fx:p{0,$mid}.a]\n" "$icon")"
  [[ $w == "$size" && $h == "$size" ]] || fail "$icon: ${w}x$h"
  [[ $alpha == [Bb]lend || $alpha == True ]] || fail "$icon: no alpha channel ($alpha)"
  [[ $corner == 0 ]] || fail "$icon: the corner's alpha is $corner, not 0 (no rounded corner)"
  [[ $top == 1 && $side == 1 ]] || fail "$icon: the tile does not reach the edges ($top, $side)"
  # The figure: whatever is not black. Outside its box everything is black, seen or not.
  read -r fw fh fx fy <<<"$(convert "$icon" -alpha off -format '%@' info: | tr 'x+' '  ')"
  rest=$(convert "$icon" -alpha off -fill black \
    -draw "rectangle $fx,$fy $((fx + fw - 1)),$((fy + fh - 1))" -format '%[fx:maxima]' info:)
  [[ $rest == 0 ]] || fail "$icon: the tile is not black around the figure ($rest)"
  for gap in "$fx $((size - fx - fw)) across" "$fy $((size - fy - fh)) down"; do
    read -r before after way <<<"$gap"
    ((before - after <= 1 && after - before <= 1)) || fail "$icon: not centred $way ($before, $after)"
  done
  echo "$size $fh" >>"$work/heights"
done
# The same share at every size, to the pixel: the 128-pixel figure's height scaled to each.
read -r _ tall < <(grep '^128 ' "$work/heights" || echo "128 0")
while read -r size fh; do
  want=$((tall * size / 128))
  ((fh - want <= 1 && want - fh <= 1)) || fail "${size}x$size: the figure is $fh pixels tall, not $want"
done <"$work/heights"

"$recorder" --time-of-day 0 --snap figure --out "$work" --max-frames 1 >/dev/null 2>&1 || true
[[ -f $work/figure.png ]] || { echo "the recorder made no figure snapshot"; exit 1; }
convert "$work/figure.png" -crop 21x37+100+100 +repage -trim +repage "$work/figure-only.png"
read -r bw bh <<<"$(identify -format '%w %h' "$work/figure-only.png")"
convert "$icons/128x128/wormfall.png" -alpha off -trim +repage "$work/big.png"
convert "$work/big.png" -sample "${bw}x$bh!" "$work/icon.png"
differ=$(compare -metric AE "$work/icon.png" "$work/figure-only.png" null: 2>&1) || true
[[ $differ == 0 ]] || fail "128x128 icon and the figure differ in $differ pixels"
# Scaled by 3 and nothing else: every 3 x 3 square is one colour.
convert "$work/icon.png" -sample "$((bw * 3))x$((bh * 3))!" "$work/again.png"
differ=$(compare -metric AE "$work/big.png" "$work/again.png" null: 2>&1) || true
[[ $differ == 0 ]] || fail "128x128 icon is not the figure scaled by 3 ($differ pixels)"
exit "$status"
