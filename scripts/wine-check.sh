#!/usr/bin/env bash
# Checks the Windows build (from scripts/build-windows.sh) under Wine, with
# Vulkan through Wine to the installed driver (Mesa's CPU driver here):
# - the platform tests that need windows (ctest -L gpu in build-win/), among
#   them the per-monitor DPI awareness as Wine's loader read it from the
#   manifest the tests carry, and that both programs carry that manifest;
# - on a virtual 800 x 600 screen, lorvane-800x600.exe as a person would see
#   it, copied with its assets into a folder named with accents and CJK
#   characters and started from another folder: it finds its content beside
#   itself, draws a picture, keeps presenting new frames, and on Esc ends by
#   itself with exit code 0 (the last picture is left in
#   build-win/wine-check.png);
# - started again while it plays, the second program ends by itself with exit
#   code 0 and one show stays on the screen; closing that with Alt+F4
#   mid-show ends it the same way: exit code 0 and no message box;
# - without a Vulkan loader (Wine's disabled) it says so in its own "Oh noh"
#   box and exits with code 1 after OK, instead of failing before it starts;
# - the program alone, without its assets (as when started from inside the
#   zip), asks in its own box to extract the zip and exits with code 1;
# - on a virtual 1920 x 1200 screen, lorvane-1920x1080.exe covers the whole
#   screen (its window's geometry) with the picture centred between black
#   bars, plays with the validation layer silent, and ends on Esc with exit
#   code 0.
#   LORVANE_WIN_BUILD_DIR    another folder instead of build-win/
#   LORVANE_DISPLAY_NUMBER   the virtual screens' display number
set -euo pipefail
source "$(dirname "$0")/common.sh"
win_build_dir=${LORVANE_WIN_BUILD_DIR:-$root/build-win}
program=$win_build_dir/lorvane-800x600.exe
large_program=$win_build_dir/lorvane-1920x1080.exe

for tool in wine xdotool xwd xwdtopnm ppmhist pnmtopng pnmcut; do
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
fail() {
  echo "wine-check: $1; the program's output:" >&2
  tail -n 20 "$work/stdout" "$work/stderr" >&2
  exit 1
}

# Starts the given program (from the folder given second, else from its
# own) and waits until its picture is on the screen and moving (new frames
# keep being presented); the later screen stays in $work/later.ppm.
play() {
  (cd "${2:-$(dirname "$1")}" && exec wine "$1") >"$work/stdout" 2>"$work/stderr" &
  show_pid=$!
  # Start-up (Wine's own, the content, the song's first seconds, the
  # pipelines on a CPU driver) takes a while: wait up to four minutes.
  local drawn="" moved=""
  for _ in $(seq 120); do
    sleep 2
    if ! kill -0 "$show_pid" 2>/dev/null; then
      local status=0
      wait "$show_pid" || status=$?
      fail "$(basename "$1") ended with exit code $status before drawing anything"
    fi
    # The show's window first: nothing else on the screen counts as its picture.
    xdotool search --name '^Lorvane$' >/dev/null 2>&1 || continue
    grab "$work/first.ppm"
    if [ "$(colours "$work/first.ppm")" -gt 16 ]; then drawn=yes; break; fi
  done
  [ -n "$drawn" ] || fail "no picture of $(basename "$1") on the screen after four minutes"
  # The show moves all the time: a later screen differs when frames keep
  # coming. The first frames draw every shadow on a CPU driver: give them time.
  for _ in $(seq 30); do
    sleep 2
    grab "$work/later.ppm"
    if ! cmp -s "$work/first.ppm" "$work/later.ppm"; then moved=yes; break; fi
  done
  [ -n "$moved" ] || fail "the picture of $(basename "$1") did not change in 60 s: no new frames are presented"
}

# Presses the keys on the show's window and expects the program to end by
# itself with exit code 0 and without any message box meanwhile.
end_with() {
  local keys=$1 status=0 box=""
  xdotool search --name '^Lorvane$' windowactivate --sync 2>/dev/null || true
  xdotool key "$keys"
  for _ in $(seq 30); do
    kill -0 "$show_pid" 2>/dev/null || break
    [ -n "$box" ] || box=$(xdotool search --name '^Oh noh$' 2>/dev/null | head -n 1 || true)
    sleep 1
  done
  kill -0 "$show_pid" 2>/dev/null && fail "the program still runs 30 s after $keys"
  wait "$show_pid" || status=$?
  show_pid=""
  [ -z "$box" ] || fail "a message box came up after $keys"
  [ "$status" -eq 0 ] || fail "the program ended with exit code $status after $keys"
}

# Waits for the "Oh noh" box, presses OK and expects exit code 1 with the
# given text on standard error.
expect_fatal_box() {
  local expected=$1 what=$2 box="" status=0
  for _ in $(seq 60); do
    sleep 1
    box=$(xdotool search --name '^Oh noh$' 2>/dev/null | head -n 1) && [ -n "$box" ] && break
    kill -0 "$show_pid" 2>/dev/null || break
  done
  [ -n "$box" ] || fail "$what: no \"Oh noh\" box"
  xdotool windowactivate --sync "$box" 2>/dev/null || true
  xdotool key Return
  for _ in $(seq 30); do
    kill -0 "$show_pid" 2>/dev/null || break
    sleep 1
  done
  kill -0 "$show_pid" 2>/dev/null && fail "$what: the program still runs 30 s after OK"
  wait "$show_pid" || status=$?
  show_pid=""
  # One box, then a normal exit with code 1: no abort, no second box.
  if [ "$status" -ne 1 ] || ! grep -qzF "$expected" "$work/stderr"; then
    fail "$what: after the box the program ended with exit code $status (1 expected)"
  fi
}

