#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, SDL2_ttf with FreeType, SDL2_image with libpng and
# zlib, Box2D, libogg and libvorbis) to WebAssembly from Debian's own source packages.
#
# Everything lives outside the clone, in QUILLOMO_WEB_CACHE (default ~/.cache/quillomo-web): the
# sources under src/<package>-<version>, the built libraries in prefix/. A package already built at its
# current Debian version is skipped, so a second run takes seconds. Prints the prefix on its last line.
#
# Needs emscripten, dpkg-dev and a deb-src entry (tools/install-deps.sh adds them).
set -euo pipefail

cache=${QUILLOMO_WEB_CACHE:-$HOME/.cache/quillomo-web}
prefix=$cache/prefix
jobs=${QUILLOMO_WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}
mkdir -p "$cache/src" "$prefix/stamps"
# Emscripten's tools need Debian's acorn, which a node from elsewhere does not look for.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

for tool in emcmake emmake apt-get dpkg-source; do
  command -v "$tool" >/dev/null || { echo "web-deps: $tool is missing (run tools/install-deps.sh)" >&2; exit 1; }
done

# The version Debian's sources give for a source package, without its epoch.
version_of() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}' | sed 's/^[0-9]*://'
}

# Fetches and unpacks one source package once; prints its folder.
unpack() {
  local pkg=$1 ver=$2 dir="$cache/src/$1-$2"
  if [ ! -f "$dir/.unpacked" ]; then
    local dl="$cache/src/.download-$pkg-$ver"
    rm -rf "$dl" "$dir"
    mkdir -p "$dl"
    (cd "$dl" && apt-get source --download-only -qq "$pkg=$ver" >/dev/null 2>&1) ||
      (cd "$dl" && apt-get source --download-only -qq "$pkg" >/dev/null)
    (cd "$dl" && dpkg-source -x --no-check ./*.dsc "$dir" >/dev/null)
    rm -rf "$dl"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

# Builds one CMake project into the prefix unless this version is built already with these options.
build() {
  local pkg=$1
  shift
  local ver
  ver=$(version_of "$pkg")
  if [ -z "$ver" ]; then
    echo "web-deps: no source package $pkg (is the deb-src entry there? run tools/install-deps.sh)" >&2
    exit 1
  fi
  # The options are part of what was built: a change to them builds the package again.
  local stamp="$prefix/stamps/$pkg-$ver-$(echo "$*" | md5sum | cut -c1-8)"
  if [ -f "$stamp" ]; then
    return 0
  fi
  local dir start
  dir=$(unpack "$pkg" "$ver")
  start=$(date +%s)
  echo "web-deps: building $pkg $ver" >&2
  rm -rf "$dir/build-web"
  if [ "$1" = --configure ]; then
    # A plain configure-and-make project, built in its own folder.
    local target=$2
    shift 2
    (cd "$dir" && emconfigure ./configure --prefix="$prefix" "$@" && emmake make -j"$jobs" "$target" && emmake make install) \
      >"$dir/build-web.log" 2>&1 || { tail -30 "$dir/build-web.log" >&2; exit 1; }
    rm -f "$prefix/stamps/$pkg-"*
    touch "$stamp"
    echo "web-deps: $pkg $ver built in $(($(date +%s) - start)) s" >&2
    return 0
  fi
  emcmake cmake -S "$dir" -B "$dir/build-web" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" >"$dir/build-web.log" 2>&1 ||
    { tail -30 "$dir/build-web.log" >&2; exit 1; }
  cmake --build "$dir/build-web" -j"$jobs" >>"$dir/build-web.log" 2>&1 || { tail -30 "$dir/build-web.log" >&2; exit 1; }
  cmake --install "$dir/build-web" >>"$dir/build-web.log" 2>&1 || { tail -30 "$dir/build-web.log" >&2; exit 1; }
  rm -f "$prefix/stamps/$pkg-"*
  touch "$stamp"
  echo "web-deps: $pkg $ver built in $(($(date +%s) - start)) s" >&2
}

# Debian's zlib sources lack the Windows files its CMake project lists: built with its own configure.
build zlib --configure libz.a --static
build libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$prefix"
build freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_DISABLE_ZLIB=OFF -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"
build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
build libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
  -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
build box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
# Their CMake projects cannot size the integer types under Emscripten; their configure scripts can.
build libogg --configure all --host=wasm32 --disable-shared --enable-static
build libvorbis --configure all --host=wasm32 --disable-shared --enable-static --disable-oggtest --disable-docs \
  --disable-examples --with-ogg="$prefix"

echo "$prefix"
