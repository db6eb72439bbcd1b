#!/usr/bin/env bash
# The magazine's code reaches the machine only through platform/, and platform/ reaches the
# host only through platform/host/: no SDL, libopenmpt or POSIX header outside platform/host/.
set -u
top="$1"
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(SDL|libopenmpt|png\.h|zlib\.h|unistd\.h|fcntl\.h|dirent\.h|termios\.h|pthread\.h|sys/|poll\.h|signal\.h|iconv\.h|dlfcn\.h|pwd\.h|spawn\.h|emscripten)'
hits=$(grep -rnE "$pattern" "$top"/shell "$top"/screens "$top"/articles "$top"/extract "$top"/gallery \
  "$top"/session 2>/dev/null \
  | grep -v "^$top/extract/fuzz/" \
  | grep -v "^$top/extract/zlegacy/examples/" \
  | grep -v "^$top/extract/codec/[a-z0-9_]*\.cpp:[0-9]*:#include <zlib\.h>")
# (the fuzzing harness is not the magazine, nor the C library's example of another program that
# calls zlib beside it; the deflate decoder is zlib's, called, not copied)
# The machine itself: everything of platform/ but its hosts.
platform_hits=$(grep -rnE "$pattern" "$top"/platform --include='*.cpp' --include='*.h' 2>/dev/null \
  | grep -v "^$top/platform/host/")
status=0
if [ -n "$hits" ]; then
  echo "Host headers in the magazine's code:"
  echo "$hits"
  status=1
fi
if [ -n "$platform_hits" ]; then
  echo "Host headers in platform/ outside platform/host/:"
  echo "$platform_hits"
  status=1
fi
[ $status -eq 0 ] && echo "magazine code and the machine under it are host-free"
exit $status
