#!/usr/bin/env bash
# Sets Zephyr up on a Debian 12 machine: installs what is missing, builds, and starts the
# magazine from its disk folder.
#   ./setup.sh              install, build, run the magazine (a window)
#   ./setup.sh --deps-only  install what the build and the tests need, nothing more
#   ./setup.sh --build-only install and build
#   ./setup.sh --web-deps   the same as --deps-only (the web build's tools are among them)
set -euo pipefail
cd "$(dirname "$0")"

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libopenmpt-dev libpng-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  console-setup-linux unifont
  xvfb xauth x11-apps imagemagick libgl1-mesa-dri
  unzip sox clang libclang-rt-14-dev clang-format hyperfine
  libbz2-dev liblzma-dev libzstd-dev libarchive-dev zip 7zip python3
  libflac-dev libvorbis-dev libssl-dev chromium
  emscripten node-acorn dpkg-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
[ "${1:-}" = "--deps-only" ] || [ "${1:-}" = "--web-deps" ] && exit 0

cmake --preset default
cmake --build --preset default -j"$(nproc)"
[ "${1:-}" = "--build-only" ] && exit 0

cd build/disk
exec ./zephyr
