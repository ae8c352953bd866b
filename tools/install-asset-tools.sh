#!/usr/bin/env bash
# Installs what regenerating Quillomo's assets needs on Debian 12: the SVG rasteriser, Python imaging and
# the PNG optimiser with the logo font (tools/images), the synthesiser's compiler and audio library with
# the font packages the game's fonts are copied from (tools/sfx), and the word lists (tools/dictionary).
# Playing and testing the game need none of this: the generated assets are committed.
# Skips packages that are already there; uses sudo when not root.
set -euo pipefail

packages=(
  librsvg2-bin python3 python3-pil python3-numpy python3-fonttools optipng fonts-cherrybomb fonts-dejavu-core
  g++ libsndfile1-dev fonts-roboto-hinted fonts-liberation2 fonts-quicksand fonts-lato
  scowl
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
