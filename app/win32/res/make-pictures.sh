#!/usr/bin/env bash
# Makes the pictures of the bar and the settings dialog from their sources:
# pixel art drawn for 96 DPI, and again for 144 DPI (NAME144); the 192-DPI
# pictures (NAME192) double the 96-DPI pixels. The program shows the largest
# drawing whose DPI its window reaches, so none is scaled by a fraction.
# The flat buttons' bitmaps and the grip have a palette, so that their grey
# background takes the button face colour when loaded; the picker's hand has
# a transparent background; the menu's gear is drawn for each size; the
# dialog's icon has 16, 24, 32 and 48 pixels.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
for name in setcolor setfont; do
  convert "$name.xpm" -type Palette "BMP3:$name.bmp"
  convert "${name}144.xpm" -type Palette "BMP3:${name}144.bmp"
  convert "$name.xpm" -scale 200% -type Palette "BMP3:${name}192.bmp"
done
convert grip144.xpm -type Palette BMP3:grip144.bmp
convert grip.bmp -scale 200% -type Palette BMP3:grip192.bmp
convert hand.xpm hand.ico
convert hand144.xpm hand144.ico
convert hand.xpm -scale 200% hand192.ico
# The 16-pixel gear (menuset.bmp) is the original; these are drawn to match.
gear() {  # size tooth-from tooth-to outer-radius inner-radius name
  local c
  c="$(echo "($1 - 1) / 2" | bc -l)"
  convert -size "$1x$1" xc:'#C0C0C0' -fill '#404040' -draw "rectangle $2,0 $3,$(($1 - 1))" \
    -draw "rectangle 0,$2 $(($1 - 1)),$3" -draw "circle $c,$c $c,$(echo "$c - $4" | bc -l)" \
    -fill '#C0C0C0' -draw "circle $c,$c $c,$(echo "$c - $5" | bc -l)" -type Palette "BMP3:$6.bmp"
}
gear 24 10 13 9.5 5.25 menuset144
gear 32 13 18 12.75 7 menuset192
convert settings.xpm settings24.xpm \( settings.xpm -scale 200% \) \( settings.xpm -scale 300% \) settings.ico
