#!/bin/bash
# Every test binary lists the same names twice running, and no name or listed value shows a
# struct's raw bytes (which carry pointers and change from run to run).
status=0
for binary in "$@"; do
  first=$("$binary" --gtest_list_tests 2>&1)
  second=$("$binary" --gtest_list_tests 2>&1)
  if [ "$first" != "$second" ]; then
    echo "$(basename "$binary"): two listings differ:"
    diff <(echo "$first") <(echo "$second") | head -n 10
    status=1
  fi
  if grep -q 'byte object' <<<"$first"; then
    echo "$(basename "$binary"): names or values printed as bytes:"
    grep 'byte object' <<<"$first" | head -n 5
    status=1
  fi
done
[ $status -eq 0 ] && echo "$# test binaries list stable, readable names"
exit $status
