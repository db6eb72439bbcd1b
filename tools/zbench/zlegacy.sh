#!/usr/bin/env bash
# Speed of the C library beside Debian's unzip, decoding the same member:
#   tools/zbench/zlegacy.sh [MEGABYTES]   (default 8)
# Both run as whole programs writing the member to /dev/null: the library through its example
# program (zlegacy_unzip, which streams the member from the archive in 16K buffers) and
# `unzip -p`. Members of natural text and of executables, each shrunk, reduced (factor 4),
# imploded (zpack's smallest form) and stored with traditional encryption. Prints the
# library's size too. Needs hyperfine and unzip.
set -euo pipefail
megabytes=${1:-8}
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZBENCH_BUILD_DIR:-$here/build-bench}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZEPHYR_BUILD_SDL=OFF \
  -DZEPHYR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target zlegacy zlegacy_unzip zpack -j"${ZBENCH_JOBS:-6}" >/dev/null
example=$build/bin/zlegacy_unzip
zpack=$build/bin/zpack
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
size=$((megabytes * 1024 * 1024))
# head ends the producers early: that is no failure.
set +o pipefail
# Text as people write it (the machine's licences, manuals and documentation), and programs.
{ cat /usr/share/common-licenses/*; find /usr/share/doc -name '*.gz' -print0 | xargs -0 zcat 2>/dev/null; } |
  head -c "$size" >"$work/TEXT.TXT"
find /usr/bin -type f -size +100k -print0 | sort -z | xargs -0 cat 2>/dev/null | head -c "$size" >"$work/PROGRAM.EXE"
set -o pipefail
cd "$work"
for f in TEXT.TXT PROGRAM.EXE; do
  "$zpack" "shrink-$f.zip" -m 1 "$f"
  "$zpack" "reduce-$f.zip" -m 5 "$f"
  "$zpack" "implode-$f.zip" -m 6 "$f"
  zip -q -0 -P benchmark "crypt-$f.zip" "$f"
done
ls -l ./*.zip | awk '{print $5, $9}'
args=()
for f in TEXT.TXT PROGRAM.EXE; do
  for m in shrink reduce implode; do
    [ -s "$m-$f.zip" ] || continue
    args+=(-n "zlegacy $m $f" "$example $m-$f.zip $f")
    [ $m = reduce ] || args+=(-n "unzip $m $f" "unzip -p $m-$f.zip $f")
  done
  args+=(-n "zlegacy decrypt $f" "$example crypt-$f.zip $f benchmark")
  args+=(-n "unzip decrypt $f" "unzip -p -P benchmark crypt-$f.zip $f")
done
hyperfine --warmup 2 --min-runs 10 --output=null --export-markdown results.md "${args[@]}" >/dev/null
cat results.md
lib=$(readlink -f "$build/lib/libzlegacy.so")
strip -o stripped.so "$lib"
echo
echo "libzlegacy.so: $(stat -c %s stripped.so) bytes stripped; $(size "$lib" | awk 'NR==2 {print $1" text, "$2" data, "$3" bss"}')"
