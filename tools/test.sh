#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit and simulator tests, then
# the web build in a browser, then the soak test in a sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
# The simulator's manual is kept the same as the protocol document beside the repository, where there is one.
if [ -f ../shared/SIM.md ] && ! cmp -s ../shared/SIM.md docs/simulator.md; then
  echo "warning: docs/simulator.md differs from ../shared/SIM.md; copy it over" >&2
fi
jobs=$(nproc 2>/dev/null || echo 2)

# Includes point down the layers only, comments say why rather than step numbers, and the C++ sources
# keep the project's format.
python3 tools/check_layers.py
python3 tools/check_comments.py
find src tests bench -name '*.cpp' -o -name '*.h' | sort | xargs clang-format --dry-run --Werror

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs" -E Soak)

# The Debian package made from that build, linted, unpacked into a scratch root and played from there.
bash tools/package-test.sh build

# The game in a browser: the web build (its libraries built once from Debian's sources and cached outside
# the clone) played in headless Chromium: a round of each mode, a resize and two reloads.
bash tools/web-test.sh

# The soak test plays long random sessions; under the sanitizers it catches memory and undefined-behaviour
# faults that ordinary runs do not show.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQUILLOMO_SANITIZE=ON -DQUILLOMO_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$jobs" --target quillomo_soak
(cd build-sanitize && ctest --output-on-failure -R Soak)

# The file readers and the simulator's command lines under libFuzzer, a bounded time each (Clang only).
bash tools/fuzz.sh
