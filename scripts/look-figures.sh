#!/usr/bin/env bash
# Renders the moments the show's look targets are written for, at both sizes,
# and measures them with lorvane-look: the daylight's darks and colour, the lit
# subject in the centre of the early sections, the sky's brightness, the
# ground's detail. Builds what is missing first.
#
#   scripts/look-figures.sh [--out DIR]
#
# The frames stay in DIR (default ./look-frames), one folder per size, to be
# looked at. Exits with 3 when a target is missed.
set -euo pipefail
source "$(dirname "$0")/common.sh"

out=$PWD/look-frames
while [ $# -gt 0 ]; do
  case "$1" in
    --out)
      if [ $# -lt 2 ]; then echo "look-figures.sh: --out needs a value" >&2; exit 2; fi
      out=$(realpath -m -- "$2"); shift 2 ;;
    -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "look-figures.sh: $1: unknown option" >&2; exit 2 ;;
  esac
done

# The moments with targets, and those the targets describe by eye (a screen
# in view at 99, 129 and 144 s).
times=17000,26500,29000,91500,99000,111500,121500,129000,141500,144000

build_everything >&2
status=0
for size in "${resolutions[@]}"; do
  tool=lorvane-snapshot
  [ "$size" = "${resolutions[0]}" ] || tool=lorvane-snapshot-$size
  (
    start_xvfb "$size"
    cd "$build_dir"
    "./$tool" --out "$out/$size" --at "$times" >/dev/null
  )
  echo "== $size"
  "$build_dir/lorvane-look" "$out/$size"/show-*.png || status=$?
done
exit "$status"
