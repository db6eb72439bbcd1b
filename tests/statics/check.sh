#!/usr/bin/env bash
# No mutable static storage in the libraries given: no writable data or bss object, no
# thread-local one and no guard of a function-local static. Read-only tables (constexpr, in
# .rodata) and what the compiler itself puts there (vtables, typeinfo, the personality
# reference of exception tables) are allowed.
#   check.sh LIBRARY...          each must be free of them
#   check.sh --expect-found LIB  the checker's own test: LIB must be reported
set -u
expect_found=0
if [ "${1:-}" = "--expect-found" ]; then
  expect_found=1
  shift
fi
found=""
for lib in "$@"; do
  hits=$(objdump -t "$lib" | awk '
    / O / || / \.tbss/ || / \.tdata/ {
      for (i = 1; i <= NF; ++i) if ($i ~ /^\.(bss|data|tbss|tdata)/) sect = $i
      if (sect == "") next
      if (sect ~ /^\.data\.rel\.ro/) { sect = ""; next }
      name = $NF
      if (name ~ /^DW\.ref\.__gxx_personality_v0$/) { sect = ""; next }
      # What the start files of the C run-time put in every shared object.
      if (name ~ /^(completed\.0|__TMC_END__|__dso_handle)$/) { sect = ""; next }
      # ASan puts markers of its ODR check beside a global the library exports.
      if (name ~ /^__odr_asan[._]/) { sect = ""; next }
      print sect "  " name
      sect = ""
    }
    /_ZGV/ { print "guard  " $NF }' | sort -u | c++filt)
  if [ -n "$hits" ]; then found+="$(basename "$lib"):"$'\n'"$hits"$'\n'; fi
done
if [ "$expect_found" = 1 ]; then
  for kind in counter Next\(\)::calls Holder::shared perThread; do
    if ! grep -q "probe::$kind" <<<"$found"; then
      echo "the checker missed probe::$kind"
      exit 1
    fi
  done
  echo "$found"
  echo "the checker finds namespace, class, function-local and thread-local statics"
  exit 0
fi
if [ -n "$found" ]; then
  echo "Mutable static storage:"
  echo "$found"
  exit 1
fi
echo "$# libraries hold no mutable static storage"
