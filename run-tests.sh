#!/usr/bin/env bash
# Builds Zephyr with warnings as errors and runs every test: the native suite, then the web
# page's build and checks (run-web-tests.sh).
set -euo pipefail
cd "$(dirname "$0")"
cmake --preset ci
cmake --build --preset ci -j"$(nproc)"
ctest --preset ci -j"$(nproc)" --output-on-failure
./run-web-tests.sh
