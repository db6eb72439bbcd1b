#!/usr/bin/env bash
# The magazine's code reaches the machine only through platform/: no SDL, libopenmpt or POSIX
# header outside platform/.
set -u
top="$1"
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(SDL|libopenmpt|png\.h|zlib\.h|unistd\.h|fcntl\.h|dirent\.h|termios\.h|pthread\.h|sys/|poll\.h|signal\.h)'
hits=$(grep -rnE "$pattern" "$top"/shell "$top"/screens "$top"/articles "$top"/extract "$top"/gallery 2>/dev/null \
  | grep -v "^$top/extract/fuzz/" \
  | grep -v "^$top/extract/zlegacy/examples/" \
  | grep -v "^$top/extract/codec/[a-z0-9_]*\.cpp:[0-9]*:#include <zlib\.h>")
# (the fuzzing harness is not the magazine, nor the C library's example of another program that
# calls zlib beside it; the deflate decoder is zlib's, called, not copied)
if [ -n "$hits" ]; then
  echo "Host headers in the magazine's code:"
  echo "$hits"
  exit 1
fi
echo "magazine code is host-free"
