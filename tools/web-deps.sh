#!/usr/bin/env bash
# Builds the libraries of the web build once: SDL2, SDL2_image (its own SVG rasterizer),
# libogg and libvorbis (the sounds), SDL2_ttf with FreeType, Box2D and nlohmann-json, from
# Debian's source packages, with emscripten, into a static prefix in a cache folder outside the
# checkout. Later runs find the prefix and return at once. Prints nothing but errors when the
# prefix is already there; prints the prefix with --print-prefix.
#
#   TW_WEB_CACHE   the cache folder (default ~/.cache/truck-workshop-web)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache="${TW_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/truck-workshop-web}"
prefix="$cache/prefix"
# Bump when the recipe below changes, so that an old prefix is built again.
recipe=4
stamp="$prefix/.built-$recipe"

if [ "${1:-}" = "--print-prefix" ]; then
  echo "$prefix"
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "need root (or sudo) to install packages" >&2; exit 1; }
  as_root=(sudo)
fi

# The tools: Debian's emscripten (it needs acorn from Debian's node modules), cmake, and
# dpkg-source to unpack the source packages.
packages=(emscripten node-acorn cmake make dpkg-dev xz-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
updated=0
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  updated=1
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
fi

[ -f "$stamp" ] && exit 0

source "$here/web-env.sh"

# Source lines for the archive, beside the binary ones, when the machine has none.
if ! apt-get source --print-uris libsdl2 >/dev/null 2>&1; then
  list=/etc/apt/sources.list.d/truck-workshop-src.sources
  echo "adding the archive's source lines in $list"
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ "$f" = "$list" ] && continue
      # Each stanza of a deb822 file that lists binary packages, again for sources.
      awk 'BEGIN{RS=""; ORS="\n\n"} /(^|\n)Types:[^\n]*deb([ \n]|$)/ {
             sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
    done
  } | "${as_root[@]}" tee "$list" >/dev/null
  if [ -f /etc/apt/sources.list ] && grep -qE '^deb ' /etc/apt/sources.list; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      "${as_root[@]}" tee /etc/apt/sources.list.d/truck-workshop-src.list >/dev/null
  fi
  updated=0
fi
[ "$updated" = 1 ] || "${as_root[@]}" apt-get update -qq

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
    (cd "$tmp" && apt-get source -qq "$name" >/dev/null 2>&1) ||
      { echo "cannot fetch the source of $name" >&2; exit 1; }
    local dir
    dir="$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -n1)"
    mv "$dir" "$src/$name"
    rm -rf "$tmp"
  fi
  echo "$src/$name"
}

jobs="$(nproc)"
# Configures, builds and installs one CMake project into the prefix.
build_cmake() {
  local name="$1" dir="$2"
  shift 2
  echo "building $name"
  emcmake cmake -S "$dir" -B "$build/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$build/$name.log" 2>&1 ||
    { tail -n 40 "$build/$name.log" >&2; exit 1; }
  cmake --build "$build/$name" -j "$jobs" >>"$build/$name.log" 2>&1 ||
    { tail -n 40 "$build/$name.log" >&2; exit 1; }
  cmake --install "$build/$name" >>"$build/$name.log" 2>&1 ||
    { tail -n 40 "$build/$name.log" >&2; exit 1; }
}

build_cmake sdl2 "$(unpack libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
build_cmake freetype "$(unpack freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build_cmake sdl2_ttf "$(unpack libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON
# Pictures: SVG only (the art), with stb for the PNG that IMG_Init asks for.
build_cmake sdl2_image "$(unpack libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
  -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF \
  -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_INSTALL=ON
# Sound: OGG Vorbis through libvorbisfile, under SDL's own audio (WAV is SDL's own).
# libogg sizes its types by check_type_size, which cannot read emscripten's output: say them.
ogg_sizes=()
for t in INT16:2 UINT16:2 U_INT16:2 INT32:4 UINT32:4 U_INT32:4 INT64:8 SHORT:2 INT:4 LONG:4 \
         LONG_LONG:8; do
  ogg_sizes+=("-DHAVE_${t%%:*}_SIZE=TRUE" "-D${t%%:*}_SIZE=${t##*:}")
done
build_cmake ogg "$(unpack libogg)" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF "${ogg_sizes[@]}"
build_cmake vorbis "$(unpack libvorbis)" -DBUILD_TESTING=OFF
build_cmake box2d "$(unpack box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
  -DBOX2D_BUILD_DOCS=OFF
build_cmake nlohmann_json "$(unpack nlohmann-json3)" -DJSON_BuildTests=OFF -DJSON_Install=ON

touch "$stamp"
echo "web libraries ready in $prefix"
