#!/bin/bash
# cmake --install puts zephyr, zunzip and the disk's data in place, and the installed magazine,
# started from a folder without its data, runs from a copy in the reader's XDG data folder.
#   check.sh BUILD_DIR
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install: $*"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
for f in bin/zephyr bin/zunzip share/zephyr/MUSIC.mod share/zephyr/MUSIC2.mod \
  share/zephyr/picture.pal share/zephyr/Zephr1.dat share/zephyr/Zephr2.dat; do
  [ -f "$work/prefix/$f" ] || fail "no $f installed"
done
for f in MUSIC.mod MUSIC2.mod picture.pal Zephr1.dat Zephr2.dat; do
  cmp -s "$build/disk/$f" "$work/prefix/share/zephyr/$f" || fail "installed $f differs from the disk's"
done

mkdir "$work/elsewhere"
(cd "$work/elsewhere" && printf 'type 4\\n\n' |
  env ZEPHYR_HOST=headless XDG_DATA_HOME="$work/xdg" HOME="$work/home" \
    "$work/prefix/bin/zephyr" >"$work/out" 2>"$work/err")
code=$?
[ $code -eq 1 ] || { cat "$work/err"; fail "Exit To DOS gave $code, not 1"; }
grep -q "^zephyr: running in $work/xdg/zephyr\$" "$work/err" || { cat "$work/err"; fail "did not run in the data folder"; }
for f in MUSIC.mod MUSIC2.mod picture.pal Zephr1.dat Zephr2.dat; do
  cmp -s "$work/prefix/share/zephyr/$f" "$work/xdg/zephyr/$f" || fail "$f not copied"
done
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the start folder got files: $(ls "$work/elsewhere")"
echo "installed: zephyr, zunzip and the data; the installed magazine ran from $work/xdg/zephyr"
