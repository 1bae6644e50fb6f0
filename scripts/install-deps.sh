#!/usr/bin/env bash
# Installs every Debian package the build, the app and the tests need.
# Safe to run repeatedly; needs root (or sudo) on Debian 12.
set -euo pipefail
PKGS=(
  build-essential pkg-config cmake ninja-build clang libclang-rt-14-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libicu-dev libidn-dev nlohmann-json3-dev libsimdjson-dev
  libgtest-dev libgmock-dev
  xvfb xauth xdotool openbox libgl1-mesa-dri fonts-dejavu-core
  webkit2gtk-driver python3 python3-pytest dpkg-dev file imagemagick
  desktop-file-utils appstream x11-utils x11-apps
  chromium
  dbus-daemon python3-gi gir1.2-glib-2.0 weston openssl
  # Spell checking: enchant lists the dictionaries; the tests type English.
  libenchant-2-dev hunspell-en-us
  # The macOS backend checked by compiling (tests/macos/check.sh), and the
  # portable core built with clang and libc++ (scripts/check-libcxx.sh).
  clang-14 libc++-14-dev libc++abi-14-dev libc6-dev-arm64-cross googletest
  # The macOS link check reads symbols with llvm-nm and llvm-cxxfilt.
  llvm-14
)
# Node.js and npm build and test the page library in js/; a machine that has
# them from elsewhere keeps its own.
command -v npm >/dev/null 2>&1 || PKGS+=(nodejs npm)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The page library's development packages (the TypeScript compiler), exactly
# as js/package-lock.json pins them; again only when the lockfile changed.
JS_DIR="$(cd "$(dirname "$0")/../js" && pwd)"
if [ ! -f "$JS_DIR/node_modules/.package-lock.json" ] || \
   [ "$JS_DIR/package-lock.json" -nt "$JS_DIR/node_modules/.package-lock.json" ]; then
  (cd "$JS_DIR" && npm ci --no-audit --no-fund)
fi
