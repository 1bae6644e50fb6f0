#!/usr/bin/env bash
# Installs what is missing, builds the app and runs it. Without a display it
# runs inside a private X server (Xvfb) and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target lomira-ai
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running lomira-ai inside Xvfb (xvfb-run). Connect a display to see the window." >&2
  exec xvfb-run -a -s "-screen 0 1920x1080x24" ./build/lomira-ai "$@"
fi
exec ./build/lomira-ai "$@"
