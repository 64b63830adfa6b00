#!/usr/bin/env bash
# Builds the tests of the program's threads with gcc's thread sanitizer in
# their own build folder (build-tsan/) and runs them: the audio thread, the
# song buffer it shares with the renderer, and the synthesizer they drive; the
# video decode and the per-frame copy out of the block it fills. Any data race
# or other finding makes the script exit non-zero. Arguments go to each test
# program (e.g. --gtest_filter='Playback*').
set -euo pipefail
source "$(dirname "$0")/common.sh"
build_dir=${LORVANE_TSAN_BUILD_DIR:-$root/build-tsan}
tests=(synth_test builtin_song_test audio_test video_test)

install_deps
configure tsan "$build_dir"
cmake --build "$build_dir" --target "${tests[@]}" -- -j2

# Run directly rather than through ctest, which would also look for every
# other test program of the build. The audio tests use SDL's disk driver and
# need no screen; the video tests need no GPU.
export_sanitizer_options
cd "$build_dir"
for t in "${tests[@]}"; do
  echo "== $t"
  "./$t" "$@"
done
