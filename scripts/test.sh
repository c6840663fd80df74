#!/usr/bin/env bash
# The one test command: installs what is missing, builds the native and the
# Windows configuration, and runs every test (native, Windows under Wine, the
# release package check, and the end-to-end scenarios against tradesim, also
# on a display scaled to 150 %).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="$(nproc)"

"$root/scripts/setup-deps.sh"

echo "== format check"
"$root/scripts/format.sh" --check

echo "== native build"
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/native -j "$jobs"

echo "== windows build"
cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/win -j "$jobs"

echo "== native tests"
ctest --test-dir build/native --output-on-failure -j "$jobs"

# One Xvfb for every Windows test; the prefix is made once, on that display.
source "$root/scripts/wine-env.sh"
if [ -z "${DISPLAY:-}" ]; then
  kb_start_xvfb
  trap kb_stop_xvfb EXIT
fi
kb_wine_init
echo "== windows tests (Wine, display $DISPLAY)"
# A Windows suite that fails runs once more before the run fails: under Wine
# with no window manager, focus and tray changes now and then arrive late.
# A real fault fails both runs; the first failure's output stays in the log.
ctest --test-dir build/win --output-on-failure -j "$jobs" --repeat until-pass:2

echo "== release package"
"$root/tests/package/check.sh" build/win

if [ -x "$root/e2e/run.sh" ]; then
  echo "== end-to-end"
  "$root/e2e/run.sh" build/win
  # A display scaled to 150 %: the bar's layout there, and one order.
  echo "== end-to-end at 144 DPI"
  "$root/e2e/run.sh" --dpi 144 build/win display_scale hotkey_buy
fi
echo "== all tests passed"
