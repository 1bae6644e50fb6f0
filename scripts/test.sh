#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (unit tests,
# end-to-end tests in private X servers, the macOS backend's compile check),
# then builds the portable core and its unit tests once more with clang and
# libc++ and runs them (scripts/check-libcxx.sh).
# Usage: scripts/test.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
bash scripts/install-deps.sh
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j"$(nproc)"
(cd "$BUILD_DIR" && ctest --output-on-failure -j2 --timeout 900)
bash scripts/check-libcxx.sh "$BUILD_DIR-libcxx"
