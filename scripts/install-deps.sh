#!/usr/bin/env bash
# Installs every Debian package the build, the app and the tests need.
# Safe to run repeatedly; needs root (or sudo) on Debian 12.
set -euo pipefail
PKGS=(
  build-essential pkg-config cmake ninja-build
  libgtk-3-dev libwebkit2gtk-4.1-dev libicu-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev
  xvfb xauth xdotool openbox libgl1-mesa-dri fonts-dejavu-core
  webkit2gtk-driver python3 python3-pytest dpkg-dev file imagemagick
  desktop-file-utils appstream x11-utils x11-apps
  # The macOS backend checked by compiling (tests/macos/check.sh), and the
  # portable core built with clang and libc++ (scripts/check-libcxx.sh).
  clang-14 libc++-14-dev libc++abi-14-dev libc6-dev-arm64-cross googletest
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