cd "$win_build_dir"
# The backend's own tests on real windows first.
ctest --output-on-failure -L gpu
# Wine runs every process per-monitor aware, manifest or not: what the tests
# checked holds for the programs only when they carry the same manifest.
embedded_manifest() { LC_ALL=C sed -n '/<assembly xmlns=/,/<\/assembly>/p' "$1"; }
tested_manifest=$(embedded_manifest "$win_build_dir/platform_win32_test.exe")
for exe in "$program" "$large_program"; do
  if [ -z "$tested_manifest" ] || [ "$(embedded_manifest "$exe")" != "$tested_manifest" ]; then
    echo "wine-check: $(basename "$exe") does not carry the manifest (per-monitor DPI awareness) the platform tests checked" >&2
    exit 1
  fi
done
echo "wine-check: the platform tests found per-monitor DPI awareness in their manifest, which both programs carry"

# The program in a folder of its own, named in other scripts, with its
# assets; started from another folder.
installed="$work/Lorvane Démo 演示"
mkdir -p "$installed" "$work/elsewhere"
cp "$program" "$installed/"
ln -s "$win_build_dir/assets" "$installed/assets"
installed_program="$installed/$(basename "$program")"
play "$installed_program" "$work/elsewhere"
pnmtopng "$work/later.ppm" >"$win_build_dir/wine-check.png"
end_with Escape
echo "wine-check: started from another folder, the show found its assets in its own (accented, CJK) folder, drew frames under Wine and ended on Esc with exit code 0 (picture: $win_build_dir/wine-check.png)"

play "$program"
# A second start while the show plays: it hands over to the first and ends.
second_status=0
timeout 60 wine "$program" >"$work/second-stdout" 2>"$work/second-stderr" || second_status=$?
[ "$second_status" -eq 0 ] || fail "the second start ended with exit code $second_status (0 expected)"
shows=$(xdotool search --name '^Lorvane$' 2>/dev/null | wc -l)
[ "$shows" -eq 1 ] || fail "after a second start $shows show windows are on the screen (1 expected)"
kill -0 "$show_pid" 2>/dev/null || fail "the first show ended when the second started"
echo "wine-check: a second start while the show played ended by itself with exit code 0, one show stayed"
end_with alt+F4
echo "wine-check: Alt+F4 mid-show ended the show with exit code 0 and no message box"

WINEDLLOVERRIDES="vulkan-1=d" wine "$program" >"$work/stdout" 2>"$work/stderr" &
show_pid=$!
expect_fatal_box $'This show needs a graphics driver with Vulkan 1.2\n\ntavroengine/engine:' \
  "without a Vulkan loader"
echo "wine-check: without a Vulkan loader the show said so in its own box and exited with code 1"

# Only the program, as Explorer runs it from inside the zip.
mkdir -p "$work/alone"
cp "$program" "$work/alone/"
(cd "$work/alone" && exec wine "$work/alone/$(basename "$program")") >"$work/stdout" 2>"$work/stderr" &
show_pid=$!
expect_fatal_box $'Extract all files of the zip, then start the program from that folder\n\ndemo/main:' \
  "the program without its assets"
echo "wine-check: without its assets the program asked to extract the zip in its own box and exited with code 1"

# The large program on a screen of another size: 1920 x 1200, as many
# laptops have. Wine's processes of this prefix belong to the small screen:
# they go first, with their server.
wineserver -k || true
wineserver -w
kill "$xvfb_pid" 2>/dev/null || true
wait "$xvfb_pid" 2>/dev/null || true
start_xvfb 1920x1200
trap 'kill ${show_pid:-} 2>/dev/null || true; kill $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT
# With the validation layer (synchronisation included) of the Linux side,
# which Wine's Vulkan goes through: the last pass draws into part of the
# swapchain image here, a road the other runs do not take.
bash "$root/scripts/write-layer-settings.sh" "$work/layer" "$work/validation.log"
VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation VK_LAYER_SETTINGS_PATH="$work/layer" play "$large_program"
geometry=$(xdotool search --name '^Lorvane$' getwindowgeometry --shell 2>/dev/null | tr '\n' ' ')
case "$geometry" in
  *"X=0 Y=0 WIDTH=1920 HEIGHT=1200 "*) ;;
  *) fail "the show's window on the 1920 x 1200 screen is not the whole screen: $geometry" ;;
esac
# The display offers no 1920 x 1080 mode here: the picture sits in the
# middle, 60 rows of black above and below it.
pnmcut -top 0 -height 60 "$work/later.ppm" >"$work/top.ppm"
pnmcut -top 1140 -height 60 "$work/later.ppm" >"$work/bottom.ppm"
pnmcut -top 60 -height 1080 "$work/later.ppm" >"$work/middle.ppm"
for bar in top bottom; do
  [ "$(ppmhist -noheader "$work/$bar.ppm" | awk '{print $1, $2, $3}')" = "0 0 0" ] ||
    fail "the $bar bar of the 1920 x 1200 screen is not plain black"
done
[ "$(colours "$work/middle.ppm")" -gt 16 ] || fail "no picture between the bars of the 1920 x 1200 screen"
pnmtopng "$work/later.ppm" >"$win_build_dir/wine-check-1920x1200.png"
end_with Escape
[ -f "$work/validation.log" ] || fail "the validation layer did not load for the 1920 x 1200 run"
[ ! -s "$work/validation.log" ] || fail "validation messages on the 1920 x 1200 screen: $(head -c 2000 "$work/validation.log")"
echo "wine-check: on a 1920 x 1200 screen the 1920 x 1080 program covered the whole screen (window at 0,0, 1920 x 1200), its picture centred between black bars, validation silent, and ended on Esc with exit code 0 (picture: $win_build_dir/wine-check-1920x1200.png)"
