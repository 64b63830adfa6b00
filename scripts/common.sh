# Shared by play.sh and test.sh: install what is missing, configure, build.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${LORVANE_BUILD_DIR:-$root/build}

build_everything() {
  bash "$root/scripts/install-deps.sh"
  cmake -S "$root" -B "$build_dir" -G Ninja
  cmake --build "$build_dir"
}

# Starts an Xvfb of the given size (e.g. 1920x1080) and exports DISPLAY.
# The server goes away with the calling shell.
start_xvfb() {
  local size=$1 fd_file
  fd_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
  for _ in $(seq 100); do
    [ -s "$fd_file" ] && break
    sleep 0.1
  done
  export DISPLAY=":$(head -n1 "$fd_file")"
  rm -f "$fd_file"
}
