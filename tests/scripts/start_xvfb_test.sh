#!/usr/bin/env bash
# start_xvfb (scripts/common.sh): a server that cannot start, or no Xvfb at
# all, ends in a reason on stderr and a failure, never an empty DISPLAY; a
# working one gives a display that accepts clients.
#   start_xvfb_test.sh <source folder>
set -uo pipefail
# shellcheck source=../../scripts/common.sh
source "$1/scripts/common.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A PATH with the tools start_xvfb uses but no Xvfb.
mkdir "$work/bin"
for tool in mktemp mkfifo tail sed rm; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done

# Runs start_xvfb in a subshell with the given PATH; prints its stderr, then
# a line "rc=<status> display=<DISPLAY afterwards>".
try_start() {
  (
    PATH=$1
    # shellcheck disable=SC2030 # set in this subshell on purpose: each try starts from a DISPLAY of its own
    DISPLAY=unchanged
    start_xvfb 640x480 2>&1
    echo "rc=$? display=$DISPLAY"
  )
}

out=$(try_start "$work/bin")
[[ $out == *"rc=1 display=unchanged"* ]] || fail "no Xvfb: expected a failure, got: $out"
[[ $out == *"Xvfb is not installed"* ]] || fail "no Xvfb: no reason given: $out"

# An Xvfb that gives up before reporting a display, as a real one does when
# it cannot open its socket or the screen is refused.
cat >"$work/bin/Xvfb" <<'FAKE'
#!/bin/sh
echo "Fatal server error: cannot establish any listening sockets" >&2
exit 1
FAKE
chmod +x "$work/bin/Xvfb"
out=$(try_start "$work/bin")
[[ $out == *"rc=1 display=unchanged"* ]] || fail "failing Xvfb: expected a failure, got: $out"
[[ $out == *"cannot establish any listening sockets"* ]] || fail "failing Xvfb: its reason is not shown: $out"

# The real server: a display number, and a client can connect to it.
# shellcheck disable=SC2031 # the DISPLAY start_xvfb exports in this subshell is the one read here
out=$(
  start_xvfb 640x480 || exit 1
  [[ $DISPLAY =~ ^:[0-9]+$ ]] || echo "DISPLAY is '$DISPLAY'"
  xdpyinfo >/dev/null 2>&1 || echo "xdpyinfo cannot connect to $DISPLAY"
) 2>&1
status=$?
if [ "$status" -ne 0 ] || [ -n "$out" ]; then fail "real Xvfb: status $status: $out"; fi

[ "$failures" -eq 0 ] && echo "start_xvfb: all cases pass"
exit "$failures"
