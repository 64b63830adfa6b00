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
1. Unpack the zip first: right-click it, choose "Extract All...", then
   "Extract". Started from inside the zip, a program finds nothing to show
   and says: "Extract all files of the zip, then start the program from
   that folder".
2. In the extracted folder, keep the two programs and the "assets" folder
   together, as they came out of the zip, and double-click one program:

     lorvane-1920x1080.exe   the full picture, for a Full HD (1920 x 1080)
                             or larger screen and a recent graphics card
     lorvane-800x600.exe     a smaller picture, for slower graphics or a
                             screen smaller than 1920 x 1080

Windows may warn you before the first start
-------------------------------------------
The programs are not signed with a certificate, and the zip came from the
internet, so Windows protects you from an unknown program:

- Microsoft Defender SmartScreen shows a blue window, "Windows protected
  your PC". Click "More info", then "Run anyway".
- Or, before starting: right-click the program, choose "Properties", tick
  "Unblock" at the bottom of the "General" tab and click "OK". Doing the
  same to the zip before extracting it unblocks everything in it.

The show fills the screen. When the screen has another size than the
show's, it switches the display to the show's size while it plays, and
back when it ends or when you switch to another program; a screen that
does not offer that size shows the picture in the middle on black (smaller,
in its own proportions, on a smaller screen). Starting a program again
while the show plays brings the show back to the front.

What it needs
-------------
- 64-bit Windows 10 or 11.
- A graphics card or chip with a driver that supports Vulkan 1.2 (the
  drivers of NVIDIA, AMD and Intel graphics from the last years do; update
  the driver when the show says it needs Vulkan). Over Remote Desktop the
  driver often offers no Vulkan: start it at the PC itself.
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
