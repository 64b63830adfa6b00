#!/usr/bin/env bash
# Builds the project with gcc's address and undefined-behaviour sanitizers in
# its own build folder (build-asan/) and runs the unit tests there. Any
# finding stops the test it is in, so the script exits non-zero. Arguments go
# to ctest (e.g. -R SongBuffer).
set -euo pipefail
source "$(dirname "$0")/common.sh"
build_dir=${LORVANE_ASAN_BUILD_DIR:-$root/build-asan}

install_deps
configure asan "$build_dir"
cmake --build "$build_dir" -- -j2

# The unit tests need no screen; the shell-script checks among them still
# start an Xvfb of their own.
export_sanitizer_options
cd "$build_dir"
ctest -L unit --output-on-failure -j2 "$@"
