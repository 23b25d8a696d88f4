#!/usr/bin/env bash
# Draws the PNG sizes of the application icon from its SVG, and the Windows icon from them (run after
# changing the SVG).
set -euo pipefail
cd "$(dirname "$0")/../share/icons"
for size in 16 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" rfpa-console.svg -o "rfpa-console-$size.png"
done
# The Windows programs' icon, every size in one file.
convert rfpa-console-{16,24,32,48,64,128,256}.png rfpa-console.ico
