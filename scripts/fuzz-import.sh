#!/usr/bin/env bash
# Builds the glTF import fuzzer with clang (address and undefined-behaviour
# sanitizers) in its own build folder and runs it for LORVANE_FUZZ_SECONDS
# (default 60). A crash leaves its input as build-fuzz/fuzz-crash-*.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fuzz_dir=${LORVANE_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${LORVANE_FUZZ_SECONDS:-60}

# The usual packages plus clang and its fuzzer and sanitizer runtime, which
# only this script needs.
if [ "${LORVANE_SKIP_DEPS:-0}" != 1 ]; then
  bash "$root/scripts/install-deps.sh" fuzz
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORVANE_FUZZ=ON -DLORVANE_TESTS=OFF -DLORVANE_BENCH=OFF \
  -DLORVANE_FUZZ_SECONDS="$seconds" \
  -DCMAKE_C_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link" \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link"
cmake --build "$fuzz_dir" --target fuzz-import -- -j2
