#!/usr/bin/env bash
# clang-format over the project's C++ sources; --check fails on any file
# that is not formatted.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp' | grep -v '^build/')
else
  # A source archive: every source outside the folders the scripts write.
  mapfile -t files < <(find . \( -path ./build -o -path ./artifacts -o -path ./demo-output -o -path ./dist -o -name '.*' \) -prune \
    -o -type f \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||' | sort)
fi
[ ${#files[@]} -gt 0 ] || exit 0
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
