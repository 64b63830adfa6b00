#!/usr/bin/env bash
# Installs the Debian packages Lorvane needs, only those that are missing.
#   scripts/install-deps.sh          what building, playing and testing need
#                                    (play.sh, test.sh and the sanitize*.sh
#                                    scripts run it this way)
#   scripts/install-deps.sh fuzz     also clang and its fuzzer and sanitizer
#                                    runtime (fuzz-import.sh runs it this way)
#   scripts/install-deps.sh windows  also the MinGW-w64 cross compiler and
#                                    Wine (build-windows.sh runs it this way)
# Safe to run repeatedly: it only calls apt-get when something is missing.
# On a system without apt-get it lists the packages and stops; install their
# equivalents yourself, then set LORVANE_SKIP_DEPS=1 for play.sh and test.sh.
set -euo pipefail

# Compilers, build tools and the libraries the show is built from; the font
# the content generator copies for the credits; a virtual screen for playing
# without a display.
packages=(
  build-essential cmake ninja-build pkg-config
  libvulkan-dev glslc mesa-vulkan-drivers
  libsdl2-dev
  libstb-dev libtinygltf-dev nlohmann-json3-dev libglm-dev
  fonts-dejavu-core
  xvfb
)
# The capture tool encodes through the ffmpeg program (its tests read the
# files back with ffprobe, from the same package).
packages+=(ffmpeg)
# The tests and benchmarks (built by both commands): the frameworks, the
# validation layer every GPU test runs under, the X tools and library the
# program tests drive and watch windows with (xfonts-base draws the message
# box's text), and spirv-cross, whose reflection of the compiled shaders the
# shader layout test compares with the C++ records.
packages+=(
  libgtest-dev libgmock-dev libbenchmark-dev
  vulkan-validationlayers
  xdotool x11-utils xfonts-base libx11-dev
  spirv-cross
)
# The checks of the sources the test command runs: the shell scripts
# (shellcheck) and the C++ formatting (clang-format, version 14 in Debian 12).
packages+=(shellcheck clang-format)

for group in "$@"; do
  case "$group" in
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    # The POSIX-threads flavour of the cross compiler: std::thread needs it.
    # Wine runs the Windows build's tests; wine-check.sh grabs the virtual
    # screen with xwd and reads the picture with netpbm; package-windows.sh
    # packs the zip.
    windows) packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
                        wine wine64 x11-apps netpbm zip unzip) ;;
    *) echo "usage: $0 [fuzz] [windows]" >&2; exit 2 ;;
  esac
done

missing=()
if command -v dpkg-query >/dev/null; then
  for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
else
  missing=("${packages[@]}")
fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if ! command -v apt-get >/dev/null; then
  cat >&2 <<EOF
install-deps.sh: apt-get not found. This script installs Debian (12) packages;
on this system install the equivalents of these yourself:
  ${missing[*]}
then run play.sh or test.sh with LORVANE_SKIP_DEPS=1 so they skip this step.
EOF
  exit 1
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps.sh: these packages are missing and installing them needs root (no sudo here):" >&2
    echo "  ${missing[*]}" >&2
    exit 1
  fi
  SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
# Through env, since sudo does not pass the caller's environment on.
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
