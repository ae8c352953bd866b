#!/usr/bin/env bash
# Regenerates every image of the game from the drawings in tools/images/src:
#   1. src/build_svgs.py writes the SVG sources into tools/images/svg/
#   2. src/compose.py renders them with rsvg-convert into assets/images/
#      (colour NAME.png + grey mask NAME_mask.png) and draws docs/contact_sheet.png
#   3. optipng shrinks the PNGs, src/check.py verifies sizes, modes and outlines.
# Run tools/install-asset-tools.sh first on a fresh machine.
# Optional arguments: image names to redo only those (no optimisation, sheet of those only,
# written to /tmp/quillomo_sheet.png).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
py=/usr/bin/python3
[ -x "$py" ] || py=python3

export SOURCE_DATE_EPOCH=0
"$py" "$here/src/build_svgs.py" "$here/svg" "$@"
if [ $# -gt 0 ]; then
  "$py" "$here/src/compose.py" "$here/svg" "$root/assets/images" /tmp/quillomo_sheet.png "$@"
  exit 0
fi
"$py" "$here/src/compose.py" "$here/svg" "$root/assets/images" "$root/docs/contact_sheet.png"
if command -v optipng >/dev/null; then
  optipng -quiet -o2 -nx -strip all "$root"/assets/images/*.png "$root/docs/contact_sheet.png"
fi
"$py" "$here/src/check.py" "$root/assets/images"
