#!/bin/sh
# Draws the window icon, window_icon.png: a rounded square in the accent colours with a histogram
# and the bell curve over it. Needs ImageMagick; run from this folder.
set -eu
out=${1:-window_icon.png}

# The curve: a normal density over x in [-3, 3], drawn from (40, 188) to (216, 188), peak at y 64.
curve=$(awk 'BEGIN {
  for (i = 0; i <= 60; i++) {
    x = -3 + 6 * i / 60
    y = 188 - 124 * exp(-x * x / 2)
    printf "%s%.2f,%.2f", (i ? " " : ""), 40 + 176 * i / 60, y
  }
}')

# Bars under the curve: seven columns, heights from the density at their centres.
bars=$(awk 'BEGIN {
  for (i = 0; i < 7; i++) {
    x0 = 46 + i * 24; x1 = x0 + 18
    c = -3 + 6 * ((x0 + 9) - 40) / 176
    top = 196 - 118 * exp(-c * c / 2)
    printf "rectangle %d,%.1f %d,196 ", x0, top, x1
  }
}')

convert -size 256x256 gradient:'#ff5c93-#8e3ff0' \
  \( -size 256x256 xc:black -fill white -draw "roundrectangle 8,8 247,247 56,56" \) \
  -alpha off -compose CopyOpacity -composite \
  -fill 'rgba(255,255,255,0.28)' -stroke none -draw "$bars" \
  -fill none -stroke white -strokewidth 11 -draw "stroke-linecap round stroke-linejoin round polyline $curve" \
  -fill white -stroke none -draw "roundrectangle 36,200 220,210 5,5" \
  -define png:color-type=6 -strip "PNG32:$out"
