# shellcheck shell=bash
# Shared by the scripts: install what is missing, configure (from the
# presets), build, virtual screens, Wine.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${LORVANE_BUILD_DIR:-$root/build}
# The preset of the Linux build in build_dir. CI sets LORVANE_PRESET=ci: the
# same build with the project's warnings as errors.
linux_preset=${LORVANE_PRESET:-default}

# Installs the missing packages (arguments go to install-deps.sh).
# LORVANE_SKIP_DEPS=1: the packages were installed by hand (no apt-get).
# shellcheck disable=SC2120 # the argument is optional: only the fuzz and Windows builds pass one
install_deps() {
  if [ "${LORVANE_SKIP_DEPS:-0}" != 1 ]; then
    bash "$root/scripts/install-deps.sh" "$@"
  fi
}

# Configures a build folder from one of the presets in CMakePresets.json
# (default, ci, asan, tsan, fuzz, windows, windows-ci); further arguments go
# to cmake. The folder is given, so that the LORVANE_*BUILD_DIR variables
# still choose it.
configure() {
  local preset=$1 dir=$2
  shift 2
  cmake -S "$root" --preset "$preset" -B "$dir" "$@"
}

build_everything() {
  install_deps
  configure "$linux_preset" "$build_dir"
  cmake --build "$build_dir"
}

# The two builds of the show, by their screen size.
resolutions=(800x600 1920x1080)

# Fails (status 2, with a message that starts with what) unless value is one
# of the resolutions.
check_resolution() {
  local what=$1 value=$2 r
  for r in "${resolutions[@]}"; do
    [ "$value" = "$r" ] && return 0
  done
  echo "$what must be ${resolutions[0]} or ${resolutions[1]}, not '$value'" >&2
  return 2
}

# The sanitizers' run-time options, unless the caller set them.
# allocator_may_return_null: a test asks for an impossible song buffer on
# purpose and checks that the failure is reported; without it the sanitizer's
# allocator aborts there instead of returning null as new (nothrow) must.
export_sanitizer_options() {
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:allocator_may_return_null=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
  export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:allocator_may_return_null=1}
}

# Starts an Xvfb of the given size (e.g. 1920x1080) and exports DISPLAY.
# The server goes away with the calling shell. When it does not start, says
# why on stderr (Xvfb's own last words) and returns 1 with DISPLAY untouched.
#   LORVANE_DISPLAY_NUMBER   this display number instead of the first free one
start_xvfb() {
  local size=$1 work display="" number=()
  [ -z "${LORVANE_DISPLAY_NUMBER:-}" ] || number=(":$LORVANE_DISPLAY_NUMBER")
  if ! command -v Xvfb >/dev/null; then
    echo "start_xvfb: Xvfb is not installed (Debian package xvfb; scripts/install-deps.sh installs it)" >&2
    return 1
  fi
  work=$(mktemp -d)
  # Xvfb writes its display number to fd 3 once it accepts clients. Through a
  # FIFO the read below waits exactly that long, and ends at once with
  # nothing read when the server exits first.
  mkfifo "$work/displayfd"
  # -noreset: by default the server resets when its last client leaves and
  # refuses a client that connects meanwhile, such as the next program of a
  # script that runs one after the other.
  Xvfb "${number[@]}" -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/displayfd" >/dev/null 2>"$work/log" &
  xvfb_pid=$!
  read -r -t 30 display <"$work/displayfd" || true
  if [ -z "$display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    echo "start_xvfb: Xvfb (screen ${size}) did not start; its output:" >&2
    if [ -s "$work/log" ]; then
      tail -n 5 "$work/log" | sed 's/^/  /' >&2
    else
      echo "  (nothing; it reported no display within 30 s)" >&2
    fi
    rm -rf "$work"
    return 1
  fi
  rm -rf "$work"
  trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
  export DISPLAY=":$display"
}

# Points Wine at a prefix of the Windows build's own (given folder, unless
# WINEPREFIX is set) and makes it before first use, without a screen, so that
# Wine's "configuration is being updated" window never shows up in a run.
prepare_wine() {
  export WINEPREFIX=${WINEPREFIX:-$1/wine-prefix} WINEDEBUG=${WINEDEBUG:--all}
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    # Without Wine's .NET and HTML engines, which it would offer to download.
    DISPLAY="" WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >/dev/null 2>&1 || true
    wineserver -w
  fi
}
