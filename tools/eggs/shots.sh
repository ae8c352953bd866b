#!/usr/bin/env bash
# Screenshots of every easter-egg effect in a Timed round, for looking at them by eye:
#   tools/eggs/shots.sh [OUT_DIR] [WxH ...]     (default /tmp/egg_shots, 1080x1920 and 360x640)
# Each picture is taken a little after the egg is played, when the effect is in full swing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
sim="$root/build/quillomo-sim"
out="${1:-/tmp/egg_shots}"
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1080x1920 360x640)
mkdir -p "$out"
# name, egg word, frames of the round before it (a board still filling shows the reversal best),
# frames to let it run
shots=("freeze FREEZE 150 30" "reverse REVERSE 30 60" "portal PORTAL 150 41" "bird FLAPPY 150 14"
       "rain RAIN 150 60" "snow SNOW 150 90" "heart HEART 150 12" "grin TROLL 150 30"
       "quote QUOTE 150 20" "blind BLIND 150 30")
for size in "${sizes[@]}"; do
  for shot in "${shots[@]}"; do
    read -r name word lead wait <<<"$shot"
    # The mode's hint pop-up shows 10 frames in; Back closes it.
    printf 'until menu 200\nstart timed\nuntil play 400\nframes 12\nkey back\nframes %s\negg %s\nframes %s\nscreenshot %s\n' \
      "$lead" "$word" "$wait" "$out/${name}_${size}.png" | "$sim" --render --seed 3 --size "$size" | grep -q '"file"'
  done
done
echo "$out"
