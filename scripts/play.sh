#!/usr/bin/env bash
# Builds everything and plays the show.
#   LORVANE_RESOLUTION=1920x1080 scripts/play.sh   plays the 1920 x 1080 build
set -euo pipefail
source "$(dirname "$0")/common.sh"

resolution=${LORVANE_RESOLUTION:-800x600}
check_resolution LORVANE_RESOLUTION "$resolution" || exit 2

build_everything
if [ -z "${DISPLAY:-}" ]; then
  echo "No display: playing on a virtual screen (Xvfb)."
  start_xvfb "$resolution"
fi
cd "$build_dir"
"./lorvane-$resolution"
