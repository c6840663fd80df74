#!/usr/bin/env bash
# Runs a Windows executable under Wine the way the tests need it: a private
# prefix, the Chinese code page (936) and an X display (a private Xvfb when
# there is none). Used as CMake's cross-compiling emulator and by the
# end-to-end scripts.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/wine-env.sh"
if [ -z "${DISPLAY:-}" ]; then
  kb_start_xvfb
  trap kb_stop_xvfb EXIT
fi
kb_wine_init
set +e
kb_wine "$@"
rc=$?
set -e
# A test that fails before printing anything says at least that much.
[ $rc -eq 0 ] || echo "wine-run: $(basename "$1") ended with exit code $rc" >&2
exit $rc
