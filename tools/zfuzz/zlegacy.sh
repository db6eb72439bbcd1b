#!/usr/bin/env bash
# Runs the C library's fuzz targets, one a method, each for a bounded time:
#   tools/zfuzz/zlegacy.sh [SECONDS] [METHOD...]   (default 30 s; shrink reduce implode decrypt)
# Builds the "fuzz" preset (clang, libFuzzer, ASan, UBSan), seeds each corpus with one-member
# archives of the method (a target reads a local header and the member's data after it) made by
# zpack, Debian's zip and other people's encoders, runs the targets side by side and fails on any
# finding. ZFUZZ_JOBS limits how many run at once (default all).
set -euo pipefail
seconds=${1:-30}
shift || true
methods=("$@")
[ ${#methods[@]} -gt 0 ] || methods=(shrink reduce implode decrypt)
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZFUZZ_BUILD_DIR:-$here/build-fuzz}
cmake -S "$here" -B "$build" --preset fuzz -DCMAKE_C_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
targets=(zpack)
for m in "${methods[@]}"; do targets+=("zlegacy_${m}_fuzzer"); done
cmake --build "$build" --target "${targets[@]}" -j"${ZFUZZ_JOBS:-$(nproc)}" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'The magazine of the month\r\nWith art and reviews\r\n' >"$work/TEXT.TXT"
head -c 4000 /usr/share/common-licenses/GPL-3 >"$work/LONG.TXT"
head -c 600 /dev/zero | tr '\0' 'a' >"$work/RUNS.TXT"
head -c 3000 "$build/bin/zpack" >"$work/BINARY.BIN"
samples=(TEXT.TXT LONG.TXT RUNS.TXT BINARY.BIN)
fixtures=$here/../shared/fixtures
seed() {  # seed CORPUS ZPACK-ARGS...: one archive a sample
  local corpus=$1
  shift
  for f in "${samples[@]}"; do
    "$build/bin/zpack" --time 1994-03-01T12:00:00 "$corpus/$(echo "$*" | tr -d ' -')-$f.zip" \
      "$@" "$work/$f"
  done
}
for m in "${methods[@]}"; do
  corpus=$build/zlegacy-corpus-$m
  mkdir -p "$corpus"
  case $m in
    shrink) seed "$corpus" -m 1; cp "$fixtures/example-s.zip" "$corpus/" 2>/dev/null || true ;;
    reduce)
      for k in 2 3 4 5; do seed "$corpus" -m $k; done
      cp "$fixtures/example-r.zip" "$corpus/" 2>/dev/null || true ;;
    implode)
      for form in 4K2 4K3 8K2 8K3; do seed "$corpus" -m 6 -f $form; done
      cp "$fixtures/example-i.zip" "$fixtures/HWIMPODE.ZIP" "$corpus/" 2>/dev/null || true ;;
    decrypt)
      # The target's password is the member's name, as the header gives it.
      for f in "${samples[@]}"; do
        (cd "$work" && zip -q -P "$f" "$corpus/zip-$f.zip" "$f" && zip -q -0 -P "$f" "$corpus/zip0-$f.zip" "$f")
      done ;;
  esac
done
pids=()
for m in "${methods[@]}"; do
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
    "$build/bin/zlegacy_${m}_fuzzer" "$build/zlegacy-corpus-$m" -max_total_time="$seconds" \
    -max_len=65536 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/zlegacy-$m-" >"$build/zlegacy-$m.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!methods[@]}"; do
  m=${methods[$i]}
  if wait "${pids[$i]}"; then
    echo "zlegacy $m: $(grep -E '^stat::number_of_executed_units' "$build/zlegacy-$m.log" |
      awk '{print $2}') runs in ${seconds} s, corpus $(ls "$build/zlegacy-corpus-$m" | wc -l), \
$(grep -oE 'cov: [0-9]+' "$build/zlegacy-$m.log" | tail -1), no finding"
  else
    status=1
    echo "zlegacy $m: FINDING"
    tail -n 40 "$build/zlegacy-$m.log"
  fi
done
exit $status
