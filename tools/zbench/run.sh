#!/usr/bin/env bash
# Speed of zunzip against Debian's unzip, whole process, side by side in one hyperfine run per
# kind of data:   tools/zbench/run.sh [KIND ...]   (default: exec bmp text jpeg)
#   exec  an executable of the machine (/usr/bin/cmake, 9 MB)
#   bmp   a photograph (RainDrops.jpg of Debian's mate-backgrounds) as a 24-bit BMP, 6.9 MB
#   text  natural language: every fortune of Debian's fortunes and fortunes-min, 2.6 MB
#   jpeg  already compressed data: the photograph's JPEG itself, 1.2 MB
# Each is packed by zpack stored, shrunk and reduced with every factor. The commands: cp of the
# file (the floor for a stored member), unzip and zunzip on the stored and the shrunk member
# (unzip has no unreduce), zunzip on the reduced ones. Then the peak memory of each. Installs
# what it needs (hyperfine, unzip, imagemagick, mate-backgrounds, fortunes) with apt-get.
# (gnome-backgrounds in Debian 12 holds drawings and renders only; mate-backgrounds has photos.)
set -euo pipefail
kinds=("$@")
((${#kinds[@]})) || kinds=(exec bmp text jpeg)
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZBENCH_BUILD_DIR:-$here/build-bench}

need=()
for p in hyperfine unzip imagemagick mate-backgrounds fortunes fortunes-min time; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if ((${#need[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${need[@]}"
fi

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZEPHYR_BUILD_SDL=OFF \
  -DZEPHYR_BUILD_TESTS=OFF -DZEPHYR_BUILD_BENCH=OFF -DZEPHYR_WARNINGS_AS_ERRORS=OFF >/dev/null
cmake --build "$build" --target zunzip zpack -j"$(nproc)" >"$build/zbench-build.log" 2>&1 ||
  { tail -n 30 "$build/zbench-build.log"; exit 1; }
zunzip=$build/bin/zunzip
zpack=$build/bin/zpack
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

photo=/usr/share/backgrounds/mate/nature/RainDrops.jpg
make_file() {  # KIND -> the file's name
  case $1 in
    exec) cp /usr/bin/cmake EXEC.BIN && echo EXEC.BIN ;;
    bmp) convert "$photo" BMP3:PHOTO.BMP && echo PHOTO.BMP ;;
    jpeg) cp "$photo" PHOTO.JPG && echo PHOTO.JPG ;;
    text)
      find /usr/share/games/fortunes -type f ! -name '*.dat' ! -name '*.u8' | sort |
        xargs cat >FORTUNES.TXT
      echo FORTUNES.TXT
      ;;
    *) echo "unknown kind $1" >&2 && exit 2 ;;
  esac
}

peak() {  # peak resident set in KiB of one run
  rm -rf out && mkdir out
  /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1
}

for kind in "${kinds[@]}"; do
  file=$(make_file "$kind")
  for m in 0 1 2 3 4 5; do
    "$zpack" --time 1994-03-01T12:00:00 "$kind-m$m.zip" -m "$m" "$file"
  done
  echo "== $kind: $file, $(stat -c %s "$file") bytes; shrunk $(stat -c %s "$kind-m1.zip"), reduced f1-f4 $(stat -c %s "$kind-m2.zip") $(stat -c %s "$kind-m3.zip") $(stat -c %s "$kind-m4.zip") $(stat -c %s "$kind-m5.zip")"
  # Every command must give the file back exactly before it is timed.
  for m in 0 1 2 3 4 5; do
    rm -rf out && mkdir out
    "$zunzip" -qq -o -d out "$kind-m$m.zip" && cmp -s out/"$file" "$file" ||
      { echo "zunzip did not give $file back from $kind-m$m.zip" >&2 && exit 1; }
  done
  for m in 0 1; do
    rm -rf out && mkdir out
    unzip -qq -o -d out "$kind-m$m.zip" && cmp -s out/"$file" "$file" ||
      { echo "unzip did not give $file back from $kind-m$m.zip" >&2 && exit 1; }
  done
  hyperfine --warmup 3 --min-runs 20 --export-markdown "$work/$kind.md" \
    --prepare 'rm -rf out && mkdir out' \
    -n "cp" "cp $file out/" \
    -n "unzip stored" "unzip -qq -o -d out $kind-m0.zip" \
    -n "zunzip stored" "$zunzip -qq -o -d out $kind-m0.zip" \
    -n "unzip shrunk" "unzip -qq -o -d out $kind-m1.zip" \
    -n "zunzip shrunk" "$zunzip -qq -o -d out $kind-m1.zip" \
    -n "zunzip reduced f1" "$zunzip -qq -o -d out $kind-m2.zip" \
    -n "zunzip reduced f2" "$zunzip -qq -o -d out $kind-m3.zip" \
    -n "zunzip reduced f3" "$zunzip -qq -o -d out $kind-m4.zip" \
    -n "zunzip reduced f4" "$zunzip -qq -o -d out $kind-m5.zip" >/dev/null
  cat "$work/$kind.md"
  echo
  echo "peak memory (KiB): unzip stored $(peak unzip -qq -o -d out "$kind-m0.zip")," \
    "zunzip stored $(peak "$zunzip" -qq -o -d out "$kind-m0.zip")," \
    "unzip shrunk $(peak unzip -qq -o -d out "$kind-m1.zip")," \
    "zunzip shrunk $(peak "$zunzip" -qq -o -d out "$kind-m1.zip")," \
    "zunzip reduced f4 $(peak "$zunzip" -qq -o -d out "$kind-m5.zip")"
  echo
done
