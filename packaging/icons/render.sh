#!/usr/bin/env bash
# Renders the committed PNG icons again after a change to the drawings (needs rsvg-convert, Debian
# librsvg2-bin). Only for redrawing: the build installs the committed PNGs as they are.
set -euo pipefail
cd "$(dirname "$0")"
rsvg-convert -w 16 -h 16 tablino-16.svg -o tablino-16.png
for size in 32 48 256; do
    rsvg-convert -w "$size" -h "$size" tablino.svg -o "tablino-$size.png"
done
