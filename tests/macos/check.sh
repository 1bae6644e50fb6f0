#!/usr/bin/env bash
# Checks the macOS backend on Linux: a syntax and type check of every
# src/platform/macos/*.mm (and the portable headers it includes) with clang,
# for 64-bit Arm and x86-64 macOS 11, against our own declarations of
# Foundation, AppKit, WebKit and Core Graphics in tests/macos/sdk/. ARC, blocks,
# protocols and availability are checked as on a Mac: a misspelt selector, a
# wrong argument type, a missing required protocol method, nil where a value
# is required, or an API newer than macOS 11 used without an @available check
# each fail the check.
#
# Usage: tests/macos/check.sh [file.mm ...]   (default: every backend file)
#        MACOS_CHECK_TARGETS="arm64-apple-macos11" limits the targets.
#        MACOS_CHECK_OBJECTS=dir compiles each file to a Mach-O object in
#        dir/<target>/<name>.o instead of only checking it (link_check.py
#        reads their symbols).
# Needs: clang, libc++-14-dev (the C++ headers of Apple's standard library)
# and libc6-dev-arm64-cross (C headers for a 64-bit target).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
CLANG="${CLANG:-$(command -v clang++-14 || command -v clang++)}"
LIBCXX="${LIBCXX_INCLUDE:-/usr/lib/llvm-14/include/c++/v1}"
CROSS_C="${CROSS_C_INCLUDE:-/usr/aarch64-linux-gnu/include}"

if [ -z "$CLANG" ] || [ ! -d "$LIBCXX" ] || [ ! -d "$CROSS_C" ]; then
  echo "check.sh: needs clang++, $LIBCXX (libc++-14-dev) and $CROSS_C (libc6-dev-arm64-cross)" >&2
  exit 2
fi

if [ $# -eq 0 ]; then
  set -- "$root"/src/platform/macos/*.mm
fi

# On Apple targets clang predefines __nonnull and __nullable, which the glibc
# headers read as their own macros: undefine them.
flags=(-x objective-c++ -std=c++20 -fobjc-arc
       -Wall -Wextra -Wno-unused-parameter -Wsuggest-override -Werror -Werror=unguarded-availability-new
       -nostdinc++ -isystem "$LIBCXX" -isystem "$here/sdk" -isystem "$CROSS_C"
       -U__nonnull -U__nullable -D_GNU_SOURCE
       -I "$root/src")

status=0
for target in ${MACOS_CHECK_TARGETS:-arm64-apple-macos11 x86_64-apple-macos11}; do
  output=(-fsyntax-only)
  for file in "$@"; do
    if [ -n "${MACOS_CHECK_OBJECTS:-}" ]; then
      mkdir -p "$MACOS_CHECK_OBJECTS/$target"
      output=(-c -o "$MACOS_CHECK_OBJECTS/$target/$(basename "$file" .mm).o")
    fi
    if ! "$CLANG" -target "$target" "${flags[@]}" "${output[@]}" "$file"; then
      echo "FAILED: $target $file" >&2
      status=1
    fi
  done
done
[ $status -eq 0 ] && echo "macOS backend: $# files checked for ${MACOS_CHECK_TARGETS:-arm64-apple-macos11 x86_64-apple-macos11}"
exit $status
