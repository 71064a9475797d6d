#!/usr/bin/env bash
# check-icons.sh ICON_DIR RECORDER: each icon is a square PNG with a transparent background, and
# the 128-pixel one, laid on black and taken back to one pixel per block pixel, is exactly the
# figure the recorder snaps at start-up (the block at (100, 100), 21 x 37 pixels).
set -euo pipefail
icons=$1 recorder=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for size in 32 64 128; do
  icon=$icons/${size}x${size}/wormfall.png
  [[ -f $icon ]] || { echo "$icon: missing"; status=1; continue; }
  read -r w h alpha corner <<<"$(identify -format '%w %h %A %[fx:p{0,0}.a]\n' "$icon")"
  [[ $w == "$size" && $h == "$size" ]] || { echo "$icon: ${w}x$h"; status=1; }
  [[ $alpha == [Bb]lend || $alpha == True ]] || { echo "$icon: no alpha channel ($alpha)"; status=1; }
  [[ $corner == 0 ]] || { echo "$icon: the corner's alpha is $corner, not 0"; status=1; }
done
"$recorder" --time-of-day 0 --snap figure --out "$work" --max-frames 1 >/dev/null 2>&1 || true
[[ -f $work/figure.png ]] || { echo "the recorder made no figure snapshot"; exit 1; }
# At 128 pixels the block is scaled by 3 (63 x 111) and centred: left 32, top 8.
convert "$icons/128x128/wormfall.png" -background black -flatten -crop 63x111+32+8 +repage \
  -sample 21x37 "$work/icon.png"
convert "$work/figure.png" -crop 21x37+100+100 +repage "$work/block.png"
differ=$(compare -metric AE "$work/icon.png" "$work/block.png" null: 2>&1) || true
[[ $differ == 0 ]] || { echo "128x128 icon and the figure differ in $differ pixels"; status=1; }
# Scaled by 3 and nothing else: every 3 x 3 square is one colour.
convert "$icons/128x128/wormfall.png" -background black -flatten -crop 63x111+32+8 +repage \
  "$work/big.png"
convert "$work/icon.png" -sample 63x111 "$work/again.png"
differ=$(compare -metric AE "$work/big.png" "$work/again.png" null: 2>&1) || true
[[ $differ == 0 ]] || { echo "128x128 icon is not the block scaled by 3 ($differ pixels)"; status=1; }
exit "$status"
