#!/usr/bin/env bash
# End-to-end scenarios: kitebar.exe against tradesim.exe under Wine, driven
# from outside with real keystrokes and clicks (kbdrive), checked against
# tradesim's journal. The scenarios are pytest tests (e2e/test_*.py; the
# session's fixtures in e2e/conftest.py), run with Debian's python3-pytest.
#
#   e2e/run.sh [--dpi N] [BUILD_DIR] [SCENARIO...]     BUILD_DIR defaults to build/win
#
# A SCENARIO is a scenario's name (hotkey_buy, answer_none, submit_on) or a
# marker: sim (tradesim only), bar (needs kitebar.exe, skipped until it is
# built), dpi (run again on a scaled display by the test command).
#
# Artefacts go to artifacts/e2e (artifacts/e2e-NAME for a build folder
# build/NAME other than build/win; -dpiN added for a display of N DPI,
# 96 by default, as a trader's display scaled to N/96): a screenshot and
# tradesim's journal of every scenario, harness.log with every kbdrive
# command and answer, timings.txt.
#
# Every scenario starts from deleted Software\Kitebar keys and fresh
# programs. Waits are bounded wait-untils, never fixed sleeps.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dpi=96
if [ "${1:-}" = --dpi ]; then
  dpi="${2:-}"
  [[ "$dpi" =~ ^[1-9][0-9]*$ ]] || { echo "e2e: --dpi needs a number of dots per inch, such as 144" >&2; exit 2; }
  shift 2
fi
build="$(cd "${1:-$root/build/win}" && pwd)"
shift || true
# Runs for different build folders (each helper has its own) keep apart:
# a Wine session and an artefacts folder of their own.
suffix=""
[ "$(basename "$build")" = win ] || suffix="-$(basename "$build")"
prefix="${KB_E2E_WINEPREFIX:-$root/build/wineprefix-e2e$suffix}"
artifacts="$root/artifacts/e2e$suffix"
[ "$dpi" = 96 ] || artifacts+="-dpi$dpi"
rm -rf "$artifacts"
mkdir -p "$artifacts"

scenarios=()
for name in "$@"; do
  scenarios+=(--kb-scenario "$name")
done
# Debian's interpreter, which has python3-pytest (a python3 earlier on PATH
# may not); no bytecode or cache written into the source tree, no plugins
# but pytest's own.
cd "$root"
PYTHONDONTWRITEBYTECODE=1 PYTEST_DISABLE_PLUGIN_AUTOLOAD=1 exec /usr/bin/python3 -m pytest -p no:cacheprovider \
  -c "$root/e2e/pytest.ini" --rootdir "$root/e2e" "$root/e2e" \
  --kb-build "$build" --kb-artifacts "$artifacts" --kb-dpi "$dpi" --kb-wineprefix "$prefix" "${scenarios[@]}"
