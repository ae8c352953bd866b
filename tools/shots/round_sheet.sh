#!/usr/bin/env bash
# Renders the round's telling moments at four screen sizes (tools/shots/round_shots.cpp) and lays them
# out, one row per moment and one column per size, as docs/round_sheet.jpg.
# Needs a built tree (cmake --build build) and ImageMagick (the install script's test dependencies).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
cmake --build "$build" --target quillomo_shots >/dev/null
"$build/quillomo_shots" "$out" >/dev/null
sizes=(360x640 1080x1920 1440x2560 1200x1600)
moments=(long_word bomb lightning level_up board_cleared game_over alarm word_19_letters)
files=()
for m in "${moments[@]}"; do
  for s in "${sizes[@]}"; do files+=("$out/${m}_${s}.png"); done
done
montage "${files[@]}" -geometry 270x480+6+6 -tile 4x -background '#20202a' \
  -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -fill white \
  -title "360x640 | 1080x1920 | 1440x2560 | 1200x1600" \
  -quality 82 "$root/docs/round_sheet.jpg"
echo "wrote docs/round_sheet.jpg"
