#!/usr/bin/env bash
# Speed of zunzip against Debian's unzip, side by side in one hyperfine run:
#   tools/zbench/run.sh [MEGABYTES]   (default 8)
# Unpacks one member of MEGABYTES in size, shrunk (both tools) and reduced with every factor
# (zunzip; unzip has no unreduce), then shows the peak memory of zunzip for a member of one
# and of MEGABYTES megabytes. Needs hyperfine and unzip (apt-get install hyperfine unzip).
set -euo pipefail
megabytes=${1:-8}
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZBENCH_BUILD_DIR:-$here/build-bench}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZEPHYR_BUILD_SDL=OFF \
  -DZEPHYR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target zunzip zpack -j"$(nproc)" >/dev/null
zunzip=$build/bin/zunzip
zpack=$build/bin/zpack
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Text of the magazine's kind: words, numbers and line ends, varied enough that the shrink
# table fills and is cleared many times.
python3 - "$work/MEMBER.TXT" "$megabytes" <<'PY'
import random, sys
random.seed(4)
words = ("the magazine issue art ansi tune reader review game disk packed menu "
         "screen colour palette music module greets page article").split()
target = int(sys.argv[2]) * 1024 * 1024
out, size = [], 0
while size < target:
    line = " ".join(random.choice(words) for _ in range(random.randint(3, 12)))
    line += " %d\r\n" % random.randint(0, 99999)
    out.append(line); size += len(line)
open(sys.argv[1], "w", newline="").write("".join(out)[:target])
PY
head -c 1048576 "$work/MEMBER.TXT" >"$work/SMALL.TXT"
for m in 1 2 3 4 5; do
  "$zpack" --time 1994-03-01T12:00:00 "$work/m$m.zip" -m "$m" "$work/MEMBER.TXT"
done
"$zpack" "$work/small.zip" -m 1 "$work/SMALL.TXT"
ls -l "$work"/*.zip | awk '{print $5, $9}'

cd "$work"
hyperfine --warmup 2 --min-runs 10 --export-markdown "$work/results.md" \
  --prepare 'rm -rf out && mkdir out' \
  -n 'zunzip shrunk' "$zunzip m1.zip out" \
  -n 'unzip shrunk' 'unzip -qq -o m1.zip -d out' \
  -n 'zunzip reduced f1' "$zunzip m2.zip out" \
  -n 'zunzip reduced f2' "$zunzip m3.zip out" \
  -n 'zunzip reduced f3' "$zunzip m4.zip out" \
  -n 'zunzip reduced f4' "$zunzip m5.zip out" >/dev/null
cat "$work/results.md"

peak() {  # peak resident set in KiB
  rm -rf out && mkdir out
  python3 -c 'import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$@"
}
echo
echo "peak memory, zunzip shrunk 1 MB member: $(peak "$zunzip" small.zip out) KiB"
echo "peak memory, zunzip shrunk ${megabytes} MB member: $(peak "$zunzip" m1.zip out) KiB"
echo "peak memory, zunzip reduced f4 ${megabytes} MB member: $(peak "$zunzip" m5.zip out) KiB"
