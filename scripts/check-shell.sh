#!/usr/bin/env bash
# Runs shellcheck over the project's shell scripts: scripts/, .ci/run and
# every *.sh under tests/ and tools/ (or over the files given).
#
#   scripts/check-shell.sh [FILE...]
#
# Each finding is printed with its line; any finding makes the exit code 1.
# A finding that is wrong for a line is silenced on that line only, by a
# "shellcheck disable=SC<number>" comment above it with the reason beside it.
# .shellcheckrc lets shellcheck follow the scripts' source lines.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

usage="usage: check-shell.sh [FILE...]"
case "${1:-}" in
  -h|--help) echo "$usage"; exit 0 ;;
  --) shift ;;
  -*) echo "check-shell.sh: unknown option '$1'" >&2; echo "$usage" >&2; exit 2 ;;
esac

if ! command -v shellcheck >/dev/null; then
  echo "check-shell.sh: needs shellcheck (Debian: shellcheck; scripts/install-deps.sh installs it)" >&2
  exit 1
fi

files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  cd "$root"
  mapfile -t files < <({ ls scripts/*.sh; echo .ci/run; find tests tools -name '*.sh'; } | sort)
fi
shellcheck --format=gcc -- "${files[@]}"
