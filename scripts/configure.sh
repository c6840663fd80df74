#!/usr/bin/env bash
# Configures a build: cmake with ARGS (--preset NAME, and -S/-B where a
# script picks its folders), quietly unless it fails. A folder configured by
# another generator than the preset's is configured afresh, since cmake
# does not switch a folder's generator in place.
#
#   scripts/configure.sh --preset NAME [ARGS...]
set -euo pipefail
if ! out="$(cmake "$@" 2>&1)"; then
  grep -q 'Does not match the generator used previously' <<<"$out" || { printf '%s\n' "$out" >&2; exit 1; }
  echo "configure: $*: the folder was made by another generator; configuring it afresh" >&2
  cmake --fresh "$@" >/dev/null
fi
