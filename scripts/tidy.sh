#!/usr/bin/env bash
# clang-tidy (Debian's clang-tidy-14) with the checks of .clang-tidy over the
# project's own sources that the native build compiles, through its
# compile_commands.json, as many files at once as there are cores
# (scripts/tidy-run.py). Any finding fails it; each is printed with its
# file, line and check. A file found clean is not checked again until its
# preprocessed text, its compile command or the checks change.
#
#   scripts/tidy.sh [FILE...]      default: every source of the native build
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

"$root/scripts/configure.sh" --preset native
db="$root/build/native"

# The project's own folders, as scripts/rooms.txt lists them: the sources
# checked and the headers whose findings count.
folders="$(python3 "$root/scripts/check-includes.py" --folders | paste -sd '|')"
header_filter="/($folders)/"

# Every source of the build under those folders (not GoogleTest's, nor
# anything generated into the build folder) unless files are named.
python3 "$root/scripts/tidy-run.py" "$db" "$root" "$folders" --header-filter="$header_filter" -- "$@" ||
  { echo "clang-tidy: findings above (.clang-tidy lists the checks)" >&2; exit 1; }
