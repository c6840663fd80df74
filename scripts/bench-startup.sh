#!/usr/bin/env bash
# Start-up of kitebar.exe to a visible bar under Wine, in interleaved runs
# beside three references: a trivial Win32 program (one window), the same
# window with common controls 6 loaded as the bar loads them, and the least a
# tray program with themed controls does (that window, a check box of common
# controls 6, a tray icon). Reports, per program, the medians of the time to
# a visible window, of the time until that window answers a sent message,
# and of the working set 1.5 s later (past the bar's first timer tick), with
# each against the trivial program; then kitebar.exe's size and imported
# DLLs. More executables (an older kitebar.exe to compare with) join the
# same interleaved runs. A benchmark, not a test.
# Usage: scripts/bench-startup.sh [build-dir] [runs] [other.exe...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/win}"
runs="${2:-15}"
shift $(($# > 2 ? 2 : $#))
cmake --build "$build" --target kitebar startup_probe trivial_window controls_window tray_window >/dev/null
exe="$build/app/kitebar.exe"
tests="$build/tests/app/win32"

echo "kitebar.exe: $(stat -c %s "$exe") bytes"
echo "imports: $(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')"
programs=("Z:$(readlink -f "$tests/trivial_window.exe")" "Z:$(readlink -f "$tests/controls_window.exe")"
          "Z:$(readlink -f "$tests/tray_window.exe")"
          "Z:$(readlink -f "$exe")")
for other in "$@"; do
  programs+=("Z:$(readlink -f "$other")")
done
"$root/scripts/wine-run.sh" "$tests/startup_probe.exe" "$runs" -r 3 "${programs[@]}"
