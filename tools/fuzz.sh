#!/usr/bin/env bash
# Builds the fuzz targets with Clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# them.
#
#   tools/fuzz.sh                    the check the test command runs: the same verdict every time
#   tools/fuzz.sh --explore MINUTES [TARGET...]
#                                    a longer hunt by hand, with random seeds and parallel jobs
#
# The check runs the nine targets side by side (at most one a core). Each replays every input kept under
# tests/fuzz/regressions/TARGET/, then its seed corpus (tests/fuzz/corpus/TARGET/), then a fixed number
# of fresh inputs grown from a fixed seed, each run starting from an empty working corpus; so the same
# commit always runs the same inputs. A crash, a failed round trip or an input that takes over 2 s of
# its own is a finding and fails the run. An input's own time leaves out the time it waited for a core
# (tests/fuzz/fuzz_common.h), so that the verdict does not follow the machine's load; libFuzzer's own
# limit, on the time in all, is only there for an input that never returns. The input is left in
# build-fuzz/artifacts/; copy it to tests/fuzz/regressions/TARGET/ once mended.
#
# Exploration keeps its grown corpus in build-fuzz/explore/TARGET/ between runs, runs every target named
# (all by default) side by side for MINUTES, each with parallel jobs, and leaves what it finds in
# build-fuzz/artifacts/explore/.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(ini base64 map settings saved_round sim_commands font meanings png)
# Fresh inputs a target runs in the check: about 15 s each on the development machine while the nine
# share it. The simulator's target starts a new game for every input, hence its few.
declare -A fresh_runs=(
  [ini]=250000 [base64]=800000 [map]=170000 [settings]=280000 [saved_round]=240000 [sim_commands]=120
  [font]=2500000 [meanings]=60000 [png]=500000)
seed=1
limits=(-timeout=60 -rss_limit_mb=2048 -max_len=4096)
# What else would make one run of the check differ from the next: the values the code compared, which
# libFuzzer mutates with (-use_cmp) and which include addresses; the addresses themselves (run without
# address randomisation where the system allows it); and rereading the working corpus on a timer.
repeatable=(-use_cmp=0 -reload=0)
fixed_addresses=()
setarch "$(uname -m)" -R true 2>/dev/null && fixed_addresses=(setarch "$(uname -m)" -R)

