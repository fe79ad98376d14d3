#!/usr/bin/env bash
# Builds the libraries of the web build once: SDL2, SDL2_image (its own SVG rasterizer),
# libogg and libvorbis (the sounds), SDL2_ttf with FreeType, Box2D and nlohmann-json, from
# Debian's source packages, with emscripten, into a static prefix in a cache folder outside the
# checkout. Later runs find the prefix and return at once. Prints nothing but errors when the
# prefix is already there; prints the prefix with --print-prefix.
#
#   bash tools/web-deps.sh [--print-prefix]      # once (the time: README's table of the tools)
#
#   TW_WEB_CACHE   the cache folder (default ~/.cache/truck-workshop-web)
#   TW_JOBS        jobs at once (default: the CPUs this process may use)
#
# When apt has no source lines (a stock Debian has binary ones only) it adds them, from the
# binary ones, in /etc/apt/sources.list.d/truck-workshop-src.sources (tools/apt-source-lines.sh).
# Each library's build log is in the cache's build/ folder; a run that fails says which and
# starts over when run again. Debian's emscripten comes from bash tools/setup-debian.sh --web,
# which it runs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/common.sh"
tw_help "$@"
jobs=$(tw_jobs)
cache="${TW_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/truck-workshop-web}"
prefix="$cache/prefix"
# Bump when the recipe below changes, so that an old prefix is built again.
recipe=5
stamp="$prefix/.built-$recipe"

for arg in "$@"; do
  case "$arg" in --print-prefix) ;; *) tw_refuse "unknown option $arg" ;; esac
done
if [ $# -gt 0 ]; then
  echo "$prefix"
  exit 0
fi

bash "$here/setup-debian.sh" --web

[ -f "$stamp" ] && exit 0

source "$here/web-env.sh"

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
log="$cache/apt.log"
mkdir -p "$cache"
# Source lines for the archive, beside the binary ones, when the machine has none.
if ! apt-get source --print-uris libsdl2 >/dev/null 2>&1; then
  list=/etc/apt/sources.list.d/truck-workshop-src.sources
  lines="$(bash "$here/apt-source-lines.sh" /etc/apt)"
  echo "adding the archive's source lines in $list"
  printf '%s\n' "$lines" | "${as_root[@]}" tee "$list" >/dev/null
  "${as_root[@]}" apt-get update -q >"$log" 2>&1 ||
    { tail -n 15 "$log" >&2; echo "apt-get update failed (log: $log); fix what it says and" \
      "run bash tools/web-deps.sh again" >&2; exit 1; }
  apt-get source --print-uris libsdl2 >/dev/null 2>&1 ||
    { echo "apt still finds no source packages with $list in place: check that file and" \
      "$log, then run bash tools/web-deps.sh again" >&2; exit 1; }
fi

src="$cache/src"
build="$cache/build"
rm -rf "$build" "$prefix"
mkdir -p "$src" "$build" "$prefix"

# Unpacks one source package into $src/NAME (once) and prints that folder.
unpack() {
  local name="$1"
  if [ ! -d "$src/$name" ]; then
    local tmp
    tmp="$(mktemp -d "$src/.fetch-XXXXXX")"
    (cd "$tmp" && apt-get source -q "$name" >>"$log" 2>&1) ||
      { tail -n 10 "$log" >&2; echo "cannot fetch the source of $name (log: $log): check" \
        "the network and apt's source lines, then run bash tools/web-deps.sh again" >&2; exit 1; }
    local dir
    dir="$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -n1)"
    mv "$dir" "$src/$name"
    rm -rf "$tmp"
  fi
  echo "$src/$name"
}

# Configures, builds and installs one CMake project (from Debian's source package PACKAGE)
# into the prefix. Built for size, as the game is: the page's download is its start-up.
# A function named after_configure_NAME, if there is one, runs between configure and build.
build_cmake() {
  local name="$1" dir
  dir="$(unpack "$2")"
  shift 2
  echo "building $name"
  local step
  for step in configure tailor build install; do
    case $step in
      configure)
        emcmake cmake -S "$dir" -B "$build/$name" -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_C_FLAGS_RELEASE="-Os -DNDEBUG ${extra_cflags:-}" \
          -DCMAKE_CXX_FLAGS_RELEASE="-Os -DNDEBUG" \
          -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
          -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$build/$name.log" 2>&1 ;;
      tailor)
        if declare -F "after_configure_$name" >/dev/null; then
          "after_configure_$name" "$build/$name" >>"$build/$name.log" 2>&1
        fi ;;
      build) cmake --build "$build/$name" -j "$jobs" >>"$build/$name.log" 2>&1 ;;
      install) cmake --install "$build/$name" >>"$build/$name.log" 2>&1 ;;
    esac || {
      tail -n 40 "$build/$name.log" >&2
      echo "$name: the $step step failed (log: $build/$name.log); fix what it says and run" \
        "bash tools/web-deps.sh again (it starts the libraries over)" >&2
      exit 1
    }
  done
}

