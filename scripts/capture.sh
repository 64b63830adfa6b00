#!/usr/bin/env bash
# Renders the show into a video file with its music (lorvane-capture) on a
# virtual screen of its own (Xvfb, the size of the build), so it runs without
# a display and never switches the real one. Installs what is missing (ffmpeg
# among it) and builds first.
#
#   scripts/capture.sh [--size 1920x1080] [lorvane-capture options]
#
# --size picks the build (800x600, the default, or 1920x1080); every other
# option goes to the tool (--fps, --from, --to, --out; --help lists them).
# --out FILE (default ./lorvane.mp4) is taken relative to the folder the
# script is called from. Ctrl-C stops the rendering and finishes the file.
set -euo pipefail
source "$(dirname "$0")/common.sh"

size=800x600
out=$PWD/lorvane.mp4
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --size|--out)
      if [ $# -lt 2 ]; then
        echo "capture.sh: $1 needs a value" >&2
        exit 2
      fi
      case "$1" in
        --size) size=$2 ;;
        --out) out=$(realpath -m -- "$2") ;;
      esac
      shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
case "$size" in
  800x600) tool=lorvane-capture ;;
  1920x1080) tool=lorvane-capture-1920x1080 ;;
  *) echo "capture.sh: --size must be 800x600 or 1920x1080, not '$size'" >&2; exit 2 ;;
esac

build_everything >&2 # the tool's own output (the file it wrote) stays on stdout
start_xvfb "$size"
cd "$build_dir"
"./$tool" --out "$out" "${args[@]}"