explore_minutes=
if [ "${1:-}" = --explore ]; then
  explore_minutes=${2:-}
  if ! [[ "$explore_minutes" =~ ^[0-9]+$ ]] || [ "$explore_minutes" -eq 0 ]; then
    echo "usage: tools/fuzz.sh [--explore MINUTES [TARGET...]]" >&2
    exit 2
  fi
  shift 2
  if [ $# -gt 0 ]; then
    for t in "$@"; do
      [ -n "${fresh_runs[$t]:-}" ] || { echo "fuzz: no target $t (${targets[*]})" >&2; exit 2; }
    done
    targets=("$@")
  fi
elif [ $# -gt 0 ]; then
  echo "usage: tools/fuzz.sh [--explore MINUTES [TARGET...]]" >&2
  exit 2
fi

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is not installed; skipped (tools/install-deps.sh installs it)"
  exit 0
fi
cores=$(nproc 2>/dev/null || echo 2)
generator=()
command -v ninja >/dev/null && [ ! -f build-fuzz/CMakeCache.txt ] && generator=(-G Ninja)
cmake -S . -B build-fuzz "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DQUILLOMO_FUZZ=ON -DQUILLOMO_TESTS=OFF -DQUILLOMO_BENCH=OFF \
  -DQUILLOMO_WERROR="${QUILLOMO_WERROR:-OFF}" >/dev/null
cmake --build build-fuzz -j"$cores" --target fuzz_targets

export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
mkdir -p build-fuzz/artifacts build-fuzz/results

# Runs as many of the given commands ("TARGET") at once as there are cores, at most `cap`.
side_by_side() {
  local cap=$1 fn=$2 t
  shift 2
  local width=$((cores < cap ? cores : cap))
  [ "$width" -ge 1 ] || width=1
  for t in "$@"; do
    while [ "$(jobs -rp | wc -l)" -ge "$width" ]; do wait -n || true; done
    "$fn" "$t" &
  done
  wait || true
}

if [ -n "$explore_minutes" ]; then
  # Each target gets an even share of the cores as parallel jobs.
  workers=$((cores / ${#targets[@]}))
  [ "$workers" -ge 1 ] || workers=1
  explore() {
    local t=$1 corpus=build-fuzz/explore/$1 logs=build-fuzz/explore/logs/$1
    mkdir -p "$corpus" "$logs" build-fuzz/artifacts/explore
    local bin
    bin=$(realpath "build-fuzz/tests/fuzz/fuzz_$t")
    local root=$PWD
    # With -jobs each job writes its log (fuzz-N.log) where it was started.
    (cd "$logs" && "$bin" -jobs="$workers" -workers="$workers" -max_total_time=$((explore_minutes * 60)) \
      "${limits[@]}" -print_final_stats=1 -artifact_prefix="$root/build-fuzz/artifacts/explore/$t-" \
      "$root/$corpus" "$root/tests/fuzz/corpus/$t" >"$root/build-fuzz/explore/$t.log" 2>&1) || true
    local found
    found=$(find build-fuzz/artifacts/explore -name "$t-*" -type f | wc -l)
    echo "fuzz --explore $t: $(find "$corpus" -type f | wc -l) inputs kept, $found findings so far"
  }
  echo "fuzz --explore: ${targets[*]} for $explore_minutes min, $workers job(s) each"
  side_by_side "${#targets[@]}" explore "${targets[@]}"
  if find build-fuzz/artifacts/explore -type f | grep -q .; then
    echo "fuzz --explore: findings in build-fuzz/artifacts/explore/ (logs in build-fuzz/explore/logs/);"
    echo "  replay one with build-fuzz/tests/fuzz/fuzz_TARGET FILE, and once mended copy it to"
    echo "  tests/fuzz/regressions/TARGET/"
  fi
  exit 0
fi

# One target's whole check; its verdict goes to build-fuzz/results/TARGET: "pass N", "slow" for an input
# over its time limit, or "fail".
check() {
  local t=$1 bin=build-fuzz/tests/fuzz/fuzz_$1 log=build-fuzz/fuzz_$1.log result=build-fuzz/results/$1
  local work=build-fuzz/corpus/$t status=0
  local kept
  mapfile -t kept < <(find "tests/fuzz/regressions/$t" -type f ! -name .keep 2>/dev/null | sort)
  rm -rf "$work" && mkdir -p "$work"
  rm -f build-fuzz/artifacts/"$t"-*
  {
    if [ ${#kept[@]} -gt 0 ]; then
      echo "== the kept regressions"
      "${fixed_addresses[@]}" "$bin" "${limits[@]}" -artifact_prefix="build-fuzz/artifacts/$t-" "${kept[@]}" 2>&1 ||
        status=$?
    fi
    if [ "$status" -eq 0 ]; then
      echo "== the seed corpus, then fresh inputs"
      "${fixed_addresses[@]}" "$bin" -seed="$seed" -runs="${fresh_runs[$t]}" "${limits[@]}" "${repeatable[@]}" \
        -print_final_stats=1 \
        -artifact_prefix="build-fuzz/artifacts/$t-" "$work" "tests/fuzz/corpus/$t" 2>&1 || status=$?
    fi
  } >"$log"
  if [ "$status" -eq 0 ]; then
    echo "pass $(grep -o 'number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')" >"$result"
  elif grep -q '^slow input: \|ALARM: working on the last Unit for' "$log"; then
    echo slow >"$result"
  else
    echo fail >"$result"
  fi
}

start=$(date +%s)
rm -f build-fuzz/results/*
side_by_side "${#targets[@]}" check "${targets[@]}"

failed=0
for t in "${targets[@]}"; do
  read -r verdict runs <"build-fuzz/results/$t"
  case "$verdict" in
    pass) echo "fuzz $t: $runs runs (seed $seed), no finding" ;;
    *)
      tail -40 "build-fuzz/fuzz_$t.log"
      what="a crash or a failed check"
      [ "$verdict" = slow ] && what="an input that takes over 2 s of its own, or never returns"
      echo "fuzz $t: FAILED, $what (input kept in build-fuzz/artifacts/, log build-fuzz/fuzz_$t.log)"
      failed=1
      ;;
  esac
done
echo "fuzz: ${#targets[@]} targets in $(($(date +%s) - start)) s"
exit "$failed"
