#!/usr/bin/env bash
# Builds the libraries the web build links (zlib, libpng, libopenmpt, and the decoders of the
# later ZIP methods: bzip2, xz's liblzma, zstd) for WebAssembly from Debian's own source
# packages, and installs them into one folder:
#   tools/web/build-wasm-libs.sh PREFIX
# PREFIX gets include/, lib/ and lib/pkgconfig/. The sources come through `apt-get source`
# with a private sources list, so the machine's own apt set-up is left as it is. A finished
# build is kept in ${ZEPHYR_WASM_CACHE:-~/.cache/zephyr/wasm-libs}, keyed by the source
# versions and this script, and copied from there the next time.
set -euo pipefail
prefix=$(realpath -m "${1:?usage: build-wasm-libs.sh PREFIX}")
jobs=${ZEPHYR_WASM_JOBS:-$(nproc)}
((jobs > 8)) && jobs=8

# Debian's Emscripten: its JavaScript tools look for their modules here, and node's own fetch
# gets in the way of the programs it builds when they run under node.
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch

for tool in emcc emconfigure emmake emar apt-get dpkg-source; do
  command -v "$tool" >/dev/null || {
    echo "build-wasm-libs: $tool is missing (Debian packages emscripten, dpkg-dev)" >&2
    exit 1
  }
done

cache_root=${ZEPHYR_WASM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zephyr/wasm-libs}
apt_dir=$cache_root/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
cat >"$apt_dir/sources.list" <<'EOF'
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
EOF
apt_private=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Get::Only-Source=true")

packages=(zlib libpng1.6 libopenmpt bzip2 xz-utils libzstd)
source_version() {  # the version the private list offers for a source package
  apt-cache "${apt_private[@]}" showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'
}
if [ -z "$(source_version zlib)" ]; then
  echo "== reading the source index of Debian 12"
  apt-get "${apt_private[@]}" update -q >"$apt_dir/update.log" 2>&1 || {
    cat "$apt_dir/update.log" >&2
    exit 1
  }
fi
key=$( (
  for p in "${packages[@]}"; do echo "$p $(source_version "$p")"; done
  emcc --version | head -1
  cat "$0"
) | sha256sum | cut -c1-16)
cached=$cache_root/$key

if [ -f "$prefix/.built-$key" ]; then
  exit 0
fi
if [ -f "$cached/.built-$key" ]; then
  echo "== wasm libraries from the cache ($cached)"
  rm -rf "$prefix"
  mkdir -p "$(dirname "$prefix")"
  cp -a "$cached" "$prefix"
  exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zephyr-wasm.XXXXXX")
trap 'rm -rf "$work"' EXIT
stage=$work/prefix
mkdir -p "$stage"
cd "$work"
for p in "${packages[@]}"; do
  echo "== fetching the source of $p $(source_version "$p")"
  apt-get "${apt_private[@]}" source -q "$p" >"$work/source-$p.log" 2>&1 || {
    cat "$work/source-$p.log" >&2
    exit 1
  }
done

# Optimised for size and speed alike; the music library renders in real time.
export CFLAGS="-O2" CXXFLAGS="-O2 -fexceptions" LDFLAGS=""
# pkg-config must see only what is built here, never the host's libraries.
export PKG_CONFIG_LIBDIR=$stage/lib/pkgconfig PKG_CONFIG_PATH=

echo "== zlib"
(cd zlib-*/ && CHOST=wasm32 emconfigure ./configure --static --prefix="$stage" >build.log 2>&1 &&
  emmake make -j"$jobs" libz.a >>build.log 2>&1 && emmake make install >>build.log 2>&1) || {
  tail -n 40 zlib-*/build.log >&2
  exit 1
}

echo "== libpng"
(cd libpng1.6-*/ && CPPFLAGS="-I$stage/include" LDFLAGS="-L$stage/lib" \
  emconfigure ./configure --host=wasm32-unknown-emscripten --disable-shared --enable-static \
  --prefix="$stage" >build.log 2>&1 && emmake make -j"$jobs" libpng16.la >>build.log 2>&1 &&
  emmake make install bin_PROGRAMS= \
    >>build.log 2>&1) || {
  tail -n 40 libpng1.6-*/build.log >&2
  exit 1
}

echo "== libopenmpt"
(cd libopenmpt-*/ && emconfigure ./configure \
  --disable-shared --enable-static --prefix="$stage" --disable-openmpt123 --disable-examples \
  --disable-tests --disable-doxygen-doc --without-zlib --without-mpg123 --without-ogg \
  --without-vorbis --without-vorbisfile --without-pulseaudio --without-portaudio \
  --without-portaudiocpp --without-sndfile --without-flac >build.log 2>&1 &&
  emmake make -j"$jobs" >>build.log 2>&1 && emmake make install >>build.log 2>&1) || {
  tail -n 40 libopenmpt-*/build.log >&2
  exit 1
}

echo "== bzip2"
(cd bzip2-*/ && emmake make -j"$jobs" libbz2.a CC=emcc AR=emar RANLIB=emranlib \
  CFLAGS="-O2 -D_FILE_OFFSET_BITS=64" >build.log 2>&1 &&
  install -m 644 libbz2.a "$stage/lib/" && install -m 644 bzlib.h "$stage/include/") || {
  tail -n 40 bzip2-*/build.log >&2
  exit 1
}

echo "== liblzma"
(cd xz-utils-*/ && emconfigure ./configure --disable-shared --enable-static --prefix="$stage" \
  --disable-xz --disable-xzdec --disable-lzmadec --disable-lzmainfo --disable-lzma-links \
  --disable-scripts --disable-doc --disable-nls --disable-threads >build.log 2>&1 &&
  emmake make -j"$jobs" -C src/liblzma >>build.log 2>&1 &&
  emmake make -C src/liblzma install >>build.log 2>&1) || {
  tail -n 40 xz-utils-*/build.log >&2
  exit 1
}

echo "== zstd"
(cd libzstd-*/ && emmake make -j"$jobs" -C lib libzstd.a CC=emcc AR=emar \
  ZSTD_LEGACY_SUPPORT=0 >build.log 2>&1 &&
  emmake make -C lib install-static install-includes install-pc PREFIX="$stage" \
    >>build.log 2>&1) || {
  tail -n 40 libzstd-*/build.log >&2
  exit 1
}

# Relocatable: the folder is copied from the cache to each build.
rm -f "$stage"/lib/*.la
sed -i -e 's|^prefix=.*|prefix=${pcfiledir}/../..|' -e "s|$stage|\${prefix}|g" "$stage"/lib/pkgconfig/*.pc
touch "$stage/.built-$key"
rm -rf "$cached.tmp"
cp -a "$stage" "$cached.tmp" && mv "$cached.tmp" "$cached"
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
cp -a "$stage" "$prefix"
echo "== wasm libraries in $prefix"
