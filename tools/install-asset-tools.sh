#!/usr/bin/env bash
# Installs what regenerating Quillomo's assets needs on Debian 12: the SVG rasteriser, Python imaging and
# the PNG optimiser with the logo font (tools/images), the synthesiser's compiler and audio library with
# the font packages the game's fonts are copied from (tools/sfx), and the word lists and WordNet (tools/dictionary).
# Playing and testing the game need none of this: the generated assets are committed.
# Skips packages that are already there; uses sudo when not root. Without root and without sudo it
# prints the command to run as root and exits with status 1.
set -euo pipefail

packages=(
  librsvg2-bin python3 python3-pil python3-numpy python3-fonttools optipng fonts-cherrybomb fonts-dejavu-core
  g++ libsndfile1-dev fonts-roboto-hinted fonts-liberation2 fonts-quicksand fonts-lato
  scowl wordnet-base
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-asset-tools: installing ${missing[*]} needs root, and sudo is not installed. As root, run:" >&2
    echo "  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
# sudo resets the environment, so the variable goes through it as an `env` argument.
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
