#!/bin/bash
# Idle cost of the window: how much of one core zephyr uses over 10 seconds while it waits
# for the reader: at the set-up prompt, in the main menu (silent and with the tune) and on an
# article page. Runs under Xvfb (the window at its 960x720) with SDL's dummy sound driver
# (IDLEBENCH_AUDIO=pulse or another driver to use a real one), the window drawing as it
# would by itself (IDLEBENCH_RENDERER=gpu or cpu to choose). A benchmark, not a test: it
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

# Microseconds a thread has run, and how many times it was put on a CPU, as
# "MICROSECONDS SLICES": from the scheduler's own count (schedstat, in nanoseconds), or from
# the kernel's ticks of user and system time where it keeps none (good to a tick then).
usage() {  # usage TASK_DIR
  if [ -r "$1/schedstat" ]; then
    awk '{ printf "%d %d\n", $1 / 1000, $3 }' "$1/schedstat" 2>/dev/null || echo "0 0"
  else
    awk -v hz="$hz" '{ printf "%d 0\n", ($14 + $15) * 1000000 / hz }' "$1/stat" 2>/dev/null ||
      echo "0 0"
  fi
}

# One line a thread: "TID NAME MICROSECONDS SLICES".
threads() {  # threads PID
  local t
  for t in /proc/$1/task/*; do
    echo "${t##*/} $(tr -d ' ' <"$t/comm" 2>/dev/null) $(usage "$t")"
  done
}

measure() {  # measure NAME SCRIPT-LINES...
  local name=$1
  shift
  printf '%s\n' "$@" "wait $(((settle + span + 2) * 1000))" >"$work/$name.script"
  (cd "$(dirname "$zephyr")" && SDL_AUDIODRIVER=${IDLEBENCH_AUDIO:-dummy} \
     ZEPHYR_RENDERER=${IDLEBENCH_RENDERER:-auto} ZEPHYR_SCRIPT="$work/$name.script" exec "$zephyr" >/dev/null 2>"$work/$name.err") &
  local pid=$!
  sleep "$settle"
  threads "$pid" | sort >"$work/before"
  sleep "$span"
  threads "$pid" | sort >"$work/after"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  # Threads there at both ends: the main thread, SDL's audio thread, the rest.
  join "$work/before" "$work/after" |
    awk -v n="$name" -v pid="$pid" -v s="$span" '
      { us = $6 - $3; all += us
        if ($1 == pid) { main = us; wakes = ($7 - $4) / s }
        else if ($2 ~ /^SDLAudio/) audio += us }
      END { printf "%-22s %5.2f%% of one core (main thread %5.2f%%, audio thread %5.2f%%; main thread runs %d times a second)\n",
                   n, all / s / 1e4, main / s / 1e4, audio / s / 1e4, wakes }'
}

echo "zephyr idle cost over ${span} s, $(nproc) cores, SDL audio ${IDLEBENCH_AUDIO:-dummy}," \
  "renderer ${IDLEBENCH_RENDERER:-auto}"
# The set-up screen waits for the answer to its question.
measure "set-up prompt" 'wait 100'
# The advertisement interrupts the menu on its 99th pass (about 1 s in with the tune, 2 s
# without); a key sends it away before the measuring starts.
measure "menu, no sound" 'wait 500' 'type 3\n' 'wait 2500' 'key Space'
measure "menu, Sound Blaster" 'wait 500' 'type 1\n' 'wait 1500' 'key Space'
measure "article page" 'wait 500' 'type 3\n' 'wait 1500' 'key Enter'
measure "advertisement" 'wait 500' 'type 3\n'

# What a frame costs before the magazine does anything: the floor under the menus' figures.
floor="$build/bin/idle_present_floor"
if [ -x "$floor" ]; then
  echo "the window's floor on this desktop ($floor):"
  "$floor" 5
fi
