#!/usr/bin/env bash
# Builds the fuzz targets with Clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# each for a bounded time: first every input kept under tests/fuzz/regressions/, then fresh inputs grown
# from the seed corpus under tests/fuzz/corpus/. A crash or a failed round trip fails the run; the input
# is left in build-fuzz/artifacts/ — copy it to tests/fuzz/regressions/TARGET/ once mended.
#   QUILLOMO_FUZZ_SECONDS  time per target (default 15)
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is not installed; skipped (tools/install-deps.sh installs it)"
  exit 0
fi
seconds=${QUILLOMO_FUZZ_SECONDS:-15}
jobs=$(nproc 2>/dev/null || echo 2)
targets=(ini base64 map settings saved_round sim_commands font)

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DQUILLOMO_FUZZ=ON \
  -DQUILLOMO_TESTS=OFF -DQUILLOMO_BENCH=OFF -DQUILLOMO_WERROR=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_targets

export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
mkdir -p build-fuzz/artifacts
for t in "${targets[@]}"; do
  bin=build-fuzz/tests/fuzz/fuzz_$t
  regressions=tests/fuzz/regressions/$t
  mapfile -t kept < <(find "$regressions" -type f ! -name .keep 2>/dev/null | sort)
  if [ ${#kept[@]} -gt 0 ] && ! "$bin" "${kept[@]}" >"build-fuzz/regressions_$t.log" 2>&1; then
    tail -40 "build-fuzz/regressions_$t.log"
    echo "fuzz $t: a kept input fails again"
    exit 1
  fi
  work=build-fuzz/corpus/$t
  mkdir -p "$work"
  log=build-fuzz/fuzz_$t.log
  if ! "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/artifacts/$t-" "$work" "tests/fuzz/corpus/$t" >"$log" 2>&1; then
    tail -40 "$log"
    echo "fuzz $t: FAILED (input kept in build-fuzz/artifacts/)"
    exit 1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  echo "fuzz $t: $runs runs in ${seconds} s, no finding"
done
