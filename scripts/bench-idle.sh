#!/usr/bin/env bash
# kitebar.exe at rest beside tradesim.exe under Wine: the CPU time it uses per
# minute while nothing happens but the once-a-second pickup, and what the
# Wine server spends meanwhile (on every program's behalf), with the desktop
# holding a given number of top-level windows. tradesim runs without its
# chart windows, so each tick reads titles down to the end of the list.
# A benchmark, not a test.
# Usage: scripts/bench-idle.sh [build-dir] [seconds] [windows ...]
#        (defaults: build/win, 60 seconds, 75 and 900 windows)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build/win}" && pwd)"
seconds="${2:-60}"
counts=("${@:3}")
[ ${#counts[@]} -gt 0 ] || counts=(75 900)
cmake --build "$build" --target kitebar tradesim desktop_filler >/dev/null

# A session of its own, so nothing else runs in its Wine server.
export KB_WINEPREFIX="$root/build/wineprefix-bench"
source "$root/scripts/wine-env.sh"
work="$(mktemp -d)"
programs=()
stop_programs() {
  local pid
  for pid in "${programs[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${programs[@]}"; do wait "$pid" 2>/dev/null || true; done
  programs=()
}
cleanup() {
  stop_programs
  wineserver -k 2>/dev/null || true
  kb_stop_xvfb
  rm -rf "$work"
}
unset DISPLAY
kb_start_xvfb
trap cleanup EXIT
kb_wine_init

hz="$(getconf CLK_TCK)"
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }  # user + system time
server() {
  local pid
  for pid in $(pgrep -x wineserver64 || true) $(pgrep -x wineserver || true); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      echo "$pid"
      return
    fi
  done
}
per_minute() { awk -v t="$1" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.0f ms per minute (%.3f %% of a core)", t * 1000 / hz * 60 / s, t * 100 / hz / s }'; }

for count in "${counts[@]}"; do
  kb_wine_start "$build/tradesim/tradesim.exe" log-window=off "chart=dzh off" >/dev/null 2>&1
  programs+=($!)
  kb_wine_start "$build/app/kitebar.exe" >/dev/null 2>&1
  kitebar=$!
  programs+=("$kitebar")
  kb_wine_start "$build/tests/win32/desktop_filler.exe" "$count" >"$work/filler" 2>&1
  programs+=($!)
  for _ in $(seq 1 1200); do
    grep -q '^windows' "$work/filler" && break
    sleep 0.1
  done
  grep -q '^windows' "$work/filler" || { echo "bench-idle: the desktop was not filled" >&2; cat "$work/filler" >&2; exit 1; }
  sleep 3  # the bar's start and its first ticks
  winesrv="$(server)"
  k0="$(ticks "$kitebar")"
  s0="$(ticks "$winesrv")"
  sleep "$seconds"
  k1="$(ticks "$kitebar")"
  s1="$(ticks "$winesrv")"
  echo "$(tr -d '\r' <"$work/filler" | sed -n 's/^windows //p') top-level windows, ${seconds} s:" \
    "kitebar $(per_minute $((k1 - k0))); Wine server $(per_minute $((s1 - s0)))"
  stop_programs
  wineserver -w 2>/dev/null || true
done
