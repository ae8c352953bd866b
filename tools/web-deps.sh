#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, SDL2_ttf with FreeType, SDL2_image with libpng and
# zlib, Box2D, libogg and libvorbis) to WebAssembly from Debian's own source packages.
#
# Everything lives outside the clone, in QUILLOMO_WEB_CACHE (default ~/.cache/quillomo-web): the
# sources under src/<package>-<version>, the built libraries in prefix/. A package already built at its
# current Debian version is skipped, so a second run takes seconds. Prints the prefix on its last line.
#
# A configure check compiles and links a test program with emcc, a second or two apiece (SDL2's CMake
# project has some 160, libogg's and libvorbis's configure scripts about 100 each). Their answers,
# recorded once for a package version and a toolchain (Emscripten's and its clang's versions), are kept
# in tools/web-deps/: PACKAGE-VERSION.TOOLCHAIN.cmake, which CMake reads beforehand (cmake -C), and
# PACKAGE-VERSION.TOOLCHAIN.config.cache, an Autoconf cache file (--cache-file); either way the checks
# answered there are skipped. A package or toolchain of another version has no such file and runs its
# checks. To record them for the versions at hand:
#   QUILLOMO_WEB_CACHE=$(mktemp -d) bash tools/web-deps.sh --record-checks
#
# Needs emscripten, dpkg-dev and a deb-src entry (tools/install-deps.sh adds them).
set -euo pipefail

answers_dir=$(cd "$(dirname "$0")" && pwd)/web-deps
record=0
case "${1:-}" in
  --record-checks) record=1 ;;
  "") ;;
  *) echo "usage: tools/web-deps.sh [--record-checks]" >&2; exit 2 ;;
esac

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

# The toolchain the recorded answers hold for, as in their files' names: emcc-3.1.6-clang-14.0.6.
toolchain=
find_toolchain() {
  [ -z "$toolchain" ] || return 0
  local clang
  clang=$(emcc -v 2>&1 | sed -n 's/^.*clang version \([0-9][0-9.]*\).*$/\1/p' | head -1)
  toolchain="emcc-$(emcc -dumpversion)-clang-${clang:-unknown}"
}

# Writes the answers of a configured CMake project's checks (what its CMakeCache.txt holds under the
# check modules' own descriptions) as the cache entries CMake reads with -C.
record_answers() {
  {
    echo "# The answers of $2's configure checks under $toolchain, recorded by tools/web-deps.sh --record-checks."
    awk '
      /^\/\/(Have (include|includes|symbol|function|library|variable)|Test |CHECK_TYPE_SIZE|Result of TRY_)/ {
        doc = substr($0, 3); next }
      doc != "" && /^[A-Za-z0-9_]+:INTERNAL=/ {
        name = $0; sub(/:INTERNAL=.*/, "", name)
        value = $0; sub(/^[^=]*=/, "", value)
        gsub(/"/, "\\\"", value); gsub(/"/, "\\\"", doc)
        printf "set(%s \"%s\" CACHE INTERNAL \"%s\")\n", name, value, doc
      }
      { doc = "" }' "$1/CMakeCache.txt"
  } >"$3"
  echo "web-deps: recorded $(grep -c '^set(' "$3") answers in ${3#"$answers_dir"/}" >&2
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
  if [ "$record" = 0 ] && [ -f "$stamp" ]; then
    return 0
  fi
  local dir start
  dir=$(unpack "$pkg" "$ver")
  start=$(date +%s)
  echo "web-deps: building $pkg $ver" >&2
  rm -rf "$dir/build-web"
  find_toolchain
  local answers="$answers_dir/$pkg-$ver.$toolchain"
  if [ "$1" = --configure ]; then
    # A plain configure-and-make project, built in its own folder.
    local target=$2 cache_file=()
    shift 2
    # An Autoconf script keeps its answers in a cache file (zlib's own script has none).
    answers=$answers.config.cache
    if grep -q 'Generated by GNU Autoconf' "$dir/configure"; then
      rm -f "$dir/build-web.cache"
      if [ "$record" = 0 ] && [ -f "$answers" ]; then
        cp "$answers" "$dir/build-web.cache"
      elif [ "$record" = 0 ]; then
        echo "web-deps: no recorded answers for $pkg $ver with $toolchain: its configure runs every check" >&2
      fi
      cache_file=(--cache-file="$dir/build-web.cache")
    fi
    (cd "$dir" && emconfigure ./configure --prefix="$prefix" "${cache_file[@]}" "$@" && emmake make -j"$jobs" "$target" &&
      emmake make install) >"$dir/build-web.log" 2>&1 || { tail -30 "$dir/build-web.log" >&2; exit 1; }
    if [ "$record" = 1 ] && [ ${#cache_file[@]} -gt 0 ]; then
      # The checks' results only: not the programs and paths found (the machine's own, looked up again
      # in no time), nor the environment's variables.
      {
        echo "# The answers of $pkg $ver's configure checks under $toolchain, recorded by tools/web-deps.sh --record-checks."
        grep -vE '^(#|ac_cv_env_|ac_cv_path_|ac_cv_prog_|ac_cv_build|ac_cv_host|lt_cv_path_|pkg_cv_)' "$dir/build-web.cache"
      } >"$answers"
      echo "web-deps: recorded $(grep -vc '^#' "$answers") answers in ${answers#"$answers_dir"/}" >&2
    fi
    rm -f "$prefix/stamps/$pkg-"*
    touch "$stamp"
    echo "web-deps: $pkg $ver built in $(($(date +%s) - start)) s" >&2
    return 0
  fi
  local preload=()
  answers=$answers.cmake
  if [ "$record" = 0 ] && [ -f "$answers" ]; then
    preload=(-C "$answers")
  elif [ "$record" = 0 ]; then
    echo "web-deps: no recorded answers for $pkg $ver with $toolchain: its configure runs every check" >&2
  fi
  emcmake cmake "${preload[@]}" -S "$dir" -B "$dir/build-web" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" >"$dir/build-web.log" 2>&1 ||
    { tail -30 "$dir/build-web.log" >&2; exit 1; }
  [ "$record" = 0 ] || record_answers "$dir/build-web" "$pkg $ver" "$answers"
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
# SDL2 with what the page uses alone: video, rendering, events, timers, threads, files. The sound goes
# through Emscripten's OpenAL, and the page reads no joystick, gamepad, sensor, battery or locale.
build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF \
  -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF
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
