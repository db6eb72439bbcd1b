#!/usr/bin/env bash
# Fuzzes the extractor for a bounded time: tools/zfuzz/run.sh [SECONDS] [TARGET ...]
# Each target (default: all of them) runs SECONDS seconds (default 30): one for each decoder,
# the extraction library's walk in memory, and zunzip's console front over real files.
# Builds the "fuzz" preset (clang, libFuzzer, ASan, UBSan, every library instrumented for
# coverage), seeds each corpus with members of every method, and fails on any finding. The
# last lines of each target's log give its coverage (cov:, ft:) and its corpus.
set -euo pipefail
seconds=${1:-30}
shift || true
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZFUZZ_BUILD_DIR:-$here/build-fuzz}
all=(fuzz_unshrink fuzz_unreduce fuzz_stored fuzz_explode fuzz_inflate64 fuzz_pkcrypt
  fuzz_inflate fuzz_bzip2 fuzz_lzma fuzz_xz fuzz_zstd fuzz_extraction fuzz_zunzip)
targets=("$@")
((${#targets[@]})) || targets=("${all[@]}")
cmake -S "$here" -B "$build" --preset fuzz -DCMAKE_C_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" --target zfuzz zfuzz_seeds -j"$(nproc)" >/dev/null
corpus=$build/fuzz-corpus
mkdir -p "$corpus"
"$build/bin/zfuzz_seeds" "$corpus"
if [ -d "$here/../shared/fixtures" ]; then
  cp "$here"/../shared/fixtures/*.zip "$corpus/fuzz_zunzip/" 2>/dev/null || true
fi
# Up to half the machine's cores at once; each target gets its own log.
jobs=$(($(nproc) / 2))
((jobs >= 1)) || jobs=1
logs=$build/fuzz-logs
mkdir -p "$logs"
run_one() {
  local t=$1
  mkdir -p "$corpus/$t"
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
    "$build/bin/$t" "$corpus/$t" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/$t-" >"$logs/$t.log" 2>&1
}
failed=()
running=0
declare -A pids
for t in "${targets[@]}"; do
  run_one "$t" &
  pids[$t]=$!
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
done
for t in "${targets[@]}"; do
  wait "${pids[$t]}" || failed+=("$t")
done
for t in "${targets[@]}"; do
  counters=$(grep -m1 -o 'Loaded 1 modules *([0-9]* inline 8-bit counters)' "$logs/$t.log" |
    grep -o '[0-9]* inline' | cut -d' ' -f1 || true)
  last=$(grep -E '^#[0-9]+.*(DONE|cov:)' "$logs/$t.log" | tail -n 1 || true)
  printf '%-16s counters %-6s %s\n' "$t" "${counters:-?}" "$last"
done
if ((${#failed[@]})); then
  for t in "${failed[@]}"; do
    echo "== $t found something:"
    tail -n 40 "$logs/$t.log"
  done
  exit 1
fi
echo "${#targets[@]} fuzz targets ran ${seconds} s each with no finding"
# The C library's targets, one a method, over its streaming face.
ZFUZZ_BUILD_DIR=$build "$here/tools/zfuzz/zlegacy.sh" "$seconds"
