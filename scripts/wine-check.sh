#!/usr/bin/env bash
# Checks the Windows build (from scripts/build-windows.sh) under Wine on a
# virtual 800 x 600 screen, with Vulkan through Wine to the installed driver
# (Mesa's CPU driver here):
# - the platform tests that need windows (ctest -L gpu in build-win/);
# - lorvane-800x600.exe as a person would see it: it draws a picture, keeps
#   presenting new frames, and on Esc ends by itself with exit code 0 (the
#   last picture is left in build-win/wine-check.png);
# - the fatal-error path: lorvane-1920x1080.exe cannot switch this screen to
#   its size, so it shows the "Oh noh" box with the display-mode message and
#   aborts once OK is pressed.
#   LORVANE_WIN_BUILD_DIR   another folder instead of build-win/
set -euo pipefail
source "$(dirname "$0")/common.sh"
win_build_dir=${LORVANE_WIN_BUILD_DIR:-$root/build-win}
program=$win_build_dir/lorvane-800x600.exe
large_program=$win_build_dir/lorvane-1920x1080.exe

for tool in wine xdotool xwd xwdtopnm ppmhist pnmtopng; do
  if ! command -v "$tool" >/dev/null; then
    echo "wine-check: $tool is missing (scripts/install-deps.sh windows installs it)" >&2
    exit 1
  fi
done
if [ ! -f "$program" ] || [ ! -f "$large_program" ] || [ ! -d "$win_build_dir/assets" ]; then
  echo "wine-check: build it first with scripts/build-windows.sh (the programs or assets/ are missing in $win_build_dir)" >&2
  exit 1
fi

prepare_wine "$win_build_dir"
start_xvfb 800x600
work=$(mktemp -d)
trap 'kill ${show_pid:-} 2>/dev/null || true; kill $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT

# The screen as a PPM, and how many colours it has: one means nothing drawn.
grab() { xwd -root -silent | xwdtopnm 2>/dev/null >"$1"; }
colours() { ppmhist -noheader "$1" | wc -l; }

cd "$win_build_dir"
# The backend's own tests on real windows first.
ctest --output-on-failure -L gpu

wine "$program" >"$work/stdout" 2>"$work/stderr" &
show_pid=$!

# Start-up (Wine's own, the content, the song's first seconds, the pipelines
# on a CPU driver) takes a while: wait up to three minutes for a picture.
drawn=""
for _ in $(seq 90); do
  sleep 2
  if ! kill -0 "$show_pid" 2>/dev/null; then
    echo "wine-check: the program ended before drawing anything; its output:" >&2
    tail -n 20 "$work/stdout" "$work/stderr" >&2
    exit 1
  fi
  # The show's window first: nothing else on the screen counts as its picture.
  xdotool search --name '^Lorvane$' >/dev/null 2>&1 || continue
  grab "$work/first.ppm"
  if [ "$(colours "$work/first.ppm")" -gt 16 ]; then drawn=yes; break; fi
done
if [ -z "$drawn" ]; then
  echo "wine-check: no picture on the screen after three minutes; the program's output:" >&2
  tail -n 20 "$work/stdout" "$work/stderr" >&2
  exit 1
fi

# The show moves all the time: a later screen differs when frames keep coming.
# The first frames draw every shadow on a CPU driver, so give them time.
moved=""
for _ in $(seq 30); do
  sleep 2
  grab "$work/later.ppm"
  if ! cmp -s "$work/first.ppm" "$work/later.ppm"; then moved=yes; break; fi
done
pnmtopng "$work/later.ppm" >"$win_build_dir/wine-check.png"
if [ -z "$moved" ]; then
  echo "wine-check: the picture did not change in 60 s: no new frames are presented" >&2
  exit 1
fi

xdotool search --name '^Lorvane$' windowactivate --sync 2>/dev/null || true
xdotool key Escape
for _ in $(seq 30); do
  kill -0 "$show_pid" 2>/dev/null || break
  sleep 1
done
if kill -0 "$show_pid" 2>/dev/null; then
  echo "wine-check: the program still runs 30 s after Esc" >&2
  exit 1
fi
status=0
wait "$show_pid" || status=$?
show_pid=""
if [ "$status" -ne 0 ]; then
  echo "wine-check: the program ended with exit code $status after Esc; its output:" >&2
  tail -n 20 "$work/stdout" "$work/stderr" >&2
  exit 1
fi
echo "wine-check: the show drew frames under Wine and ended on Esc with exit code 0 (picture: $win_build_dir/wine-check.png)"

wine "$large_program" >"$work/stdout" 2>"$work/stderr" &
show_pid=$!
box=""
for _ in $(seq 60); do
  sleep 1
  box=$(xdotool search --name '^Oh noh$' 2>/dev/null | head -n 1) && [ -n "$box" ] && break
  kill -0 "$show_pid" 2>/dev/null || break
done
if [ -z "$box" ]; then
  echo "wine-check: the 1920 x 1080 program showed no \"Oh noh\" box on the 800 x 600 screen; its output:" >&2
  tail -n 20 "$work/stdout" "$work/stderr" >&2
  exit 1
fi
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
for _ in $(seq 30); do
  kill -0 "$show_pid" 2>/dev/null || break
  sleep 1
done
status=0
wait "$show_pid" || status=$?
show_pid=""
# abort() ends a Windows program with exit code 3.
expected=$'Fullscreen Mode not supported\n\ntavroengine/engine:258'
if [ "$status" -ne 3 ] || ! grep -qzF "$expected" "$work/stderr"; then
  echo "wine-check: after the box the 1920 x 1080 program ended with exit code $status (3 expected) and wrote:" >&2
  tail -n 20 "$work/stderr" >&2
  exit 1
fi
echo "wine-check: the 1920 x 1080 program showed \"Oh noh\" with the display-mode message and aborted after OK"
