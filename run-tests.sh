#!/usr/bin/env bash
# Builds Zephyr with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
cmake --preset ci
cmake --build --preset ci -j"$(nproc)"
ctest --preset ci -j"$(nproc)"
