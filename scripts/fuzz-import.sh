#!/usr/bin/env bash
# Builds the glTF import fuzzer with clang (address and undefined-behaviour
# sanitizers) in its own build folder and runs it for LORVANE_FUZZ_SECONDS
# (default 60). A crash leaves its input as build-fuzz/fuzz-crash-*.
set -euo pipefail
source "$(dirname "$0")/common.sh"
fuzz_dir=${LORVANE_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${LORVANE_FUZZ_SECONDS:-60}

# The usual packages plus clang and its fuzzer and sanitizer runtime, which
# only this script needs.
install_deps fuzz
configure fuzz "$fuzz_dir" -DLORVANE_FUZZ_SECONDS="$seconds"
cmake --build "$fuzz_dir" --target fuzz-import -- -j2
