#!/usr/bin/env bash
# Builds the show for 64-bit Windows on this Debian machine, with MinGW-w64:
#   build-win/lorvane-800x600.exe
#   build-win/lorvane-1920x1080.exe
#   build-win/assets/        the content both read, made here by the Linux
#                            build's content generator (in build/)
# On Windows, put one program and the assets folder side by side and start the
# program there; it needs only Windows and the GPU driver's Vulkan loader.
# Where Wine is installed, the platform tests built for Windows run under it.
#   LORVANE_WIN_BUILD_DIR   another folder instead of build-win/
#   LORVANE_WINDOWS_PRESET  another preset instead of windows (CI: windows-ci,
#                           warnings as errors)
set -euo pipefail
source "$(dirname "$0")/common.sh"
win_build_dir=${LORVANE_WIN_BUILD_DIR:-$root/build-win}
windows_preset=${LORVANE_WINDOWS_PRESET:-windows}

install_deps windows

# The content generator runs here, so it comes from the Linux build.
configure "$linux_preset" "$build_dir"
cmake --build "$build_dir" --target assets

configure "$windows_preset" "$win_build_dir"
cmake --build "$win_build_dir"

# A fresh copy, so nothing the generator no longer makes stays behind.
rm -rf "$win_build_dir/assets"
cp -r "$build_dir/assets" "$win_build_dir/assets"

if command -v wine >/dev/null; then
  prepare_wine "$win_build_dir"
  (cd "$win_build_dir" && ctest --output-on-failure -L unit)
else
  echo "Wine is not installed: the Windows platform tests were built, not run."
fi
echo "Built: $win_build_dir/lorvane-800x600.exe, $win_build_dir/lorvane-1920x1080.exe and $win_build_dir/assets/"
