#!/usr/bin/env bash
# The web page's icons, made from the title art (assets/images/title.png and its mask) on the title's
# outline colour: the app icon at 192 and 512 px, a maskable 512 px one whose title stays inside the
# middle circle a phone's mask keeps, and the favicon. Written to src/platform/web/icons/ (kept in the
# repository, so a build needs no ImageMagick).
#   bash tools/images/web_icons.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
out=src/platform/web/icons
ground='#2a1e4f'
mkdir -p "$out"
title=$(mktemp --suffix=.png)
trap 'rm -f "$title"' EXIT
convert assets/images/title.png assets/images/title_mask.png -alpha off -compose CopyOpacity -composite "$title"
# SIZE, the title's width in it, the file.
icon() {
  convert -size "$1x$1" "xc:$ground" \( "$title" -resize "$2x" \) -gravity center -compose over -composite \
    -strip -define png:compression-level=9 "$out/$3"
}
icon 512 470 icon-512.png
icon 192 176 icon-192.png
icon 512 360 icon-maskable-512.png
icon 48 46 favicon.png
ls -l "$out"
