#!/usr/bin/env bash
# The release package check, run by scripts/test.sh after the Windows tests:
#
#   tests/package/check.sh [BUILD_DIR]       BUILD_DIR defaults to build/win
#
# 1. Packages BUILD_DIR (already built by the test command), then builds the
#    two programs again from nothing in a folder of their own, with another
#    umask and time zone, packages that, and compares the two zips byte for
#    byte. The second build is the honest part and the only costly one: a
#    different folder and a different moment catch paths and time stamps
#    that reach the bytes.
# 2. Checks SHA256SUMS beside the zip, unpacks the zip and checks that it
#    holds the one folder Kitebar-<version>/ with the file list in order, that neither program
#    has debug sections or a link time stamp, that the texts are prepared for
#    Windows, and what the system reads from kitebar.exe's version resource
#    (GetFileVersionInfo under Wine), against the version the build was
#    configured with and the zip's name.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root/build/win}" && pwd)"
work="$root/build/package-check"
rm -rf "$work"
mkdir -p "$work"
fail() {
  echo "package check: FAIL: $*" >&2
  exit 1
}

"$root/scripts/package.sh" --build "$build" --out "$work/first" >"$work/first.log" 2>&1 ||
  { cat "$work/first.log" >&2; fail "packaging $build"; }
version="$(cat "$build/kitebar-version.txt")"
zip="$work/first/Kitebar-$version-win64.zip"
[ -f "$zip" ] || fail "no $zip (the package is named after the version $version)"

started=$(date +%s)
(umask 077 && TZ=Asia/Shanghai "$root/scripts/package.sh" --build "$work/second-build" --out "$work/second") \
  >"$work/second.log" 2>&1 || { cat "$work/second.log" >&2; fail "the second build"; }
echo "package check: second build and package in $(($(date +%s) - started)) s"
if ! cmp -s "$zip" "$work/second/$(basename "$zip")"; then
  for side in first second; do
    mkdir -p "$work/unpacked-$side"
    unzip -q -o "$work/$side/$(basename "$zip")" -d "$work/unpacked-$side"
  done
  diff -r "$work/unpacked-first" "$work/unpacked-second" >&2 || true
  fail "two builds of one tree gave different zips"
fi
cmp -s "$work/first/SHA256SUMS" "$work/second/SHA256SUMS" || fail "the two SHA256SUMS differ"
(cd "$work/first" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the zip"
[ "$(wc -l <"$work/first/SHA256SUMS")" = 1 ] && grep -q "  $(basename "$zip")\$" "$work/first/SHA256SUMS" ||
  fail "SHA256SUMS does not name the zip alone: $(cat "$work/first/SHA256SUMS")"

unzip -q "$zip" -d "$work/unpacked"
folder="Kitebar-$version"
unpacked="$work/unpacked/$folder"
expected="$folder/"
for file in kitebar.exe tradesim.exe 使用说明.html 更新说明.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  expected+=" $folder/$file"
done
listed="$(unzip -Z1 "$zip" | tr '\n' ' ' | sed 's/ $//')"
[ "$listed" = "$expected" ] || fail "the zip holds \"$listed\", expected \"$expected\""
[ "$(ls -A "$work/unpacked")" = "$folder" ] || fail "the zip unpacks into $(ls -A "$work/unpacked"), not $folder alone"

for exe in kitebar.exe tradesim.exe; do
  headers="$(x86_64-w64-mingw32-objdump -h -p "$unpacked/$exe")"
  if grep -q ' \.debug' <<<"$headers"; then fail "$exe has debug sections"; fi
  grep -q '^Time/Date.*1970$' <<<"$headers" || fail "$exe has a link time stamp: $(grep '^Time/Date' <<<"$headers")"
done

for txt in 更新说明.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  [ "$(head -c 3 "$unpacked/$txt" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$txt does not start with a BOM"
  if tr -d '\r' <"$unpacked/$txt" | cmp -s - "$unpacked/$txt"; then fail "$txt has no CRLF line ends"; fi
done
grep -q 'src="data:image/png;base64,' "$unpacked/使用说明.html" || fail "the guide's pictures are not embedded"
if grep -q '@KB_VERSION@' "$unpacked/使用说明.html"; then fail "the guide still says @KB_VERSION@"; fi
grep -q "<title>Kitebar $version 使用说明</title>" "$unpacked/使用说明.html" || fail "the guide's title has no version"

cmake --build "$build" --target version_info >/dev/null
header="$build/generated/kitebar_version.h"
quad="$(sed -n 's/^#define KB_VERSION_QUAD_TEXT "\(.*\)"$/\1/p' "$header")"
info="$("$root/scripts/wine-run.sh" "$build/tests/package/version_info.exe" "Z:$unpacked/kitebar.exe" | tr -d '\r')"
for line in "FILEVERSION $quad" "PRODUCTVERSION $quad" "FileVersion $quad" "ProductVersion $version" \
  "ProductName Kitebar" "OriginalFilename kitebar.exe" "LegalCopyright Copyright (c) 2026 Kitebar developers"; do
  grep -qxF "$line" <<<"$info" || fail "kitebar.exe's version resource has no \"$line\":"$'\n'"$info"
done
echo "package check: $(basename "$zip") is reproducible and complete; kitebar.exe reports $version ($quad)"
