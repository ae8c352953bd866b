#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit and simulator tests, the
# Debian package made from that build, the web build in a browser, the soak test in a sanitizer build
# and the fuzz targets. Compiler warnings are errors here (a user's own build only shows them). Each
# stage prints how long it took.
#
# Some stages run side by side with others, where a core would otherwise wait: the web libraries are
# built (once; then cached) from the start, behind the native build and its tests, and the browser
# test, which mostly waits for the page, runs beside the sanitizer soak and the fuzz targets. Work that
# only fills the gaps runs at a lower priority (nice), so that what it runs beside goes at full speed.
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
  timed "$name" $((SECONDS - start)) "$status" ""
}

# Prints a stage's time line (NAME, SECONDS, its STATUS, a NOTE after the time) and keeps it for the list
# at the end; a failed stage prints the list and stops the run.
timed() {
  local line
  line=$(printf 'stage %-16s %3d min %02d s%s' "$1" $(($2 / 60)) $(($2 % 60)) "$4")
  [ "$3" -eq 0 ] || line="$line  FAILED"
  echo "$line"
  timings+=("$line")
  if [ "$3" -ne 0 ]; then
    printf '%s\n' "${timings[@]}"
    exit "$3"
  fi
}

# A stage run in the background, side by side with the next ones: its output goes to a log that
# `finish` prints when it waits for it, with its time line (from its start to its end) and, if it
# failed, stops the run there as a failing stage does. Each runs in a process group of its own, so that
# a run that stops early (a failed stage, Ctrl-C) stops the stages still running.
declare -A bg_pid bg_start bg_log
background() {
  local name=$1
  shift
  bg_log[$name]=$(mktemp "${TMPDIR:-/tmp}/quillomo-stage.XXXXXX")
  bg_start[$name]=$SECONDS
  set -m
  (
    set +e
    (
      set -e
      "$@"
    )
    status=$?
    # When it ended, for its time line: not when it was waited for.
    echo "$SECONDS" >"${bg_log[$name]}.end"
    exit "$status"
  ) </dev/null >"${bg_log[$name]}" 2>&1 &
  bg_pid[$name]=$!
  set +m
}
finish() {
  local name=$1 status=0 end
  wait "${bg_pid[$name]}" || status=$?
  unset "bg_pid[$name]"
  cat "${bg_log[$name]}"
  end=$(cat "${bg_log[$name]}.end" 2>/dev/null || echo "$SECONDS")
  rm -f "${bg_log[$name]}" "${bg_log[$name]}.end"
  timed "$name" $((end - ${bg_start[$name]})) "$status" "  (side by side)"
}
stop_background() {
  local name
  for name in "${!bg_pid[@]}"; do
    kill -TERM -- "-${bg_pid[$name]}" 2>/dev/null || true
    rm -f "${bg_log[$name]}" "${bg_log[$name]}.end"
  done
}
trap stop_background EXIT
trap 'exit 130' INT TERM

# Runs a stage's commands at a lower priority.
niced() {
  renice -n 10 -p "$BASHPID" >/dev/null
  "$@"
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

# The libraries of the web build, built once from Debian's sources and cached outside the clone.
web_libraries() { bash tools/web-deps.sh; }

# The game in a browser: the web build played in headless Chromium: a round of each mode, a resize and
# two reloads.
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
background "web libraries" niced web_libraries
stage build build
stage tests tests
stage package package
finish "web libraries"
background browser browser
background "sanitizer soak" niced soak
stage fuzz niced fuzz
finish "sanitizer soak"
finish browser
echo
printf '%s\n' "${timings[@]}"
printf 'all stages       %3d min %02d s\n' $((SECONDS / 60)) $((SECONDS % 60))
