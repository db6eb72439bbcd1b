#!/usr/bin/env bash
# Builds the web page (the `web` preset) and runs its checks: the WebAssembly magazine under
# node byte for byte against the native build, and the page in headless Chromium. A command of
# its own because a first run builds the WebAssembly libraries from Debian's sources (about
# four minutes; later runs take them from ~/.cache/zephyr); run-tests.sh ends with it.
set -euo pipefail
cd "$(dirname "$0")"
cmake --preset ci
cmake --build --preset ci -j"$(nproc)"
cmake --preset web -DZEPHYR_NATIVE_BUILD="$PWD/build-ci"
cmake --build --preset web -j"$(nproc)"
ctest --preset web
