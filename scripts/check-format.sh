#!/usr/bin/env bash
# Checks the C and C++ sources against the house style (.clang-format).
#
#   scripts/check-format.sh [--fix] [FILE...]
#
# Without files it checks every C and C++ source of the project (build
# folders left out). Unformatted files are named on stderr, one a line, and
# the exit code is 1; --fix formats them in place instead. Needs clang-format
# 14 (Debian 12: clang-format): other versions format differently.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

usage="usage: check-format.sh [--fix] [FILE...]"
fix=0
files=()
while [ $# -gt 0 ]; do
  case "$1" in
    -h|--help) echo "$usage"; exit 0 ;;
    --fix) fix=1; shift ;;
    --) shift; files+=("$@"); break ;;
    -*) echo "check-format.sh: unknown option '$1'" >&2; echo "$usage" >&2; exit 2 ;;
    *) files+=("$1"); shift ;;
  esac
done

formatter=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null && [[ $("$candidate" --version) == *"version 14."* ]]; then
    formatter=$candidate
    break
  fi
done
if [ -z "$formatter" ]; then
  echo "check-format.sh: needs clang-format 14 (Debian 12: clang-format; scripts/install-deps.sh installs it)" >&2
  exit 1
fi

if [ ${#files[@]} -eq 0 ]; then
  # Every folder but the build folders and the hidden ones.
  mapfile -t files < <(cd "$root" && find . -path './build*' -prune -o -path './.*' -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.c' \) -print | sed 's|^\./||' | sort)
  cd "$root"
fi

# The style file is named, so that files outside the tree (given as
# arguments) are held to the same style.
style=--style=file:$root/.clang-format
if [ "$fix" = 1 ]; then
  "$formatter" "$style" -i -- "${files[@]}"
  exit 0
fi
# --dry-run reports each place as "FILE:LINE:COLUMN: error: ..."; one name
# per file is enough.
report=$("$formatter" "$style" --dry-run -Werror -- "${files[@]}" 2>&1) && exit 0
unformatted=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
if [ -z "$unformatted" ]; then
  # Not a style finding (a file that cannot be read): clang-format's own words.
  echo "$report" >&2
  exit 1
fi
echo "check-format.sh: not formatted as .clang-format says (scripts/check-format.sh --fix formats them):" >&2
echo "$unformatted" >&2
exit 1
