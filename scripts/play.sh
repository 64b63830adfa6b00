#!/usr/bin/env bash
# Builds everything and plays the show.
#   LORVANE_RESOLUTION=1920x1080 scripts/play.sh   plays the 1920 x 1080 build
set -euo pipefail
source "$(dirname "$0")/common.sh"

resolution=${LORVANE_RESOLUTION:-800x600}
case "$resolution" in
  800x600|1920x1080) ;;
  *) echo "LORVANE_RESOLUTION must be 800x600 or 1920x1080, not '$resolution'" >&2; exit 2 ;;
esac

build_everything
if [ -z "${DISPLAY:-}" ]; then
  echo "No display: playing on a virtual screen (Xvfb)."
  start_xvfb "$resolution"
fi
cd "$build_dir"
"./lorvane-$resolution"
