#!/usr/bin/env bash
# Installs what regenerating Quillomo's art assets needs on Debian 12
# (SVG rasteriser, Python imaging, PNG optimiser, the logo font).
# Skips packages that are already there; uses sudo when not root.
set -euo pipefail

packages=(
  librsvg2-bin
  python3 python3-pil python3-numpy python3-fonttools
  optipng
  fonts-cherrybomb fonts-dejavu-core
  scowl  # word lists for tools/dictionary
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

# --- Sounds and fonts (tools/sfx): the synthesiser's compiler and audio
# library, and the Debian font packages that tools/sfx/copy_fonts.sh copies.
sfx_packages=(g++ libsndfile1-dev fonts-roboto-hinted fonts-liberation2 fonts-quicksand fonts-lato)
sfx_missing=()
for p in "${sfx_packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    sfx_missing+=("$p")
  fi
done
if [ ${#sfx_missing[@]} -gt 0 ]; then
  sfx_sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sfx_sudo=(sudo)
  fi
  echo "Installing: ${sfx_missing[*]}"
  "${sfx_sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sfx_sudo[@]}" apt-get install -y -qq --no-install-recommends "${sfx_missing[@]}"
fi
