#!/usr/bin/env bash
# Renders frames of the show with lorvane-snapshot on a virtual screen of its
# own (Xvfb, the size of the build), so it runs without a display and never
# switches the real one. Builds what is missing first.
#
#   scripts/snapshot.sh [--size 1920x1080] [lorvane-snapshot options]
#
# --size picks the build (800x600, the default, or 1920x1080); every other
# option goes to the tool. --out DIR (default ./snapshots) and --sheet FILE
# are taken relative to the folder the script is called from.
set -euo pipefail
source "$(dirname "$0")/common.sh"

size=800x600
out=$PWD/snapshots
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --size|--out|--sheet)
      if [ $# -lt 2 ]; then
        echo "snapshot.sh: $1 needs a value" >&2
        exit 2
      fi
      case "$1" in
        --size) size=$2 ;;
        --out) out=$(realpath -m -- "$2") ;;
        --sheet) args+=(--sheet "$(realpath -m -- "$2")") ;;
      esac
      shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
check_resolution "snapshot.sh: --size" "$size" || exit 2
# The tool of the default size has no suffix.
tool=lorvane-snapshot
[ "$size" = "${resolutions[0]}" ] || tool=lorvane-snapshot-$size

build_everything >&2 # the tool's own output (the files it wrote) stays on stdout
start_xvfb "$size"
cd "$build_dir"
"./$tool" --out "$out" "${args[@]}"
