#!/usr/bin/env bash
# Builds Zephyr with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
cmake --preset ci
cmake --build --preset ci -j"$(nproc)"
ctest --preset ci -j"$(nproc)"

# The web build, compared with the native one just built (ZEPHYR_SKIP_WEB=1 leaves it out
# of a local run; CI always runs it).
if [ "${ZEPHYR_SKIP_WEB:-0}" != 1 ] || [ "${CI:-}" = true ]; then
  cmake --preset web -DZEPHYR_NATIVE_BUILD="$PWD/build-ci" -DZEPHYR_WERROR=ON
  cmake --build --preset web -j"$(nproc)"
  ctest --preset web -j"$(nproc)"
fi
