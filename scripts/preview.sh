#!/usr/bin/env bash
# Makes docs/preview.gif, the short animated preview the README shows: a
# second and a half of four of the show's most striking moments (the spire
# against the coloured lamps, the falling tubes, the spire and a screen under
# the cobalt daylight sky, a card of the finale's video), captured with scripts/capture.sh at 10 frames a second and made
# into one looping GIF of 400 x 300 with a palette of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

spans=("38 39.5" "48 49.5" "128 129.5" "159 160.5")
: >"$work/list.txt"
for i in "${!spans[@]}"; do
  read -r from to <<<"${spans[$i]}"
  "$root/scripts/capture.sh" --fps 10 --from "$from" --to "$to" --out "$work/part$i.mp4"
  echo "file '$work/part$i.mp4'" >>"$work/list.txt"
done
# One palette for the whole preview from the frames' own colours (a GIF
# holds 256), ordered dithering so that still parts stay still between frames.
ffmpeg -v error -f concat -safe 0 -i "$work/list.txt" -an \
  -vf "scale=400:-1:flags=lanczos,split[a][b];[a]palettegen=stats_mode=diff[p];[b][p]paletteuse=dither=bayer:bayer_scale=4" \
  -loop 0 -y "$root/docs/preview.gif"
echo "$root/docs/preview.gif"
