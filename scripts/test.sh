#!/usr/bin/env bash
# The one test command: installs what is missing, checks formatting and
# includes, builds the configurations of CMakePresets.json, runs clang-tidy
# over the native and the Windows build and every test once: native, native
# under the address and undefined-behaviour sanitizers, a short run of every
# fuzz target, the Windows tests under Wine, the release package check and
# the end-to-end scenarios against tradesim. A test that fails fails the
# command; nothing is run twice.
#
#   scripts/test.sh            everything (what CI runs)
#   scripts/test.sh --quick    formatting, includes, the native build, its
#                              tests and clang-tidy over it: the loop to run
#                              while working
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
quick=0
case "${1:-}" in
  --quick) quick=1 ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac
jobs="$(nproc)"
started=$(date +%s)
step() { echo "== $1 ($(($(date +%s) - started)) s)"; }

"$root/scripts/setup-deps.sh"

step "format check"
"$root/scripts/format.sh" --check
step "include check (floors, Windows headers)"
"$root/scripts/check-includes.py"

step "native build"
"$root/scripts/configure.sh" --preset native
cmake --build --preset native -j "$jobs"
step "native tests"
ctest --preset native -j "$jobs"
step "clang-tidy (native build)"
"$root/scripts/tidy.sh"
if [ $quick -eq 1 ]; then
  step "quick checks passed"
  exit 0
fi

step "sanitizer build (clang-14, ASan + UBSan)"
"$root/scripts/configure.sh" --preset sanitize
cmake --build --preset sanitize -j "$jobs"
step "native tests under the sanitizers"
ctest --preset sanitize -j "$jobs"

step "fuzz targets (${KB_FUZZ_SECONDS:-5} s each)"
"$root/scripts/fuzz.sh" "${KB_FUZZ_SECONDS:-5}"

step "windows build"
"$root/scripts/configure.sh" --preset windows
cmake --build --preset windows -j "$jobs"
step "clang-tidy (Windows build)"
"$root/scripts/tidy.sh" --windows

# One Xvfb for every Windows test; the prefix is made once, on that display.
source "$root/scripts/wine-env.sh"
if [ -z "${DISPLAY:-}" ]; then
  kb_start_xvfb
  trap kb_stop_xvfb EXIT
fi
kb_wine_init
step "windows tests (Wine, display $DISPLAY)"
ctest --preset windows -j "$jobs"

step "release package"
"$root/tests/package/check.sh" build/win

step "end-to-end"
"$root/e2e/run.sh" build/win
# A display scaled to 150 %: the bar's layout there, and one order.
step "end-to-end at 144 DPI"
"$root/e2e/run.sh" --dpi 144 build/win display_scale hotkey_buy
step "all tests passed"
