#!/usr/bin/env bash
# Builds the project with gcc's address and undefined-behaviour sanitizers in
# its own build folder (build-asan/) and runs the unit tests there. Any
# finding stops the test it is in, so the script exits non-zero. Arguments go
# to ctest (e.g. -R SongBuffer).
set -euo pipefail
source "$(dirname "$0")/common.sh"
build_dir=${LORVANE_ASAN_BUILD_DIR:-$root/build-asan}
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

install_deps
cmake -S "$root" -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORVANE_BENCH=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$build_dir" -- -j2

# The unit tests need no screen; the shell-script checks among them still
# start an Xvfb of their own.
# allocator_may_return_null: a test asks for an impossible song buffer on
# purpose and checks that the failure is reported; without it the sanitizer's
# allocator aborts there instead of returning null as new (nothrow) must.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
cd "$build_dir"
ctest -L unit --output-on-failure -j2 "$@"
