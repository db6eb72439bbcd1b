#!/usr/bin/env bash
# Runs the extractor's fuzzer for a bounded time: tools/zfuzz/run.sh [SECONDS] (default 60).
# Builds the "fuzz" preset (clang, libFuzzer, ASan, UBSan), seeds the corpus with zpack's
# archives of every method, and fails on any finding.
set -euo pipefail
seconds=${1:-60}
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZFUZZ_BUILD_DIR:-$here/build-fuzz}
cmake -S "$here" -B "$build" --preset fuzz -DCMAKE_C_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" --target extract_fuzzer zpack -j"$(nproc)" >/dev/null
corpus=$build/fuzz-corpus
mkdir -p "$corpus"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Small seeds: texts, a run-heavy file and binary noise, with each method.
printf 'The magazine of the month\r\nWith art and reviews\r\n' >"$work/TEXT.TXT"
head -c 600 /dev/zero | tr '\0' 'a' >"$work/RUNS.TXT"
printf '\x90\x90\x00\x01\x90\xff' >"$work/ESCAPES.BIN"
head -c 300 "$build/bin/zpack" >"$work/BINARY.BIN"
for m in 0 1 2 3 4 5; do
  "$build/bin/zpack" --time 1994-03-01T12:00:00 "$corpus/seed-m$m.zip" -m "$m" \
    "$work/TEXT.TXT" "$work/RUNS.TXT" "$work/ESCAPES.BIN" "$work/BINARY.BIN"
done
[ -d "$here/../shared/fixtures" ] && cp "$here"/../shared/fixtures/*.zip "$corpus/" 2>/dev/null || true
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
ASAN_OPTIONS=detect_leaks=1 \
  "$build/bin/extract_fuzzer" "$corpus" -max_total_time="$seconds" -max_len=65536 \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/"
