#!/usr/bin/env bash
# The settings the scripts share: the validation layer's settings file (one
# writer for the tests, the test support and the soak script; a wrong key
# there would switch the checks off without any test noticing) and the check
# of the two resolutions.
#   build_settings_test.sh <source folder>
set -uo pipefail
# shellcheck source=../../scripts/common.sh
source "$1/scripts/common.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
writer="$1/scripts/write-layer-settings.sh"

sync="khronos_validation.enables = VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT"

# Without a log: synchronisation validation on, messages to the callback.
bash "$writer" "$work/plain" || fail "writer failed without a log file"
expected=$sync
[ "$(cat "$work/plain/vk_layer_settings.txt" 2>&1)" = "$expected" ] ||
  fail "without a log file: got $(cat "$work/plain/vk_layer_settings.txt" 2>&1)"

# With a log: everything the layer reports goes to that file.
bash "$writer" "$work/logged" "$work/validation.log" || fail "writer failed with a log file"
expected="khronos_validation.debug_action = VK_DBG_LAYER_ACTION_LOG_MSG
khronos_validation.log_filename = $work/validation.log
khronos_validation.report_flags = error,warn,perf
$sync"
[ "$(cat "$work/logged/vk_layer_settings.txt" 2>&1)" = "$expected" ] ||
  fail "with a log file: got $(cat "$work/logged/vk_layer_settings.txt" 2>&1)"

# Best practices with the vendor checks, logged; nothing else enabled.
bash "$writer" --best-practices "$work/practices" "$work/practices.log" || fail "writer failed for best practices"
expected="khronos_validation.debug_action = VK_DBG_LAYER_ACTION_LOG_MSG
khronos_validation.log_filename = $work/practices.log
khronos_validation.report_flags = error,warn,perf
khronos_validation.enables = VK_VALIDATION_FEATURE_ENABLE_BEST_PRACTICES_EXT,VALIDATION_CHECK_ENABLE_VENDOR_SPECIFIC_AMD,VALIDATION_CHECK_ENABLE_VENDOR_SPECIFIC_NVIDIA"
[ "$(cat "$work/practices/vk_layer_settings.txt" 2>&1)" = "$expected" ] ||
  fail "best practices: got $(cat "$work/practices/vk_layer_settings.txt" 2>&1)"

# No folder, too many arguments, best practices without its log: a usage
# line and status 2, no file.
for args in "" "a b c" "--best-practices a"; do
  # shellcheck disable=SC2086 # unquoted on purpose: each case is split into its arguments
  out=$(cd "$work" && bash "$writer" $args 2>&1)
  rc=$?
  [[ $rc = 2 && $out == usage:* ]] || fail "arguments '$args': rc=$rc, output: $out"
done

# The resolutions: each build's size passes; anything else fails with
# status 2 and a message that starts with what was wrong.
for size in "${resolutions[@]}"; do
  out=$(check_resolution SIZE "$size" 2>&1) || fail "$size refused: $out"
done
for size in 640x480 800x600x 1920 ""; do
  out=$(check_resolution "snapshot.sh: --size" "$size" 2>&1)
  rc=$?
  [ "$rc" = 2 ] || fail "'$size' accepted (rc=$rc)"
  [ "$out" = "snapshot.sh: --size must be 800x600 or 1920x1080, not '$size'" ] ||
    fail "'$size': message was: $out"
done

[ "$failures" = 0 ] && echo "all passed"
exit "$failures"
