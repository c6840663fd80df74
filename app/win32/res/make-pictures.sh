#!/usr/bin/env bash
# Makes the settings dialog's pictures from their XPM sources (pixel art
# drawn for 96 DPI): the two flat buttons' bitmaps, with a palette so that
# their grey background takes the button face colour when loaded, the
# picker's hand with a transparent background, and the dialog's icon at 16
# and 32 pixels.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
for name in setcolor setfont; do
  convert "$name.xpm" -type Palette "BMP3:$name.bmp"
done
convert hand.xpm hand.ico
convert settings.xpm \( settings.xpm -scale 200% \) settings.ico
