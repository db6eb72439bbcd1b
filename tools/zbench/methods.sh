#!/usr/bin/env bash
# zunzip beside Debian's unzip and 7zz, whole process, side by side in one hyperfine run each:
#   tools/zbench/methods.sh [MEGABYTES]   (default 6)
# 1. the later methods on members of a user's kinds (an executable, natural text, a picture):
#    implode (zpack) against unzip's explode; deflate, bzip2 and LZMA against unzip and
#    `7zz x -mmt=1`;
# 2. threads: an archive of 24 members of 2.4 MB, --jobs 1 against --jobs 8; a folder of a
#    thousand small archives, one call with --each --jobs 8 against one call per archive.
# Needs hyperfine, unzip, zip, 7zz, python3, imagemagick (setup.sh installs them all).
set -euo pipefail
megabytes=${1:-6}
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZBENCH_BUILD_DIR:-$here/build-bench}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZEPHYR_BUILD_SDL=OFF \
  -DZEPHYR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target zunzip zpack -j"$(nproc)" >/dev/null
zunzip=$build/bin/zunzip
zpack=$build/bin/zpack
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
bytes=$((megabytes * 1024 * 1024))

# The members: a large executable of the machine, text in natural language (the fortunes, the
# licences), a photograph-sized picture as an uncompressed BMP.
biggest=$(find /usr/bin -maxdepth 1 -type f -size +8M -printf "%s %p\n" | sort -n | head -n 1 | cut -d" " -f2)
[ -n "$biggest" ] || biggest=$(ls -S /usr/bin/* | head -n 1 || true)
head -c "$bytes" "$biggest" >PROGRAM.EXE
{ cat /usr/share/games/fortunes/* 2>/dev/null || true; cat /usr/share/common-licenses/*; } |
  head -c "$bytes" >TEXT.TXT || true
picture=$(ls -S /usr/share/pixmaps/*.png /usr/share/icons/hicolor/*/apps/*.png 2>/dev/null | head -n 1 || true)
convert "$picture" -resize 1448x1448! -type TrueColor BMP3:PICTURE.BMP
ls -l PROGRAM.EXE TEXT.TXT PICTURE.BMP | awk '{print $5, $9}'

for kind in PROGRAM.EXE TEXT.TXT PICTURE.BMP; do
  base=${kind%.*}
  "$zpack" "i-$base.zip" -m 6 "$kind" >/dev/null
  zip -q -6 "d-$base.zip" "$kind"
  7zz a -tzip -mm=BZip2 -mmt=1 "b-$base.zip" "$kind" >/dev/null
  7zz a -tzip -mm=LZMA -mmt=1 "l-$base.zip" "$kind" >/dev/null
done

results=$work/results.md
: >"$results"
for kind in PROGRAM TEXT PICTURE; do
  hyperfine -N --warmup 2 --min-runs 10 --export-markdown "$work/one.md" \
    --prepare 'rm -rf out' \
    -n "zunzip implode $kind" "$zunzip -qq -o -d out i-$kind.zip" \
    -n "unzip implode $kind" "unzip -qq -o i-$kind.zip -d out" \
    -n "zunzip deflate $kind" "$zunzip -qq -o -d out d-$kind.zip" \
    -n "unzip deflate $kind" "unzip -qq -o d-$kind.zip -d out" \
    -n "7zz deflate $kind" "7zz x -y -bd -bso0 -mmt=1 -oout d-$kind.zip" \
    -n "zunzip bzip2 $kind" "$zunzip -qq -o -d out b-$kind.zip" \
    -n "unzip bzip2 $kind" "unzip -qq -o b-$kind.zip -d out" \
    -n "7zz bzip2 $kind" "7zz x -y -bd -bso0 -mmt=1 -oout b-$kind.zip" \
    -n "zunzip LZMA $kind" "$zunzip -qq -o -d out l-$kind.zip" \
    -n "7zz LZMA $kind" "7zz x -y -bd -bso0 -mmt=1 -oout l-$kind.zip" >/dev/null
  cat "$work/one.md" >>"$results"
done

# Threads: 24 members of 2.4 MB each, cut from the three kinds.
mkdir -p many
for i in $(seq 0 23); do
  case $((i % 3)) in 0) src=PROGRAM.EXE ;; 1) src=TEXT.TXT ;; *) src=PICTURE.BMP ;; esac
  dd if="$src" of="many/part$i.bin" bs=4096 skip=$(((i / 3) * 37)) count=600 status=none
  [ "$(stat -c %s "many/part$i.bin")" -eq 2457600 ] || head -c 2457600 "$src" >"many/part$i.bin"
done
(cd many && zip -q -6 ../many.zip ./*.bin)
# A thousand small archives, a few members each, as a BBS collection holds them.
mkdir -p small
for i in $(seq 0 999); do
  head -c $((2000 + (i * 37) % 9000)) TEXT.TXT >"small/README$i.TXT" || true
  dd if=PROGRAM.EXE of="small/PROG$i.EXE" bs=1024 skip=$((i % 500)) count=$((4 + i % 20)) status=none
  (cd small && zip -q "../s$i.zip" "README$i.TXT" "PROG$i.EXE")
done
rm -rf small
hyperfine -N --warmup 1 --min-runs 5 --export-markdown "$work/one.md" --prepare 'rm -rf out' \
  -n "zunzip --jobs 1, 24 x 2.4 MB" "$zunzip -qq -o --jobs 1 -d out many.zip" \
  -n "zunzip --jobs 8, 24 x 2.4 MB" "$zunzip -qq -o --jobs 8 -d out many.zip" >/dev/null
cat "$work/one.md" >>"$results"
hyperfine --warmup 1 --min-runs 3 --export-markdown "$work/one.md" --prepare 'rm -rf out' \
  -n "one zunzip per archive, 1,000 archives" \
  "for f in s*.zip; do $zunzip -qq -o -d out/\${f%.zip} \$f; done" \
  -n "zunzip --each --jobs 8, 1,000 archives" "$zunzip -qq -o --each --jobs 8 -d out 's*.zip'" \
  >/dev/null
cat "$work/one.md" >>"$results"
echo "nproc: $(nproc)"
cat "$results"
