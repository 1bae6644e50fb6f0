#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: a short run of
# each fuzz target, the portable core and its unit tests built once more with
# clang and libc++ (scripts/check-libcxx.sh), then ctest (unit tests, end-to-end
# tests in private X servers, the macOS backend's compile check), whose summary
# ends the output.
# Usage: scripts/test.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
bash scripts/install-deps.sh
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j"$(nproc)"
# A short, repeatable run of every fuzz target (clang, ASan + UBSan) from its seed corpus:
# a fixed seed and number of inputs, so a finding here is the same on every run (the long
# runs that look for new ones are tests/fuzz/run_all.sh without these settings).
FUZZ_RUNS="${FUZZ_RUNS:-50000}" FUZZ_SEED="${FUZZ_SEED:-1}" FUZZ_SECONDS="${FUZZ_SECONDS:-120}" \
  FUZZ_BUILD_DIR="$BUILD_DIR-fuzz" bash tests/fuzz/run_all.sh
bash scripts/check-libcxx.sh "$BUILD_DIR-libcxx"
# One test per processor, at least two and at most four: the end-to-end files
# run side by side, each in its own X server with its own app and web
# processes; more at once would only add load to tests that wait a few seconds
# for what they expect (the files that bound how long things take run alone).
JOBS="$(nproc)"
[ "$JOBS" -ge 2 ] || JOBS=2
[ "$JOBS" -le 4 ] || JOBS=4
(cd "$BUILD_DIR" && ctest --output-on-failure -j"$JOBS" --timeout 900)