# SDL with what the page uses: video (its GL ES 2 renderer), events, audio, timers and the URL
# opener. No joysticks, haptics, sensors, power or locale; no software renderer, YUV, RLE or
# palette blitters (the GL ES 2 renderer then also compiles only its RGB shaders at start-up).
extra_cflags="-DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0 -DSDL_VIDEO_RENDER_SW=0 -DSDL_HAVE_BLIT_0=0 -DSDL_HAVE_BLIT_1=0" \
build_cmake sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
  -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_DISKAUDIO=OFF -DSDL_DUMMYVIDEO=OFF \
  -DSDL_OFFSCREEN=OFF
# FreeType with the modules a TrueType font needs (the TrueType driver and its hinting, the
# SFNT tables, the smooth renderer): no other font formats, variations or compressed fonts.
after_configure_freetype() {
  local config="$1/include/freetype/config"
  printf '%s\n' "FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )" \
    "FT_USE_MODULE( FT_Module_Class, sfnt_module_class )" \
    "FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )" >"$config/ftmodule.h"
  sed -i -e 's|^#define FT_CONFIG_OPTION_USE_LZW|/* & */|' \
    -e 's|^#define FT_CONFIG_OPTION_USE_ZLIB|/* & */|' \
    -e 's|^#define TT_CONFIG_OPTION_GX_VAR_SUPPORT|/* & */|' \
    -e 's|^#define TT_CONFIG_OPTION_BDF|/* & */|' \
    -e 's|^#define FT_CONFIG_OPTION_MAC_FONTS|/* & */|' "$config/ftoption.h"
}
build_cmake freetype freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build_cmake sdl2_ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON
# Pictures: SVG only (the art), with stb for the PNG that IMG_Init asks for.
build_cmake sdl2_image libsdl2-image -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
  -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF \
  -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_PNG_SAVE=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_INSTALL=ON
# Sound: OGG Vorbis through libvorbisfile, under SDL's own audio (WAV is SDL's own).
# libogg sizes its types by check_type_size, which cannot read emscripten's output: say them.
ogg_sizes=()
for t in INT16:2 UINT16:2 U_INT16:2 INT32:4 UINT32:4 U_INT32:4 INT64:8 SHORT:2 INT:4 LONG:4 \
         LONG_LONG:8; do
  ogg_sizes+=("-DHAVE_${t%%:*}_SIZE=TRUE" "-D${t%%:*}_SIZE=${t##*:}")
done
build_cmake ogg libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF "${ogg_sizes[@]}"
build_cmake vorbis libvorbis -DBUILD_TESTING=OFF
build_cmake box2d box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
  -DBOX2D_BUILD_DOCS=OFF
build_cmake nlohmann_json nlohmann-json3 -DJSON_BuildTests=OFF -DJSON_Install=ON

touch "$stamp"
echo "web libraries ready in $prefix"
