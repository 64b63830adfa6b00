#!/usr/bin/env bash
# Renders one frame from the middle of each of the show's thirteen sections and
# one of the closing credits with lorvane-snapshot and puts them on one
# labelled picture: docs/contact-sheet.png (the README shows it).
set -euo pipefail
source "$(dirname "$0")/common.sh"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$root/scripts/snapshot.sh" --dt 20 --out "$out" --sheet "$root/docs/contact-sheet.png" \
  --at 5000,17000,29000,39000,49000,59000,71500,84000,99000,114000,129000,144000,179000,215000
