#!/usr/bin/env bash
# The generated-content rule (cmake/GeneratedFolder.cmake) runs its generator
# once, not again while everything is there, and again whenever any file it
# wrote is missing, down to one file deep in a subfolder.
#   generated_folder_test.sh <source folder>
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

"${CMAKE:-cmake}" -S "$source_dir/tests/scripts/generated_folder" -B "$work" -G Ninja \
  -DLORVANE_SOURCE="$source_dir" >"$work/configure.log" 2>&1 || {
  cat "$work/configure.log" >&2
  exit 1
}

runs() { grep -c run "$work/runs.log" 2>/dev/null || echo 0; }

# build <what it changed> <runs expected afterwards>
build() {
  if ! "${CMAKE:-cmake}" --build "$work" >"$work/build.log" 2>&1; then
    fail "$1: the build failed"
    cat "$work/build.log" >&2
    return
  fi
  [ "$(runs)" -eq "$2" ] || fail "$1: the generator ran $(runs) times in all, expected $2"
  for f in top.txt frames/2.txt "with space/font.txt"; do
    [ -f "$work/out/$f" ] || fail "$1: out/$f is missing afterwards"
  done
}

build "first build" 1
build "nothing missing" 1
rm "$work/out/frames/2.txt"
build "a file in a subfolder removed" 2
rm "$work/out/with space/font.txt"
build "a file in a folder with a space removed" 3
rm -r "$work/out"
build "the whole folder removed" 4
build "nothing missing after regenerating" 4

[ "$failures" -eq 0 ] && echo "generated folder: all cases pass"
exit "$failures"
