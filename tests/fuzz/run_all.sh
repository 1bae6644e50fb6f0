#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs them one after the other, each
# from its committed seed corpus (tests/fuzz/corpus/<name>) with its dictionary, within a budget.
#
# Usage: tests/fuzz/run_all.sh [name...]        (default: every target)
# Environment:
#   FUZZ_SECONDS    time budget per target in seconds (default 60)
#   FUZZ_RUNS       stop a target after this many inputs (default: no limit)
#   FUZZ_SEED       libFuzzer's random seed (default: a new one each run); with FUZZ_RUNS
#                   it makes a run repeatable
#   FUZZ_BUILD_DIR  build directory (default build-fuzz)
#   FUZZ_NICE       niceness of the fuzzing processes (default 10)
#   FUZZ_TIMEOUT    seconds one input may take before it counts as a finding (default 25;
#                   raise it when the fuzzers share a busy machine at a high niceness)
# New inputs go to $FUZZ_BUILD_DIR/fuzz-corpus/<name>, crashes to $FUZZ_BUILD_DIR/fuzz-artifacts,
# logs to $FUZZ_BUILD_DIR/fuzz-logs. Prints the inputs run per target; fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/../.."
SECONDS_PER_TARGET="${FUZZ_SECONDS:-60}"
RUNS="${FUZZ_RUNS:-}"
SEED="${FUZZ_SEED:-}"
BUILD="${FUZZ_BUILD_DIR:-build-fuzz}"
NICENESS="${FUZZ_NICE:-10}"
ALL=(url scheme_request message args channel event menu_items accelerator path image json frame_batch sender_url)
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=("${ALL[@]}")

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DLOMIRA_FUZZ=ON \
    -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
    "${launcher[@]}" >/dev/null
fi
cmake --build "$BUILD" --target fuzz_targets

mkdir -p "$BUILD/fuzz-artifacts" "$BUILD/fuzz-logs"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=()
printf '%-16s %12s %8s %s\n' target inputs seconds result
for name in "${TARGETS[@]}"; do
  binary="$BUILD/tests/fuzz/${name}_fuzz"
  corpus="$BUILD/fuzz-corpus/$name"
  log="$BUILD/fuzz-logs/$name.log"
  mkdir -p "$corpus"
  options=(-max_total_time="$SECONDS_PER_TARGET" -timeout="${FUZZ_TIMEOUT:-25}" -print_final_stats=1
           -artifact_prefix="$BUILD/fuzz-artifacts/$name-")
  [ -z "$RUNS" ] || options+=(-runs="$RUNS")
  [ -z "$SEED" ] || options+=(-seed="$SEED")
  dict="tests/fuzz/$name.dict"
  case "$name" in args|channel|event|menu_items|message|image|json) dict=tests/fuzz/json.dict ;; esac
  [ ! -f "$dict" ] || options+=(-dict="$dict")
  start=$(date +%s)
  if nice -n "$NICENESS" "$binary" "${options[@]}" "$corpus" "tests/fuzz/corpus/$name" >"$log" 2>&1; then
    result=ok
  else
    result="FINDING (see $log)"
    failed+=("$name")
  fi
  inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  printf '%-16s %12s %8s %s\n' "$name" "${inputs:-?}" "$(( $(date +%s) - start ))" "$result"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz findings in: ${failed[*]}" >&2
  exit 1
fi
