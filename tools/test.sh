#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit and simulator tests, the
# Debian package made from that build, then
# the web build in a browser, then the soak test in a sanitizer build, then the fuzz targets. Compiler
# warnings are errors here (a user's own build only shows them). Each stage prints how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
# The simulator's manual is kept the same as the protocol document beside the repository, where there is one.
if [ -f ../shared/SIM.md ] && ! cmp -s ../shared/SIM.md docs/simulator.md; then
  echo "warning: docs/simulator.md differs from ../shared/SIM.md; copy it over" >&2
fi
jobs=$(nproc 2>/dev/null || echo 2)
export QUILLOMO_WERROR=ON
# Ninja for new build folders; a folder made by another generator keeps it.
generator() { [ ! -f "$1/CMakeCache.txt" ] && command -v ninja >/dev/null && echo "-GNinja" || true; }

# Runs one stage and prints its time on one line, also when it fails. The stage runs in a subshell of
# its own with errexit, so that its first failing command stops it (a function called in a test of its
# status would run on), in the foreground, so that Ctrl-C stops it too.
timings=()
stage() {
  local name=$1 start=$SECONDS status=0
  shift
  set +e
  (
    set -e
    "$@"
  )
  status=$?
  set -e
  local took=$((SECONDS - start))
  local line
  line=$(printf 'stage %-16s %3d min %02d s' "$name" $((took / 60)) $((took % 60)))
  [ "$status" -eq 0 ] || line="$line  FAILED"
  echo "$line"
  timings+=("$line")
  if [ "$status" -ne 0 ]; then
    printf '%s\n' "${timings[@]}"
    exit "$status"
  fi
}

# Includes point down the layers only, comments say why rather than step numbers, and the C++ sources
# keep the project's format.
checks() {
  python3 tools/check_layers.py
  python3 tools/check_comments.py
  find src tests bench -name '*.cpp' -o -name '*.h' | sort | xargs clang-format --dry-run --Werror
}

build() {
  # shellcheck disable=SC2046
  cmake -S . -B build $(generator build) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLOMO_WERROR=ON >/dev/null
  cmake --build build -j"$jobs"
}

tests() { (cd build && ctest --output-on-failure -j"$jobs" -E Soak); }

# The Debian package made from that build, linted, unpacked into a scratch root and played from there.
package() { bash tools/package-test.sh build; }

# The game in a browser: the web build (its libraries built once from Debian's sources and cached outside
# the clone) played in headless Chromium: a round of each mode, a resize and two reloads.
browser() { bash tools/web-test.sh; }

# The soak test plays long random sessions; under the sanitizers it catches memory and undefined-behaviour
# faults that ordinary runs do not show.
soak() {
  # shellcheck disable=SC2046
  cmake -S . -B build-sanitize $(generator build-sanitize) -DCMAKE_BUILD_TYPE=Debug -DQUILLOMO_SANITIZE=ON \
    -DQUILLOMO_BENCH=OFF -DQUILLOMO_WERROR=ON >/dev/null
  cmake --build build-sanitize -j"$jobs" --target quillomo_soak
  (cd build-sanitize && ctest --output-on-failure -j"$jobs" -R Soak)
}

# The file readers and the simulator's command lines under libFuzzer: the same inputs every run (Clang only).
fuzz() { bash tools/fuzz.sh; }

stage "layers/format" checks
stage build build
stage tests tests
stage package package
stage browser browser
stage "sanitizer soak" soak
stage fuzz fuzz
echo
printf '%s\n' "${timings[@]}"
