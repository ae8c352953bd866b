#!/usr/bin/env bash
# Builds Quillomo's Debian package, quillomo_<version>_<arch>.deb, into build-package/ (or into the
# folder given with --from BUILD_DIR, packaging that build as it is, which the test command does).
# The package installs the game and its simulator in /usr/bin, the assets in /usr/share/quillomo, the
# launcher's entry, icons, AppStream data, the manual page and the licences. Prints the .deb's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-package
if [ "${1:-}" = --from ]; then
  build=${2:?"--from needs a build folder"}
else
  bash tools/install-deps.sh
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLOMO_TESTS=OFF -DQUILLOMO_BENCH=OFF >/dev/null
fi
# Debian's games go in /usr/games; the rest of the build's settings stay as they are.
cmake -S . -B "$build" -DQUILLOMO_BINDIR=games >/dev/null
# Up to date with the sources (a no-op when the build already is).
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target quillomo quillomo-sim quillomo_man >/dev/null
for tool in cpack dpkg-shlibdeps fakeroot; do
  command -v "$tool" >/dev/null || { echo "package: $tool is missing (run tools/install-deps.sh)" >&2; exit 1; }
done
(cd "$build" && rm -f ./*.deb && cpack -G DEB >cpack.log 2>&1) || { tail -20 "$build/cpack.log"; exit 1; }
deb=$(ls "$build"/quillomo_*.deb)
echo "$deb"
