#!/bin/bash
# Idle cost of the window: how much of one core zephyr uses over 10 seconds while it waits
# for the reader: at the set-up prompt, in the main menu (silent and with the tune) and on an
# article page. Runs under Xvfb (the window at its 960x720) with SDL's dummy sound driver
# (IDLEBENCH_AUDIO=pulse or another driver to use a real one). A benchmark, not a test: it
# prints figures and judges nothing.
#   tools/idlebench/run.sh [BUILD_DIR]      (default: build)
set -u
build=${1:-build}
zephyr="$build/disk/zephyr"
[ -x "$zephyr" ] || { echo "idlebench: no $zephyr; build the zephyr and disk targets first"; exit 2; }
zephyr=$(cd "$(dirname "$zephyr")" && pwd)/zephyr

if [ -z "${IDLEBENCH_DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "idlebench: needs xvfb-run (packages xvfb, xauth)"; exit 2; }
  exec xvfb-run -a -s "-screen 0 1280x1024x24" env IDLEBENCH_DISPLAY=1 bash "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
hz=$(getconf CLK_TCK)
settle=4  # seconds to reach the screen and let it settle
span=10   # seconds measured

# Ticks of user and system time of the process, or of one of its threads.
ticks() { awk '{print $14 + $15}' "$1" 2>/dev/null || echo 0; }

measure() {  # measure NAME SCRIPT-LINES...
  local name=$1
  shift
  printf '%s\n' "$@" "wait $(((settle + span + 2) * 1000))" >"$work/$name.script"
  (cd "$(dirname "$zephyr")" && SDL_AUDIODRIVER=${IDLEBENCH_AUDIO:-dummy} \
     ZEPHYR_SCRIPT="$work/$name.script" exec "$zephyr" >/dev/null 2>"$work/$name.err") &
  local pid=$!
  sleep "$settle"
  local before main_before
  before=$(ticks /proc/$pid/stat)
  main_before=$(ticks /proc/$pid/task/$pid/stat)
  sleep "$span"
  local after main_after
  after=$(ticks /proc/$pid/stat)
  main_after=$(ticks /proc/$pid/task/$pid/stat)
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  awk -v n="$name" -v t=$((after - before)) -v m=$((main_after - main_before)) -v hz="$hz" -v s="$span" \
    'BEGIN { printf "%-22s %5.2f%% of one core (main thread %5.2f%%)\n", n, 100 * t / hz / s, 100 * m / hz / s }'
}

echo "zephyr idle cost over ${span} s, $(nproc) cores, SDL audio ${IDLEBENCH_AUDIO:-dummy}"
# The set-up screen waits for the answer to its question.
measure "set-up prompt" 'wait 100'
# The advertisement interrupts the menu on its 99th pass (about 1 s in with the tune, 2 s
# without); a key sends it away before the measuring starts.
measure "menu, no sound" 'wait 500' 'type 3\n' 'wait 2500' 'key Space'
measure "menu, Sound Blaster" 'wait 500' 'type 1\n' 'wait 1500' 'key Space'
measure "article page" 'wait 500' 'type 3\n' 'wait 1500' 'key Enter'
measure "advertisement" 'wait 500' 'type 3\n'
