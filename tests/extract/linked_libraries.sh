#!/usr/bin/env bash
# zunzip needs the extractor and a terminal, nothing of sound or pictures: no audio, video or
# windowing library among the shared libraries it loads.
set -u
listing=$(ldd "$1") || { echo "ldd failed on $1"; exit 1; }
media=$(grep -Ei 'SDL|openmpt|vorbis|ogg|mpg123|opus|flac|sndfile|pulse|asound|jack|pipewire|X11|xcb|wayland|GL|drm|png|jpeg' <<<"$listing")
if [ -n "$media" ]; then
  echo "zunzip loads audio or video libraries:"
  echo "$media"
  exit 1
fi
echo "$listing"
echo "zunzip loads no audio or video library"
