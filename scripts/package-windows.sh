#!/usr/bin/env bash
# Packs the Windows build (from scripts/build-windows.sh) for people who play
# it: build-win/lorvane-<version>-windows-x64.zip holds one folder with both
# programs, the assets folder beside them and a README.txt. Unzipped
# anywhere, a double-click on either program plays the show.
#   LORVANE_WIN_BUILD_DIR   another folder instead of build-win/
set -euo pipefail
source "$(dirname "$0")/common.sh"
win_build_dir=${LORVANE_WIN_BUILD_DIR:-$root/build-win}
programs=(lorvane-800x600.exe lorvane-1920x1080.exe)

for tool in zip unzip; do
  if ! command -v "$tool" >/dev/null; then
    echo "package-windows: $tool is missing (scripts/install-deps.sh windows installs it)" >&2
    exit 1
  fi
done
for file in "${programs[@]}" assets CMakeCache.txt; do
  if [ ! -e "$win_build_dir/$file" ]; then
    echo "package-windows: $win_build_dir/$file is missing; build it first with scripts/build-windows.sh" >&2
    exit 1
  fi
done

# The version the programs' own version information carries.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$win_build_dir/CMakeCache.txt")
if [ -z "$version" ]; then
  echo "package-windows: no project version in $win_build_dir/CMakeCache.txt" >&2
  exit 1
fi
name=lorvane-$version
zip_file=$win_build_dir/$name-windows-x64.zip

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/$name"
for program in "${programs[@]}"; do
  cp "$win_build_dir/$program" "$work/$name/"
done
cp -r "$win_build_dir/assets" "$work/$name/assets"
# Windows line ends, so every editor shows the lines.
sed 's/$/\r/' >"$work/$name/README.txt" <<TEXT
Lorvane $version
================

A real-time audiovisual show: about four minutes of one 3D scene with its
own lights, shadows, fog and glow, a video screen, credits, and music the
program synthesizes while it plays. It runs by itself; Esc ends it early,
F shows a line of figures about the frame rate.

How to run it
-------------
Keep the two programs and the "assets" folder together in one folder, as
they come out of the zip, and double-click one of the programs:

  lorvane-1920x1080.exe   for a 1920 x 1080 (Full HD) screen
  lorvane-800x600.exe     a smaller picture, for slower graphics

The show fills the screen. When neither side of the screen has the show's
size, it switches the display to that size while it plays, and back when it
ends or when you switch to another program.

What it needs
-------------
- 64-bit Windows 10 or 11.
- A graphics card or chip with a driver that supports Vulkan 1.2 (the
  drivers of NVIDIA, AMD and Intel graphics from the last years do; update
  the driver when the show says it needs Vulkan).
- About 2 GB of memory.
- Sound: any sound device; without one the show plays silently.
TEXT

rm -f "$zip_file"
(cd "$work" && zip -q -r -X "$zip_file" "$name")

# What a user unpacks: the programs and the README at the top of the folder,
# the assets beside them.
listing=$(unzip -Z1 "$zip_file")
for entry in "${programs[@]}" README.txt assets/scene/lorvane.gltf assets/fonts/ assets/sky/front.png; do
  if ! grep -qxF "$name/$entry" <<<"$listing"; then
    echo "package-windows: $name/$entry is missing from $zip_file" >&2
    exit 1
  fi
done
echo "Packed: $zip_file ($(du -h "$zip_file" | cut -f1), $(wc -l <<<"$listing") entries)"
