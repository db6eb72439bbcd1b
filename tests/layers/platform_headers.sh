#!/usr/bin/env bash
# Every header of platform/ and of the hosts' shared parts (the music kit's aside, which the
# host brings, and the window's and the page's own internals) names the library it belongs to and stops the build where that library is not
# linked: compiled alone with the mark of every other library it fails, naming its own; with
# its own mark too it compiles, needing nothing else before it.
set -u
top="$1"
cxx="$2"
cd "$top" || exit 1
headers=$(ls platform/*.h platform/host/*.h platform/host/terminal/*.h | grep -v '^platform/music')
marks=$(grep -ho '^#if !ZEPHYR_LINKS_[A-Z0-9_]*' $headers | sed 's/^#if !//' | sort -u)
compile() {
  echo "#include \"$1\"" | "$cxx" -std=c++20 -fsyntax-only -I. "${@:2}" -x c++ - 2>&1
}
status=0
for h in $headers; do
  mark=$(grep -o -m1 '^#if !ZEPHYR_LINKS_[A-Z0-9_]*' "$h" | sed 's/^#if !//')
  if [ -z "$mark" ]; then
    echo "$h: names no library"
    status=1
    continue
  fi
  lib=$(tr 'A-Z' 'a-z' <<<"${mark#ZEPHYR_LINKS_}")
  others=()
  for m in $marks; do [ "$m" != "$mark" ] && others+=("-D$m=1"); done
  if out=$(compile "$h" "${others[@]}"); then
    echo "$h: compiles where $lib is not linked"
    status=1
  elif ! grep -q "link $lib to include it" <<<"$out"; then
    echo "$h: fails where $lib is not linked, but without saying so:"
    head -5 <<<"$out"
    status=1
  fi
  if ! out=$(compile "$h" "${others[@]}" "-D$mark=1"); then
    echo "$h: does not compile on its own with $lib linked:"
    head -5 <<<"$out"
    status=1
  fi
done
[ $status -eq 0 ] && echo "every header of platform/ stops the build where its library is not linked"
exit $status
