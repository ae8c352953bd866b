#!/usr/bin/env bash
# Renders every sound with the synthesiser built by the project (first argument) and checks that each
# file is byte for byte the one shipped under assets/sounds: the tool and the assets never drift.
set -euo pipefail
sfx="$1"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$sfx" "$out" >/dev/null
status=0
for shipped in "$root"/assets/sounds/*.ogg; do
  name="$(basename "$shipped")"
  if [ ! -f "$out/$name" ]; then
    echo "check_sounds: the tool no longer makes $name" >&2
    status=1
  elif ! cmp -s "$shipped" "$out/$name"; then
    echo "check_sounds: $name differs from the shipped file (rerun tools/sfx/make_sounds.sh)" >&2
    status=1
  fi
done
for made in "$out"/*.ogg; do
  [ -f "$root/assets/sounds/$(basename "$made")" ] || { echo "check_sounds: $(basename "$made") is not shipped" >&2; status=1; }
done
exit $status
