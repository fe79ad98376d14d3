#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test, when they are missing
# (with sudo when not run as root). The other scripts call it; it returns at once when all is
# there.
#
#   bash tools/setup-debian.sh [--fuzz] [--bench] [--clang] [--lint] [--web] [--browser]
#                              [--sounds] [--font]
#
#   (none)     compilers, CMake, Ninja, the libraries, GoogleTest and Benchmark, Python's
#              jsonschema
#   --fuzz     clang and its libFuzzer runtime (tools/fuzz.sh)
#   --bench    a virtual display (Xvfb), Mesa's software GL, xdotool, /usr/bin/time
#              (bench/startup.sh, tools/window_starts.sh)
#   --clang    clang, for building the tree with it (tools/test-clang.sh)
#   --lint     clang-format and clang-tidy (tools/lint.sh)
#   --web      Debian's emscripten, what unpacks source packages (tools/web-deps.sh), and brotli
#              for the page's compressed copies
#   --browser  Chromium, node and npm (tools/web-test.sh)
#   --sounds   sox with its OGG Vorbis writer, and espeak-ng (tools/make_sounds.sh)
#   --font     fonttools' pyftsubset (tools/subset_font.sh)
#
# apt's and dpkg's own output goes to build/setup-debian.log; the screen gets one line of what
# is installed and one summary (how many packages, in how long), or on a failure the end of the
# log and what to try. A fresh root's count and time are in README's table of the tools; well
# under a second once all is there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/common.sh"
tw_help "$@"

packages=(
  build-essential cmake ninja-build pkg-config
  libbox2d-dev nlohmann-json3-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libvorbis-dev libphysfs-dev zip
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-jsonschema
)
for option in "$@"; do
  case "$option" in
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    --bench) packages+=(xvfb libgl1-mesa-dri libglx-mesa0 xdotool time) ;;
    --clang) packages+=(clang) ;;
    --lint) packages+=(clang-format clang-tidy git) ;;
    # Debian's emscripten needs acorn from Debian's node modules; dpkg-source unpacks sources.
    --web) packages+=(emscripten node-acorn dpkg-dev xz-utils brotli) ;;
    --browser) packages+=(chromium python3) ;;
    --sounds) packages+=(sox libsox-fmt-all espeak-ng) ;;
    --font) packages+=(fonttools) ;;
    *) echo "setup-debian.sh: unknown option $option (see --help)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# node and npm may come from elsewhere than Debian's packages; what counts is that they run.
if [[ " $* " == *" --browser "* ]]; then
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null ||
    { echo "need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
mkdir -p "$here/../build"
log="$(cd "$here/../build" && pwd)/setup-debian.log"
echo "installing: ${missing[*]} (and what they need; log: $log)"
started=$SECONDS
failed() {
  echo "apt-get $1 failed; the end of $log:" >&2
  tail -n 15 "$log" | sed 's/^/  /' >&2
  echo "fix what it says (often: another apt or dpkg is still running, the disk is full, or" \
    "the network is down), then run the same command again" >&2
  exit 1
}
{ echo "=== $(date -u '+%F %T') apt-get update"; } >>"$log"
"${as_root[@]}" apt-get update -q >>"$log" 2>&1 || failed update
before=$(grep -c '^Setting up ' "$log" || true)
{ echo "=== apt-get install ${missing[*]}"; } >>"$log"
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends \
  "${missing[@]}" >>"$log" 2>&1 || failed install
after=$(grep -c '^Setting up ' "$log" || true)
echo "installed $((after - before)) packages in $((SECONDS - started)) s"
