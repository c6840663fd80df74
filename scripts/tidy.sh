#!/usr/bin/env bash
# clang-tidy (Debian's clang-tidy-14) with the checks of .clang-tidy over the
# project's own sources that a build compiles, through its
# compile_commands.json, as many files at once as there are cores
# (scripts/tidy-run.py). Any finding fails it; each is printed with its
# file, line and check. A file found clean is not checked again until its
# preprocessed text, its compile command or the checks change.
#
#   scripts/tidy.sh [--windows] [FILE...]
#
# Without --windows: the native build (build/native). With it: the Windows
# build (build/win, MinGW-w64), so the Win32 half and the portable code as
# compiled for Windows are checked too. FILE defaults to every own source of
# that build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

preset=native
db="$root/build/native"
if [ "${1:-}" = "--windows" ]; then
  shift
  preset=windows
  db="$root/build/win"
fi
# The database and the headers generated at configure time.
"$root/scripts/configure.sh" --preset "$preset"

extra=()
if [ "$preset" = windows ]; then
  # clang-tidy parses the MinGW build as clang would compile it for the
  # MinGW target, with MinGW-w64's C++ and Windows headers as the build's
  # compiler finds them. Clang 14 finds neither of Debian's by itself (it
  # takes the host's /usr/include), and GCC's own built-in headers are not
  # clang's: those come from clang's resource folder.
  cxx="$(python3 -c 'import json, shlex, sys; e = json.load(open(sys.argv[1]))[0]; print((e.get("arguments") or shlex.split(e["command"]))[0])' "$db/compile_commands.json")"
  extra+=(--extra-arg="--target=$("$cxx" -dumpmachine)" --extra-arg=-nostdinc)
  mapfile -t dirs < <("$cxx" -xc++ -E -v - </dev/null 2>&1 | sed -n '/^#include <\.\.\.> search starts here:$/,/^End of search list\.$/p' |
    sed -n 's/^ //p' | xargs -n 1 realpath -m)
  cxx_dirs=()
  system_dirs=()
  for dir in "${dirs[@]}"; do
    if [[ "$dir" == */include/c++* ]]; then
      cxx_dirs+=(--extra-arg="-isystem$dir")
    elif ! [[ "$dir" =~ /lib/gcc/[^/]+/[^/]+/include(-fixed)?$ ]]; then
      system_dirs+=(--extra-arg="-isystem$dir")
    fi
  done
  extra+=("${cxx_dirs[@]}" --extra-arg="-isystem$(clang-14 -print-resource-dir)/include" "${system_dirs[@]}")
  # Off for this pass: performance-no-int-to-ptr. Win32 hands handles and
  # pointers through integers by design (LPARAM, WPARAM, GWLP_USERDATA, a
  # control ID as the HMENU of CreateWindowExW, COLOR_x + 1 as an HBRUSH),
  # and the casts back are the API's documented use, not a loss of
  # provenance a change could avoid.
  extra+=(--checks=-performance-no-int-to-ptr)
fi

# The project's own folders, as scripts/rooms.txt lists them: the sources
# checked and the headers whose findings count.
folders="$(python3 "$root/scripts/check-includes.py" --folders | paste -sd '|')"
header_filter="/($folders)/"

# Every source of the build under those folders (not GoogleTest's, nor
# anything generated into the build folder) unless files are named.
python3 "$root/scripts/tidy-run.py" "$db" "$root" "$folders" --header-filter="$header_filter" "${extra[@]}" -- "$@" ||
  { echo "clang-tidy ($preset): findings above (.clang-tidy lists the checks)" >&2; exit 1; }
