#!/usr/bin/env bash
# Builds the Windows configuration and writes the release package
#
#   dist/Kitebar-<version>-win64.zip      one folder Kitebar-<version>/ with
#   dist/SHA256SUMS                        the zip's SHA-256, as sha256sum -c reads it
#
# holding kitebar.exe, tradesim.exe, 使用说明.html (docs/guide/guide.html, its
# pictures embedded), 更新说明.txt (docs/guide/changes.txt), LICENSE.txt and
# THIRD-PARTY-NOTICES.txt.
#
#   scripts/package.sh [--build DIR] [--out DIR]
#
# DIR defaults: build/win (the folder the tests run from) and dist. The
# version is the project version of CMakeLists.txt, with git describe's
# distance where the tree has the release tag (cmake/version.cmake).
#
# Two runs on one commit give the same bytes: the programs carry no link
# time stamp and no debug sections, the resources no dates, and the zip has
# fixed entry order and modes, no extra fields, and the commit's time
# (SOURCE_DATE_EPOCH when set) on every entry.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/win"
out="$root/dist"
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) echo "usage: scripts/package.sh [--build DIR] [--out DIR]" >&2; exit 2 ;;
  esac
done
fail() { echo "package: $*" >&2; exit 1; }

"$root/scripts/setup-deps.sh"
echo "== building the Windows configuration ($build)"
"$root/scripts/configure.sh" -S "$root" --preset windows -B "$build"
cmake --build "$build" -j "$(nproc)" --target kitebar tradesim

version="$(cat "$build/kitebar-version.txt")"
kitebar="$build/app/kitebar.exe"
tradesim="$build/tradesim/tradesim.exe"
for exe in "$kitebar" "$tradesim"; do
  if x86_64-w64-mingw32-objdump -h "$exe" | grep -q ' \.debug'; then
    fail "$exe has debug sections: build with CMAKE_BUILD_TYPE=Release"
  fi
done

guide="$root/docs/guide"
# The changes of a release are written before it is packaged.
tr -d '\r' <"$guide/changes.txt" | grep -qxF "Kitebar ${version%%-*}" ||
  fail "docs/guide/changes.txt has no section \"Kitebar ${version%%-*}\""

epoch="${SOURCE_DATE_EPOCH:-}"
if [ -z "$epoch" ]; then
  epoch="$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)"
fi
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no 2>/dev/null)" ]; then
  echo "package: warning: the tree has uncommitted changes; this package is not the commit's" >&2
fi

zip="$out/Kitebar-$version-win64.zip"
python3 -X utf8 "$root/scripts/package-zip.py" "$zip" "$version" "$epoch" "Kitebar-$version" \
  "kitebar.exe=$kitebar" \
  "tradesim.exe=$tradesim" \
  "使用说明.html=$guide/guide.html" \
  "更新说明.txt=$guide/changes.txt" \
  "LICENSE.txt=$root/LICENSE" \
  "THIRD-PARTY-NOTICES.txt=$root/THIRD-PARTY-NOTICES.txt"
# What the guide tells the trader to compare with certutil or Get-FileHash.
(cd "$out" && sha256sum "$(basename "$zip")" >SHA256SUMS)
echo "== $zip ($(stat -c %s "$zip") bytes), SHA-256 $(cut -d' ' -f1 "$out/SHA256SUMS")"
