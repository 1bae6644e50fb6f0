#!/usr/bin/env bash
# Builds the app with a sanitizer in its own build folder and runs the unit
# tests and the whole end-to-end suite against it, one test at a time.
#
#   scripts/sanitize.sh address   # ASan + UBSan, in build-asan
#   scripts/sanitize.sh thread    # TSan, in build-tsan
#   scripts/sanitize.sh           # both, one after the other
#
# Extra arguments go to ctest (e.g. -R e2e.test_events). The web process
# extension stays uninstrumented: it is loaded by WebKit's own web process,
# which carries no sanitizer runtime. Every sanitizer report of every process
# of ours is written to <build>/sanitizer-reports/; the run fails when a test
# fails or when any report is there. UBSan reads tests/sanitizers/ubsan.supp
# and TSan tests/sanitizers/tsan.supp: false reports that come from the
# uninstrumented system libraries, each with its reason. Build each once with
# -j2: a sanitizer build is slow.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
JOBS="${JOBS:-2}"

kinds=("$@")
extra=()
if [ ${#kinds[@]} -eq 0 ] || [[ "${kinds[0]}" == -* ]]; then
  extra=("${kinds[@]}")
  kinds=(address thread)
else
  extra=("${kinds[@]:1}")
  kinds=("${kinds[0]}")
fi

bash scripts/install-deps.sh

status=0
for kind in "${kinds[@]}"; do
  case "$kind" in
    address) dir=build-asan ;;
    thread) dir=build-tsan ;;
    *) echo "unknown sanitizer '$kind' (address or thread)" >&2; exit 2 ;;
  esac
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOMIRA_SANITIZE="$kind" "${launcher[@]}"
  cmake --build "$dir" -j"$JOBS"

  reports="$ROOT/$dir/sanitizer-reports"
  rm -rf "$reports"
  mkdir -p "$reports"
  # exitcode: a report ends the process with a status no test expects.
  # LeakSanitizer is off: the process ends with _exit() on purpose, and GTK
  # and WebKit keep their caches until then.
  export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=0:abort_on_error=0:exitcode=86"
  export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1:exitcode=87:suppressions=$ROOT/tests/sanitizers/ubsan.supp"
  export TSAN_OPTIONS="log_path=$reports/tsan:suppressions=$ROOT/tests/sanitizers/tsan.supp:exitcode=88:halt_on_error=0:second_deadlock_stack=1:history_size=4"
  echo "== $kind: tests in $dir (reports go to $reports)"
  if ! (cd "$dir" && ctest --output-on-failure -j1 --timeout 1800 "${extra[@]}"); then
    status=1
  fi
  if compgen -G "$reports/*" >/dev/null; then
    echo "== $kind: sanitizer reports:" >&2
    for f in "$reports"/*; do echo "--- $f" >&2; cat "$f" >&2; done
    status=1
  else
    echo "== $kind: no sanitizer report"
  fi
done
exit $status
