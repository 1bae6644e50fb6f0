#!/usr/bin/env bash
# Builds the portable core and its unit tests with clang and libc++ (the
# standard library of Apple's toolchain) and runs the unit tests, so that code
# which only g++ and libstdc++ accept is found here rather than on a Mac.
# GoogleTest is built from /usr/src/googletest with the same library.
#
# Usage: scripts/check-libcxx.sh [build-dir]   (default: build-libcxx)
#        scripts/check-libcxx.sh build-dir target...   only builds these
#        targets of that build (tests/macos/link_check.py uses the core's
#        objects), running nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build-libcxx}"
[ $# -gt 0 ] && shift
launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
start=$(date +%s)
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_CXX_FLAGS="-stdlib=libc++" -DCMAKE_EXE_LINKER_FLAGS="-stdlib=libc++ -lc++abi" \
  -DLOMIRA_CORE_ONLY=ON -DLOMIRA_GTEST_SOURCE_DIR=/usr/src/googletest -DCMAKE_DISABLE_FIND_PACKAGE_simdjson=ON "${launcher[@]}" > /dev/null
jobs=$(nproc)
[ "$jobs" -gt 2 ] && jobs=2  # a machine shared with other builds
if [ $# -gt 0 ]; then
  cmake --build "$BUILD_DIR" -j"$jobs" --target "$@"
  exit 0
fi
cmake --build "$BUILD_DIR" -j"$jobs" --target unit_tests
"$BUILD_DIR/tests/unit_tests" --gtest_brief=1
echo "clang + libc++: core and unit tests built and passed in $(( $(date +%s) - start )) s"
