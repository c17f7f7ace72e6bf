#!/usr/bin/env bash
# Builds the C libraries the browser build links, from Debian's source packages, with Debian's
# Emscripten. Each library is pinned to one source version and lands in a cache folder of its
# own outside the source tree; a library already built there is skipped. Prints the prefix the
# web build points CMake at.
#
#   DRAVO_WEB_CACHE   where sources and builds live (default ~/.cache/dravo-web)
#   DRAVO_WEB_JOBS    parallel compile jobs (default 4)
set -euo pipefail

CACHE=${DRAVO_WEB_CACHE:-$HOME/.cache/dravo-web}
JOBS=${DRAVO_WEB_JOBS:-4}
PREFIX=$CACHE/prefix
SRC=$CACHE/src

# Source package, version. Changing a version builds that library afresh in a new folder.
LIBS=(
  "zlib 1:1.2.13.dfsg-1+deb12u1"
  "libpng1.6 1.6.39-2+deb12u6"
  "freetype 2.12.1+dfsg-5+deb12u4"
  "libogg 1.3.5-3"
  "libvorbis 1.3.7-1"
  "sqlite3 3.40.1-2+deb12u2"
  "libsodium 1.0.18-1+deb12u1"
  "nlohmann-json3 3.11.2-2"
  "libsdl2 2.26.5+dfsg-1"
  "libsdl2-image 2.6.3+dfsg-1"
  "libsdl2-ttf 2.20.1+dfsg-2"
)

log() { echo "build-web-deps: $*" >&2; }

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

install_tools() {
  local missing=()
  for p in emscripten dpkg-dev tcl autoconf automake libtool; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  log "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# apt-get source needs deb-src lines: add the twin of each configured Debian source once.
add_source_twins() {
  local twin=/etc/apt/sources.list.d/dravo-web-src.sources
  [ -f "$twin" ] && return
  local from=/etc/apt/sources.list.d/debian.sources
  if [ ! -f "$from" ]; then
    log "no $from to take the source lines from; add deb-src lines by hand"
    exit 1
  fi
  log "adding the deb-src twin of $from"
  sed 's/^Types: deb$/Types: deb-src/' "$from" | $SUDO tee "$twin" >/dev/null
  $SUDO apt-get update -qq
}

# Unpacks one source package into $SRC/<name>-<version> (without Debian's patches applied by
# hand: dpkg-source applies the package's quilt series itself).
fetch_source() {
  local name=$1 version=$2 dir=$3
  [ -d "$dir" ] && return
  local work
  work=$(mktemp -d "$SRC/.fetch-XXXXXX")
  (cd "$work" && apt-get source -qq --only-source "$name=$version" >/dev/null)
  local unpacked
  unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n1)
  mv "$unpacked" "$dir"
  rm -rf "$work"
}

cmake_lib() {
  local dir=$1; shift
  emcmake cmake -S "$dir" -B "$dir/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$dir/configure.log" 2>&1 || { tail -30 "$dir/configure.log"; return 1; }
  ninja -C "$dir/build-web" -j "$JOBS" install >"$dir/build.log" 2>&1 || { tail -30 "$dir/build.log"; return 1; }
}

autoconf_lib() {
  local dir=$1; shift
  (cd "$dir" && emconfigure ./configure --prefix="$PREFIX" --disable-shared --enable-static "$@" \
    >configure.log 2>&1) || { tail -30 "$dir/configure.log"; return 1; }
  (cd "$dir" && emmake make -j "$JOBS" >build.log 2>&1 && emmake make install >>build.log 2>&1) ||
    { tail -30 "$dir/build.log"; return 1; }
}

build_one() {
  local name=$1 dir=$2
  case $name in
    # zlib's own configure: Debian's source drops the files its CMake build lists for Windows.
    zlib) (cd "$dir" && emconfigure ./configure --static --prefix="$PREFIX" >configure.log 2>&1 &&
      emmake make -j "$JOBS" libz.a >build.log 2>&1 && emmake make install >>build.log 2>&1) ||
      { tail -n 30 "$dir/build.log" "$dir/configure.log"; return 1; } ;;
    libpng1.6) cmake_lib "$dir" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
      -DZLIB_ROOT="$PREFIX" -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" ;;
    freetype) cmake_lib "$dir" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON \
      -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
      -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" ;;
    # Their CMake size checks fail under Emscripten; their configure scripts do not.
    libogg) autoconf_lib "$dir" ;;
    libvorbis) autoconf_lib "$dir" --with-ogg="$PREFIX" --disable-oggtest --disable-docs --disable-examples ;;
    # The amalgamation is generated with tclsh and host-built tools; threads off, as the page
    # runs on one thread.
    sqlite3) (cd "$dir" && emconfigure ./configure --prefix="$PREFIX" --disable-shared --enable-static \
      --disable-tcl --disable-readline --disable-threadsafe --disable-load-extension --disable-editline \
      >configure.log 2>&1 && cc -O2 -o lemon tool/lemon.c && cp tool/lempar.c . && emmake make -j "$JOBS" BCC="cc -O2" install \
      >build.log 2>&1) ||
      { tail -n 30 "$dir/build.log" "$dir/configure.log"; return 1; } ;;
    # Debian's source ships no configure script: generate it first.
    libsodium) (cd "$dir" && [ -x configure ] || autoreconf -fi >autoreconf.log 2>&1) &&
      autoconf_lib "$dir" --disable-ssp --disable-asm --without-pthreads --disable-pie ;;
    nlohmann-json3) cmake_lib "$dir" -DJSON_BuildTests=OFF -DJSON_Install=ON ;;
    libsdl2) cmake_lib "$dir" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
      -DSDL_THREADS=OFF ;;
    libsdl2-image) cmake_lib "$dir" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
      -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON \
      -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JXL=OFF \
      -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
      -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
      -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
      -DPNG_PNG_INCLUDE_DIR="$PREFIX/include" -DPNG_LIBRARY="$PREFIX/lib/libpng16.a" \
      -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" ;;
    libsdl2-ttf) cmake_lib "$dir" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF \
      -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2" \
      -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" ;;
    *) log "no recipe for $name"; return 1 ;;
  esac
}

# Configure scripts run the test programs they compile under node, and node 18 and later
# break this Emscripten's loader with their built-in fetch: hand it a node without one, that
# also finds Debian's node modules (the linker's optimiser needs acorn from there).
node_without_fetch() {
  mkdir -p "$CACHE/bin"
  printf '#!/bin/sh\nNODE_PATH=/usr/share/nodejs exec node --no-experimental-fetch "$@"\n' >"$CACHE/bin/node"
  chmod +x "$CACHE/bin/node"
  export EM_NODE_JS=$CACHE/bin/node
}

main() {
  install_tools
  node_without_fetch
  mkdir -p "$SRC" "$PREFIX"
  local need_sources=0
  for entry in "${LIBS[@]}"; do
    read -r name version <<<"$entry"
    [ -f "$CACHE/done/$name-${version//[:~]/_}" ] || need_sources=1
  done
  [ $need_sources -eq 1 ] && add_source_twins
  mkdir -p "$CACHE/done"
  for entry in "${LIBS[@]}"; do
    read -r name version <<<"$entry"
    local tag=$name-${version//[:~]/_}
    if [ -f "$CACHE/done/$tag" ]; then continue; fi
    local dir=$SRC/$tag
    log "building $name $version"
    fetch_source "$name" "$version" "$dir"
    build_one "$name" "$dir"
    touch "$CACHE/done/$tag"
  done
  echo "$PREFIX"
}

main "$@"
