#!/usr/bin/env bash
# clang-tidy (Debian's clang-tidy-14) with the checks of .clang-tidy over the
# project's own sources that the native build compiles, through its
# compile_commands.json, as many files at once as there are cores. Any
# finding fails it; each is printed with its file, line and check.
#
#   scripts/tidy.sh [FILE...]      default: every source of the native build
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
cmake --preset native >/dev/null
db="$root/build/native"

# The project's own folders, as scripts/rooms.txt lists them: the sources
# checked and the headers whose findings count.
folders="$(python3 "$root/scripts/check-includes.py" --folders | paste -sd '|')"
header_filter="/($folders)/"

if [ $# -gt 0 ]; then
  files=("$@")
else
  # Not GoogleTest's sources, nor anything generated into the build folder.
  mapfile -t files < <(python3 - "$db/compile_commands.json" "$root" "$folders" <<'EOF'
import json, os, re, sys
root = sys.argv[2]
own = re.compile(re.escape(root) + r"/(" + sys.argv[3] + r")/")
for f in sorted({os.path.normpath(os.path.join(e["directory"], e["file"])) for e in json.load(open(sys.argv[1]))}):
    if own.match(f):
        print(f)
EOF
  )
fi

# The diagnostics go to stdout; clang's per-file count of the (suppressed)
# warnings in system headers is dropped from stderr.
printf '%s\n' "${files[@]}" |
  xargs -P "$(nproc)" -n 2 clang-tidy-14 -p "$db" --quiet --header-filter="$header_filter" 2> >(grep -v -E '^[0-9]+ warnings? (generated|treated as errors)\.$' >&2) ||
  { echo "clang-tidy: findings above (.clang-tidy lists the checks)" >&2; exit 1; }
