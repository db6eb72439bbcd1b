#!/bin/bash
# The real window under Xvfb, with SDL's dummy sound: a script reaches the set-up screen and
# answers it "4" (Exit To DOS). The window host's shot must show what the headless host
# renders for the same moment, and a capture of the window must show that picture at 4:3,
# sharp-scaled, on the CPU's path and on the GPU's.
#   run.sh ZEPHYR DISK_DIR SHOTCMP WORK_DIR
set -u
zephyr=$1 disk=$2 shotcmp=$3 work=$4

if [ -z "${ZEPHYR_SMOKE_DISPLAY:-}" ]; then
  for tool in xvfb-run xauth import; do
    if ! command -v "$tool" >/dev/null; then
      echo "sdl_smoke: $tool is missing (Debian packages xvfb, xauth, imagemagick)"
      exit 1
    fi
  done
  exec xvfb-run -a -s "-screen 0 1280x1024x24" env ZEPHYR_SMOKE_DISPLAY=1 bash "$0" "$@"
fi

fail=0
check() {  # check WHAT COMMAND...: runs it, reports, remembers a failure
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}

rm -rf "$work"
mkdir -p "$work/headless"
script="$work/setup.script"
printf '%s\n' 'wait 500' 'shot setup' 'wait 4000' 'type 4\n' >"$script"

# The window, in real time, drawing through RENDERER (ZEPHYR_RENDERER): its shots go to
# $work/NAME, a capture of the window to $work/NAME/window.png, taken while the script waits
# after its shot; the exit code lands in $work/NAME/code.
run_window() {  # run_window NAME RENDERER
  local name=$1 renderer=$2
  mkdir -p "$work/$name"
  (cd "$disk" && SDL_AUDIODRIVER=dummy ZEPHYR_RENDERER=$renderer ZEPHYR_SCRIPT="$script" \
     ZEPHYR_SHOTS="$work/$name" exec "$zephyr" >"$work/$name/stdout" 2>"$work/$name/stderr") &
  local pid=$!
  for _ in $(seq 1 100); do
    [ -s "$work/$name/setup.bin" ] && break
    sleep 0.1
  done
  sleep 0.3
  import -window "Zephyr #4" "$work/$name/window.png"
  wait "$pid"
  echo $? >"$work/$name/code"
  cat "$work/$name/stderr"
}
run_window sdl cpu
sdl_code=$(cat "$work/sdl/code")
# The GPU path, forced onto Mesa's software GL (Xvfb has no GPU): the same picture.
run_window gpu gpu
gpu_code=$(cat "$work/gpu/code")

(cd "$disk" && ZEPHYR_HOST=headless ZEPHYR_SCRIPT="$script" ZEPHYR_SHOTS="$work/headless" \
   exec "$zephyr" >"$work/headless/stdout" 2>"$work/headless/stderr")
headless_code=$?

check "the window run ends with exit code 1 (it was $sdl_code)" test "$sdl_code" -eq 1
check "the headless run ends with exit code 1 (it was $headless_code)" test "$headless_code" -eq 1
check "the set-up screen's text is the same" cmp "$work/sdl/setup.txt" "$work/headless/setup.txt"
check "the text memory is the same" cmp "$work/sdl/setup.bin" "$work/headless/setup.bin"
check "the window host's shot renders the same" \
  "$shotcmp" shot "$work/sdl/setup.png" "$work/headless/setup.png" "$work/headless/setup.bin"
check "the window shows the set-up screen at 4:3" \
  "$shotcmp" window "$work/sdl/window.png" "$work/headless/setup.png" "$work/headless/setup.bin"
check "the GPU path's run ends with exit code 1 (it was $gpu_code)" test "$gpu_code" -eq 1
check "the GPU path was taken" grep -q "drawing through opengl" "$work/gpu/stderr"
check "the GPU path shows the set-up screen at 4:3" \
  "$shotcmp" window "$work/gpu/window.png" "$work/headless/setup.png" "$work/headless/setup.bin"
grep -q "Exit" "$work/headless/setup.txt" || { echo "FAILED: no set-up screen in the shot"; fail=1; }
exit $fail
