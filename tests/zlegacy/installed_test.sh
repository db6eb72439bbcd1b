#!/usr/bin/env bash
# The C library as another program gets it: installed with cmake --install into a fresh
# prefix, then a C program (compiled as C99) built against it once with
# `cc $(pkg-config --cflags --libs zlegacy)` and once through find_package(zlegacy), each
# decoding every member of archives made by zpack and by other people's encoders; and the
# README's examples compiled against the installed header.
#   installed_test.sh BUILD_DIR SOURCE_DIR ZPACK FIXTURES_DIR
set -euo pipefail
build=$1 here=$2 zpack=$3 fixtures=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" --component zlegacy >/dev/null
pc=$(find "$prefix" -name zlegacy.pc)
libdir=$(dirname "$(dirname "$pc")")
test -f "$prefix/include/zlegacy.h"
test -f "$libdir/cmake/zlegacy/zlegacyConfig.cmake"
test -L "$libdir/libzlegacy.so"
soname=$(readelf -d "$libdir/libzlegacy.so" | sed -n 's/.*SONAME.*\[\(.*\)\].*/\1/p')
[ "$soname" = libzlegacy.so.1 ] || { echo "soname is '$soname'"; exit 1; }

# Members of every method, from texts, a program's bytes and runs.
mkdir "$work/in"
cat /usr/share/common-licenses/GPL-3 /usr/share/common-licenses/Apache-2.0 >"$work/in/TEXT.TXT"
head -c 120000 "$zpack" >"$work/in/PROGRAM.EXE"
head -c 30000 /dev/zero | tr '\0' 'z' >"$work/in/RUNS.BIN"
printf 'A' >"$work/in/ONE.TXT"
files=("$work/in/TEXT.TXT" "$work/in/PROGRAM.EXE" "$work/in/RUNS.BIN" "$work/in/ONE.TXT")
archives=()
members=0
for m in 1 2 3 4 5; do
  "$zpack" --time 1993-06-01T10:00:00 "$work/m$m.zip" -m "$m" "${files[@]}"
  archives+=("$work/m$m.zip")
  members=$((members + 4))
done
for form in 4K2 4K3 8K2 8K3; do
  "$zpack" --time 1993-06-01T10:00:00 "$work/i$form.zip" -m 6 -f "$form" "${files[@]}"
  archives+=("$work/i$form.zip")
  members=$((members + 4))
done
if command -v zip >/dev/null; then
  (cd "$work/in" && zip -q -0 -P 'four words of password' "$work/enc.zip" TEXT.TXT PROGRAM.EXE)
  archives+=("$work/enc.zip")
  members=$((members + 2))
fi
for f in example-s.zip:1 example-r.zip:1 example-i.zip:1 HWIMPODE.ZIP:3; do
  if [ -f "$fixtures/${f%:*}" ]; then
    archives+=("$fixtures/${f%:*}")
    members=$((members + ${f#*:}))
  fi
done

export PKG_CONFIG_PATH=$libdir/pkgconfig
# A sanitizer build's library needs its run-time in the program too (ZLEGACY_TEST_CFLAGS).
extra=${ZLEGACY_TEST_CFLAGS:-}
# shellcheck disable=SC2046,SC2086
cc -std=c99 -pedantic -Wall -Wextra -Werror $extra "$here/c_program.c" -o "$work/c_program" \
  $(pkg-config --cflags --libs zlegacy)
# The README's examples compile as they stand against the installed header.
awk '/^```c$/ {on = 1; next} /^```$/ {on = 0} on' "$here/../../extract/zlegacy/README.md" \
  >"$work/readme_examples.c"
grep -q decode_member "$work/readme_examples.c"
# shellcheck disable=SC2046
cc -std=c99 -pedantic -Wall -Wextra -Werror -c "$work/readme_examples.c" -o "$work/readme.o" \
  $(pkg-config --cflags zlegacy)
# (ldd's whole answer first: grep -q leaving early would end ldd on a broken pipe, which
# pipefail counts as a failure.)
loads=$(LD_LIBRARY_PATH=$libdir ldd "$work/c_program")
grep -q "$libdir/libzlegacy.so.1" <<<"$loads" ||
  { echo "c_program does not load the installed library"; exit 1; }
LD_LIBRARY_PATH=$libdir "$work/c_program" -P 'four words of password' -n "$members" "${archives[@]}"

cmake -S "$here/cmake_consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_FLAGS="-pedantic -Wall -Wextra -Werror $extra" -DCMAKE_EXE_LINKER_FLAGS="$extra" \
  >/dev/null
cmake --build "$work/consumer" >/dev/null
LD_LIBRARY_PATH=$libdir "$work/consumer/c_program" -P 'four words of password' -n "$members" \
  "${archives[@]}"
