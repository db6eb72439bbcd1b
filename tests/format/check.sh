#!/usr/bin/env bash
# The layout is clang-format's: every C++ source of the repository, as the .clang-format at its
# top says.
set -u
top="$1"
command -v clang-format >/dev/null || { echo "clang-format is missing"; exit 1; }
cd "$top" || exit 1
bad=0
while IFS= read -r f; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || { echo "not formatted: $f"; bad=1; }
done < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h')
[ "$bad" = 0 ] && echo "every source is formatted"
exit "$bad"
