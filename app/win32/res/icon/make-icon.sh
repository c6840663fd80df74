#!/usr/bin/env bash
# Rebuilds ../kitebar.ico from the drawings in this folder, one per size:
# 16, 24 and 32 are pixel maps (XPM, edited by hand) so every edge sits on
# the pixel grid; 48 and 64 are ImageMagick drawings (MVG) laid out for their
# own size, with the spars on whole pixels. No size is scaled from another.
# The .ico is checked in; run this after changing a drawing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
for n in 16 24 32; do
  convert "$here/kite$n.xpm" "PNG32:$tmp/$n.png"
done
for n in 48 64; do
  # -draw rather than an MVG file: Debian's ImageMagick policy refuses "@file".
  convert -size "${n}x$n" xc:none -draw "$(cat "$here/kite$n.mvg")" "PNG32:$tmp/$n.png"
done
convert "$tmp"/{16,24,32,48,64}.png "$here/../kitebar.ico"
