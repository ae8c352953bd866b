#!/usr/bin/env bash
# Builds the sound synthesiser and renders every game sound and the music into
# assets/sounds/ (or into the folder given as the first argument).
# Needs g++ and libsndfile1-dev: tools/install-asset-tools.sh installs them.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${1:-$root/assets/sounds}"

for p in g++ libsndfile1-dev; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    echo "make_sounds: package $p is missing; run tools/install-asset-tools.sh" >&2
    exit 1
  fi
done

build="$(mktemp -d)"
trap 'rm -rf "$build"' EXIT

g++ -std=c++20 -O2 -Wall -Wextra "$root/tools/sfx/sfx.cpp" -lsndfile -o "$build/sfx"
mkdir -p "$out"
"$build/sfx" "$out"
