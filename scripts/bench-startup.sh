#!/usr/bin/env bash
# Start-up of kitebar.exe to a visible bar under Wine, beside a trivial Win32
# program in the same run, with kitebar's working set once shown, its size and
# its imported DLLs. A benchmark, not a test.
# Usage: scripts/bench-startup.sh [build-dir] [runs]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/win}"
runs="${2:-5}"
cmake --build "$build" --target kitebar startup_probe trivial_window >/dev/null
exe="$build/app/kitebar.exe"
probe="$build/tests/app/win32/startup_probe.exe"
trivial="$build/tests/app/win32/trivial_window.exe"

echo "kitebar.exe: $(stat -c %s "$exe") bytes"
echo "imports: $(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')"
echo "== trivial Win32 program"
"$root/scripts/wine-run.sh" "$probe" "Z:$trivial" "$runs"
echo "== kitebar.exe"
"$root/scripts/wine-run.sh" "$probe" "Z:$exe" "$runs"
