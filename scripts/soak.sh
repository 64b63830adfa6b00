#!/usr/bin/env bash
# Plays the whole show under faults and prints one table row per case: the
# 800 x 600 program on a virtual screen with the validation layer
# (synchronization validation on) and SDL's disk audio driver, each case in a
# copy of the assets with one asset removed or corrupted, to the end of the
# show or to an Esc at a random moment. Every case should end with exit code
# 0 (or the fatal message box, answered by the script, where a missing asset
# is fatal by design), no validation message and a line on stderr that names
# the fault. Not part of the test command: a run takes about an hour.
#
#   scripts/soak.sh              every case
#   scripts/soak.sh sky scene    only the cases whose name starts with one of these
#   LORVANE_SOAK_SEED=N          repeats the random Esc moments of an earlier run
#   LORVANE_SOAK_KEEP=1          keeps each case's folder (output, logs, music)
set -euo pipefail
source "$(dirname "$0")/common.sh"

seed=${LORVANE_SOAK_SEED:-$(( $(date +%s) % 32768 ))}
RANDOM=$seed
program=lorvane-800x600
# The show ends by itself at 238 s; startup with validation on a CPU driver
# takes up to a minute or two more. A case still running after this is a hang.
full_show_limit=600
after_escape_limit=90
# Sound the disk driver writes per second: 44.1 kHz, two channels of float.
bytes_per_second=$((44100 * 2 * 4))

install_deps
configure "$linux_preset" "$build_dir" >/dev/null
cmake --build "$build_dir" --target "$program"
start_xvfb 800x600

work=$(mktemp -d)
if [ "${LORVANE_SOAK_KEEP:-0}" != 1 ]; then
  trap 'rm -rf "$work"; kill $xvfb_pid 2>/dev/null || true' EXIT
fi

# --- Faults -----------------------------------------------------------------

truncate_half() { local size; size=$(stat -c %s "$1"); head -c $((size / 2)) "$1" >"$1.part"; mv "$1.part" "$1"; }
random_bytes() { local size; size=$(stat -c %s "$1"); head -c "$size" /dev/urandom >"$1"; }
# The assets folder holds images of several sizes: a 256-pixel texture for a
# 1024-pixel sky face, a sky face (square PNG) for a 512 x 384 video frame,
# and a video frame (not square) for a sky face.
replace_with() { cp "assets/$1" "$2"; }

# name | what it does to the copy of assets/ | end | environment
# End: "full" plays to the end of the show (faults whose effect comes later:
# the scene's shots and screen, the video from 64 s, the credits from 209 s),
# "esc" sends Esc at a random moment of the show, "early" within its first
# minute (faults that show from the first frame on).
cases=(
  "untouched||full|"
  "esc-1||esc|"
  "esc-2||esc|"
  "esc-3||esc|"
  "no-audio-device||early|SDL_AUDIODRIVER=no-such-driver"
  "sky-face-removed|rm assets/sky/top.png|early|"
  "sky-face-truncated|truncate_half assets/sky/left.png|early|"
  "sky-face-random|random_bytes assets/sky/front.png|early|"
  "sky-face-small|replace_with scene/cone.png assets/sky/back.png|early|"
  "sky-face-not-square|replace_with video/lorvane/1.jpg assets/sky/right.png|early|"
  "scene-removed|rm assets/scene/lorvane.gltf|full|"
  "scene-truncated|truncate_half assets/scene/lorvane.gltf|full|"
  "scene-random|random_bytes assets/scene/lorvane.gltf|full|"
  "scene-buffer-removed|rm assets/scene/lorvane.bin|full|"
  "scene-buffer-truncated|truncate_half assets/scene/lorvane.bin|full|"
  "texture-removed|rm assets/scene/floor_tiles.png|early|"
  "texture-truncated|truncate_half assets/scene/floor_tiles.png|early|"
  "texture-random|random_bytes assets/scene/floor_tiles.png|early|"
  "video-folder-removed|rm -r assets/video/lorvane|full|"
  "video-frame-removed|rm assets/video/lorvane/400.jpg|full|"
  "video-frame-truncated|truncate_half assets/video/lorvane/400.jpg|full|"
  "video-frame-random|random_bytes assets/video/lorvane/400.jpg|full|"
  "video-frame-wrong-size|replace_with sky/front.png assets/video/lorvane/400.jpg|full|"
  "font-removed|rm assets/fonts/SFAlienEncounters-Italic.ttf|full|"
  "font-truncated|truncate_half assets/fonts/SFAlienEncounters-Italic.ttf|full|"
  "font-random|random_bytes assets/fonts/SFAlienEncounters-Italic.ttf|full|"
)

