#!/usr/bin/env bash
# The checks CI runs over the sources, on small files of their own: the
# format check holds files anywhere to the house style, names exactly the
# unformatted ones and formats them with --fix; the shell check fails on a
# finding and names its line.
#   source_checks_test.sh <source folder>
set -uo pipefail
check_format="$1/scripts/check-format.sh"
check_shell="$1/scripts/check-shell.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Formatted as the house writes it (braces of a function on lines of their
# own, four spaces), and the same function as clang-format's default would
# leave it. Outside the source tree, so only the script's own choice of
# style file can make the first one pass.
printf 'int twice(int x)\n{\n    return 2 * x;\n}\n' >"$work/formatted.cpp"
printf 'int twice(int x) {\n  return 2*x;\n}\n' >"$work/unformatted.cpp"

# Passes when the file matches the pattern, or is empty for an empty pattern.
matches() {
  local file=$1 pattern=$2
  if [ -z "$pattern" ]; then [ ! -s "$file" ]; else grep -Eq -- "$pattern" "$file"; fi
}

# Arguments, expected exit code, and patterns for stdout and for stderr
# (empty: nothing written there).
cases=(
  "formatted.cpp|0||"
  "formatted.cpp unformatted.cpp|1||^unformatted.cpp$"
  "--bogus|2||unknown option '--bogus'"
  "--help|0|^usage: check-format.sh|"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r args code out_pattern err_pattern <<<"$entry"
  # shellcheck disable=SC2086 # unquoted on purpose: each case is split into its arguments
  (cd "$work" && bash "$check_format" $args >"$work/out" 2>"$work/err")
  rc=$?
  [ "$rc" = "$code" ] || fail "check-format.sh $args: exit code $rc, expected $code; stderr: $(cat "$work/err")"
  matches "$work/out" "$out_pattern" || fail "check-format.sh $args: stdout was: $(cat "$work/out")"
  matches "$work/err" "$err_pattern" || fail "check-format.sh $args: stderr was: $(cat "$work/err")"
done
# The formatted file is never named among the unformatted ones.
out=$(cd "$work" && bash "$check_format" formatted.cpp unformatted.cpp 2>&1)
grep -qx 'formatted.cpp' <<<"$out" && fail "check-format.sh named the formatted file: $out"

# --fix writes the house style, after which the check passes.
bash "$check_format" --fix "$work/unformatted.cpp" || fail "check-format.sh --fix failed"
cmp -s "$work/formatted.cpp" "$work/unformatted.cpp" ||
  fail "--fix wrote: $(cat "$work/unformatted.cpp")"
bash "$check_format" "$work/unformatted.cpp" || fail "still unformatted after --fix"

# The shell check: an unquoted argument is a finding, with its file and line.
cat >"$work/clean.sh" <<'SCRIPT'
#!/usr/bin/env bash
set -eu
echo "$1"
SCRIPT
cat >"$work/finding.sh" <<'SCRIPT'
#!/usr/bin/env bash
set -eu
echo $1
SCRIPT
out=$(bash "$check_shell" "$work/clean.sh" 2>&1) || fail "check-shell.sh refused a clean script: $out"
out=$(bash "$check_shell" "$work/clean.sh" "$work/finding.sh" 2>&1)
rc=$?
[ "$rc" = 1 ] || fail "check-shell.sh with a finding: exit code $rc"
[[ $out == *"finding.sh:3:"*SC2086* ]] || fail "check-shell.sh did not name the finding: $out"

[ "$failures" = 0 ] && echo "all passed"
exit "$failures"
