#!/usr/bin/env bash
# Copies the game's four fonts and their licence texts from Debian's font
# packages into assets/fonts/ (or into the folder given as the first argument).
# The packages come from tools/install-asset-tools.sh.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${1:-$root/assets/fonts}"
mkdir -p "$out/licenses"

# game file name | font file | Debian package | licence file
fonts=(
  "AGENCYB.ttf|/usr/share/fonts/truetype/roboto/hinted/RobotoCondensed-Bold.ttf|fonts-roboto-hinted|RobotoCondensed.txt"
  "Arial.ttf|/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf|fonts-liberation2|LiberationSans.txt"
  "Vrinda.ttf|/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf|fonts-quicksand|Quicksand.txt"
  "Britanic.ttf|/usr/share/fonts/truetype/lato/Lato-Black.ttf|fonts-lato|Lato.txt"
)

# Prints the copyright lines and the licence text of the "Files: *" paragraph
# of a Debian copyright file, with the continuation-line markup removed.
upstream_licence() {
  awk '
    /^Files: \*$/ { inside = 1; next }
    inside && /^$/ { exit }
    inside && /^(Copyright|License):/ {
      field = $1; sub(/^[A-Za-z]+: ?/, "")
      if ($0 != "") print (field == "License:" ? "License: " $0 : $0)
      if (field == "License:") print ""
      next
    }
    inside && /^ / { sub(/^ /, ""); if ($0 == ".") $0 = ""; print }
  ' "$1"
}

for entry in "${fonts[@]}"; do
  IFS='|' read -r name file package licence <<<"$entry"
  if [ ! -f "$file" ]; then
    echo "copy_fonts: $file is missing; run tools/install-asset-tools.sh (package $package)" >&2
    exit 1
  fi
  install -m 644 "$file" "$out/$name"
  copyright="/usr/share/doc/$package/copyright"
  {
    echo "$name is $(basename "$file") from the Debian package $package."
    echo
    if grep -q '^License: Apache-2.0$' "$copyright"; then
      echo "Copyright 2011 Google Inc. All Rights Reserved."
      echo "Licensed under the Apache License, Version 2.0:"
      echo
      cat /usr/share/common-licenses/Apache-2.0
    else
      upstream_licence "$copyright"
    fi
  } >"$out/licenses/$licence"
done