selected() {
  [ $# -eq 1 ] && return 0
  local name=$1 prefix
  shift
  for prefix in "$@"; do
    [[ $name == "$prefix"* ]] && return 0
  done
  return 1
}

window_named() {
  xwininfo -root -tree 2>/dev/null | awk -v title="\"$1\"" 'index($0, title) { print $1; exit }'
}

# Lines every good run prints: the scene's progress line, SDL's notice about
# its disk driver and the image loader's remarks on the video's three-channel
# JPEG frames (once for a run of frames; a broken frame splits the run).
unexpected_lines() {
  grep -v -E -e '^$' -e '^Loading assets/scene/lorvane.gltf' -e '^CRITICAL: ' \
    -e '^assets/video/lorvane/[0-9]+\.jpg: (channel number is 3|width 512 is not equal to height 384|assuming alpha channel)( \(and [0-9]+ more frames?\))?$' \
    "$1" || true
}

# --- One case -----------------------------------------------------------------

run_case() {
  local name=$1 fault=$2 end=$3 env_line=$4
  local dir="$work/$name"
  mkdir -p "$dir"
  cp -r "$build_dir/assets" "$dir/assets"
  (cd "$dir" && eval "$fault")
  bash "$root/scripts/write-layer-settings.sh" "$dir" "$dir/validation.log"
  : >"$dir/validation.log"

  local escape_after=""
  case $end in
    esc) escape_after=$((5 + RANDOM % 225)) ;;
    early) escape_after=$((5 + RANDOM % 55)) ;;
  esac

  local -a extra_env=()
  [ -n "$env_line" ] && extra_env=("$env_line")
  (
    cd "$dir"
    exec env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/music.raw" \
      VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation VK_LAYER_SETTINGS_PATH="$dir" \
      "${extra_env[@]}" "$build_dir/$program" >"$dir/output.txt" 2>&1
  ) &
  local pid=$! started=$SECONDS shown_at="" escaped_at="" box="" outcome=""

  while kill -0 "$pid" 2>/dev/null; do
    if [ -z "$shown_at" ] && [ -n "$(window_named Lorvane)" ]; then
      shown_at=$SECONDS
    fi
    if [ -z "$box" ]; then
      box=$(window_named "Oh noh")
      if [ -n "$box" ]; then
        xdotool windowfocus --sync "$box" key Return 2>/dev/null || true
      fi
    fi
    if [ -n "$escape_after" ] && [ -z "$escaped_at" ] && [ -n "$shown_at" ] &&
       [ $((SECONDS - shown_at)) -ge "$escape_after" ]; then
      xdotool search --name '^Lorvane$' windowfocus --sync key Escape 2>/dev/null ||
        xdotool key Escape 2>/dev/null || true
      escaped_at=$SECONDS
    fi
    if { [ -n "$escaped_at" ] && [ $((SECONDS - escaped_at)) -gt $after_escape_limit ]; } ||
       [ $((SECONDS - started)) -gt $full_show_limit ]; then
      outcome=hang
      kill -KILL "$pid" 2>/dev/null || true
      break
    fi
    sleep 1
  done
  local code=0
  wait "$pid" || code=$?
  [ -z "$outcome" ] && outcome=$code
  # A fatal error shows its message box and then aborts by design; any other
  # signal is a crash.
  if [ "$outcome" != hang ] && [ "$code" -gt 128 ]; then
    if [ -n "$box" ] && [ "$code" -eq $((128 + 6)) ]; then
      outcome="fatal message box"
    else
      outcome="crash (signal $((code - 128)))"
    fi
  elif [ -n "$box" ]; then
    outcome="$outcome after a message box"
  fi

  local validation stderr_lines fault_line music
  validation=$(cat "$dir/validation.log" "$dir/output.txt" | { grep -c -e 'Validation' -e 'VUID' || true; })
  stderr_lines=$(wc -l <"$dir/output.txt")
  # The first and the last line about the fault: the image loader's remarks
  # come before its verdict, the import's error before what the show did
  # without the scene.
  local first last
  first=$(unexpected_lines "$dir/output.txt" | head -n 1 | cut -c1-100)
  last=$(unexpected_lines "$dir/output.txt" | tail -n 1 | cut -c1-100)
  fault_line=$first
  [ "$last" != "$first" ] && fault_line="$first … $last"
  music=$(music_summary "$dir/music.raw" "$shown_at" "$escaped_at" "$env_line")

  local ended="end"
  [ -n "$escaped_at" ] && ended="Esc at ${escape_after} s"
  printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$name" "$ended" "$outcome" "$validation" \
    "$stderr_lines" "$music" "${fault_line:-—}"
  [ "${LORVANE_SOAK_KEEP:-0}" = 1 ] || rm -rf "$dir"
}

# Seconds of sound written, and whether that is all the show played: to its
# end (238 s), or to the Esc (the sound starts with the first frame, a few
# seconds after the window appears).
music_summary() {
  local file=$1 shown_at=$2 escaped_at=$3 env_line=$4 seconds silent=""
  if [[ $env_line == SDL_AUDIODRIVER=* ]]; then
    [ -e "$file" ] && echo "written?!" || echo "none (no device)"
    return
  fi
  [ -e "$file" ] || { echo "missing"; return; }
  seconds=$(( $(stat -c %s "$file") / bytes_per_second ))
  if cmp -s -n "$(stat -c %s "$file")" "$file" /dev/zero; then silent=", silent"; fi
  if [ -n "$escaped_at" ]; then
    # Up to the Esc, less the startup before the first frame.
    [ "$seconds" -ge $((escaped_at - shown_at - 30)) ] && echo "${seconds} s, complete$silent" ||
      echo "${seconds} s, SHORT$silent"
  else
    [ "$seconds" -ge 237 ] && echo "${seconds} s, complete$silent" || echo "${seconds} s, SHORT$silent"
  fi
}

echo "Soak of $program, seed $seed (LORVANE_SOAK_SEED=$seed repeats the Esc moments)"
echo
echo "| case | ended | exit | validation | stderr lines | music | first (… last) line about the fault |"
echo "|---|---|---|---|---|---|---|"
for entry in "${cases[@]}"; do
  IFS='|' read -r name fault end env_line <<<"$entry"
  if selected "$name" "$@"; then
    run_case "$name" "$fault" "$end" "$env_line"
  fi
done
