#!/usr/bin/env bash
# Installs what building, running and testing Quillomo needs on Debian 12.
# Skips packages that are already there; uses sudo when not root. Without root and without sudo it
# prints the commands to run as root and exits with status 1.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  # the layering and comment checks, the dictionary tool's tests; the format check
  python3 clang-format
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  libbox2d-dev libopenal-dev libsndfile1-dev
  nlohmann-json3-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
  locales clang libclang-rt-dev
  # checking the window and comparing screenshots: a virtual display, pointer scripting, ImageMagick
  xvfb xdotool imagemagick
  # bench/peak_memory.py: the heap by library, the simulator's peak, heaptrack's recordings
  heaptrack time zstd
  # the web build and its browser test: Emscripten, Debian's sources of the libraries, headless Chromium
  emscripten dpkg-dev chromium
  # the Debian package (tools/package.sh) and its checks: dpkg-shlibdeps needs file; lintian, the launcher
  # entry's and the AppStream data's validators
  file lintian desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# What needs root runs directly as root, else through sudo; sudo resets the environment, so variables
# go through it as `env` arguments.
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(missing)
  else
    sudo_cmd=(sudo)
  fi
fi
# Without sudo nothing is installed: says what to run as root instead.
need_root() {
  [ "${sudo_cmd[*]}" = missing ] || return 0
  echo "install-deps: $1 needs root, and sudo is not installed. As root, run:" >&2
  echo "  $2" >&2
  exit 1
}

if [ ${#missing[@]} -gt 0 ]; then
  need_root "installing ${missing[*]}" \
    "apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The web build compiles the libraries from Debian's own sources (tools/web-deps.sh): a deb-src entry for
# the same suites as the binary packages.
src_list=/etc/apt/sources.list.d/quillomo-src.sources
if [ ! -e "$src_list" ] && ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  need_root "adding Debian's source packages" "printf 'Types: deb-src\\nURIs: http://deb.debian.org/debian\\nSuites: bookworm bookworm-updates\\nComponents: main\\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\\n' > $src_list && apt-get update"
  echo "Adding Debian's source packages"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
    "${sudo_cmd[@]}" tee "$src_list" >/dev/null
  "${sudo_cmd[@]}" apt-get update -qq
fi

# The tests save and load under a locale with a decimal comma.
if ! locale -a 2>/dev/null | grep -qiE '^de_DE\.utf-?8$'; then
  need_root "generating the de_DE.UTF-8 locale" "echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen && locale-gen"
  echo "Generating the de_DE.UTF-8 locale"
  if grep -qE '^# *de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    "${sudo_cmd[@]}" sed -i -E 's/^# *(de_DE\.UTF-8 UTF-8)/\1/' /etc/locale.gen
  elif ! grep -qE '^de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo "de_DE.UTF-8 UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
