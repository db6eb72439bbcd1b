#!/bin/bash
# The magazine built for WebAssembly, run under node with the headless host, against the
# native build of the same sources: every visit must give the same exit code, console
# output, screenshots (PNG, text, memory), WAV and files left behind, byte for byte; and the
# disk the web build made must be the native one.
#   node_vs_native.sh ZEPHYR_JS WEB_DISK NATIVE_BUILD WORK_DIR
set -u
zephyr_js=$(realpath "$1") web_disk=$(realpath "$2") native=$(realpath -m "$3") work=$(realpath -m "$4")
native_zephyr=$native/disk/zephyr
if [ ! -x "$native_zephyr" ]; then
  echo "FAILED: no native build at $native (build the default preset first, or set ZEPHYR_NATIVE_BUILD)"
  exit 1
fi
export NODE_OPTIONS=--no-experimental-fetch

fail=0
check() {  # check WHAT COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}

disk_files="MUSIC.mod MUSIC2.mod picture.pal Zephr1.dat Zephr2.dat"
for f in $disk_files; do
  check "the web build's $f is the native one" cmp "$web_disk/$f" "$native/disk/$f"
done

# name|script|wav: each visit a line. The ANSI gallery is entry 5, the game review entry 8.
visits=(
  "setup-exit|wait 300\nshot setup\ntype 4\\\\n\n|"
  "blaster-menu-article|type 1\\\\n\nwait 400\nshot menu\nkey Down\nwait 100\nshot down\nkey Up Enter\nwait 500\nshot article\nkey Down\nwait 300\nshot page2\nkey Esc\nwait 300\nshot back\n|wav"
  "speaker-advert|type 2\\\\n\nwait 1200\nshot advert\nwait 600\nkey x\nwait 800\nshot back\n|wav"
  "silent-gallery|type 3\\\\n\nwait 200\nkey Down Down Down Down\nkey Enter\nwait 300\nshot ask\ntype y\\\\n\nwait 1500\nshot art\nkey Esc\nwait 500\nshot art2\n|"
  "savegame|type 3\\\\n\nwait 200\nkey Down Down Down Down Down Down Down\nkey Enter\nwait 300\nkey Down\nwait 200\nkey Down\nwait 200\nkey Down\nwait 300\nshot last\n|"
  "mouse-greets|type 3\\\\n\nwait 200\nmouse 320 150\nwait 100\nclick 320 150\nwait 2000\nshot greets\nkey Esc\nwait 800\nshot menu\n|"
  "signoff|type 3\\\\n\nwait 100\nkey Esc\nwait 3000\n|"
  "not-a-number|type x\\\\n\n|"
)

rm -rf "$work"
for visit in "${visits[@]}"; do
  IFS='|' read -r name script wav <<<"$visit"
  for side in native web; do
    dir=$work/$name/$side
    mkdir -p "$dir/disk" "$dir/shots"
    for f in $disk_files; do cp "$native/disk/$f" "$dir/disk/"; done
    printf "$script" >"$dir/script"
    settings=(ZEPHYR_HOST=headless ZEPHYR_SCRIPT="$dir/script" ZEPHYR_SHOTS="$dir/shots")
    [ -n "$wav" ] && settings+=(ZEPHYR_WAV="$dir/shots/sound.wav")
    if [ $side = native ]; then
      run=("$native_zephyr")
    else
      run=(node "$zephyr_js")
    fi
    (cd "$dir/disk" && env "${settings[@]}" "${run[@]}" </dev/null >"$dir/stdout" 2>"$dir/stderr")
    echo $? >"$dir/exit"
    rm "$dir/script"
  done
  a=$work/$name/native b=$work/$name/web
  check "$name: exit code $(cat "$a/exit") natively, $(cat "$b/exit") under node" cmp "$a/exit" "$b/exit"
  # Messages name the run's own folder (where the saved games were copied, say).
  for side in native web; do
    for f in stdout stderr; do
      sed "s|$work/$name/$side/|RUN/|g" "$work/$name/$side/$f" >"$work/$name/$side/$f.seen"
    done
  done
  check "$name: the same console output" cmp "$a/stdout.seen" "$b/stdout.seen"
  check "$name: the same messages" cmp "$a/stderr.seen" "$b/stderr.seen"
  shots=$(cd "$a/shots" && ls)
  check "$name: shots taken ($(echo $shots | wc -w))" test -n "$shots"
  check "$name: the same shots and sound ($(echo $shots | tr '\n' ' '))" diff -r "$a/shots" "$b/shots"
  check "$name: the same files left on the disk" diff -r "$a/disk" "$b/disk"
done
exit $fail
