#!/usr/bin/env bash
# Regenerates the application icon files from icon.svg (ImageMagick, which
# reads SVG through rsvg-convert from librsvg2-bin, and
# Python 3). The outputs are committed; the build does not run this.
#   icon.png  512 × 512 RGBA
#   icon.ico  16, 24, 32, 48, 64, 128 and 256 px
#   icon.icns PNG-compressed entries icp4 (16), icp5 (32), icp6 (64),
#             ic07 (128), ic08 (256), ic09 (512)
#   hicolor/<size>.png  16 to 256 px, for the desktop's icon theme (the
#             package installs them beside icon.png and icon.svg)
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

render() { convert -background none -density 288 icon.svg -resize "$1x$1" "PNG32:$2"; }

render 512 icon.png
for size in 16 24 32 48 64 128 256 512; do render "$size" "$work/$size.png"; done
mkdir -p hicolor
for size in 16 24 32 48 64 128 256; do cp "$work/$size.png" "hicolor/$size.png"; done
convert "$work"/{16,24,32,48,64,128,256}.png icon.ico

# ImageMagick cannot write ICNS; the format is a type/length header followed
# by typed entries, each a PNG here.
python3 - "$work" icon.icns <<'PY'
import struct, sys
work, out = sys.argv[1], sys.argv[2]
entries = b""
for kind, size in [(b"icp4", 16), (b"icp5", 32), (b"icp6", 64), (b"ic07", 128), (b"ic08", 256), (b"ic09", 512)]:
    data = open(f"{work}/{size}.png", "rb").read()
    entries += kind + struct.pack(">I", len(data) + 8) + data
open(out, "wb").write(b"icns" + struct.pack(">I", len(entries) + 8) + entries)
PY
