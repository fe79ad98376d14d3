#!/usr/bin/env bash
# The browser test: builds the web page (tools/web.sh --build), serves it on loopback, and
# plays it in Debian's headless Chromium driven by puppeteer-core (from npm, into the cache
# folder; it drives that Chromium and downloads no browser of its own). Screenshots and the
# measurements land in build/web/test/. Not part of tools/test.sh: it takes a few minutes.
#
#   bash tools/web-test.sh
#
#   TW_WEB_CACHE   the cache folder (default ~/.cache/truck-workshop-web)
#   TW_JOBS        jobs at once for the build (default: the CPUs this process may use)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
cache="${TW_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/truck-workshop-web}"
puppeteer_version=26.3.0

source tools/common.sh
tw_help "$@"
jobs=$(tw_jobs)
bash tools/setup-debian.sh --browser
node_dir="$cache/node"
if [ ! -f "$node_dir/node_modules/puppeteer-core/package.json" ] ||
  ! grep -q "\"version\": \"$puppeteer_version\"" "$node_dir/node_modules/puppeteer-core/package.json"; then
  mkdir -p "$node_dir"
  if ! (cd "$node_dir" && npm install --no-audit --no-fund --loglevel=error \
    "puppeteer-core@$puppeteer_version") >"$node_dir/npm.log" 2>&1; then
    cat "$node_dir/npm.log" >&2
    echo "npm could not install puppeteer-core@$puppeteer_version into $node_dir (above)." \
      "Try: npm ping (is the registry reachable?), npm config get registry and proxy" \
      "(a mirror or proxy of your own), or install it there by hand:" \
      "cd $node_dir && npm install puppeteer-core@$puppeteer_version; then run this again" >&2
    exit 1
  fi
fi

bash tools/web.sh --build

# A free port on loopback, and the page served there for as long as the test runs.
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/app >build/web/server.log 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done

# What a phone downloads, gzipped as a server would send it.
out="$root/build/web/test"
mkdir -p "$out"
{
  total=0
  for f in truck-workshop.wasm truck-workshop.js truck-workshop.data truck-workshop-later.js \
    truck-workshop-later.data index.html page.js page.css \
    loading_backdrop.svg wheel.svg sw.js manifest.webmanifest icon-192.png icon-512.png; do
    size=$(stat -c %s "build/web/app/$f")
    gz=$(gzip -9 -c "build/web/app/$f" | wc -c)
    total=$((total + gz))
    printf '%-22s %9d bytes, %9d gzipped\n' "$f" "$size" "$gz"
  done
  printf '%-22s %9s        %9d gzipped\n' "together" "" "$total"
} | tee "$out/sizes.txt"

# The scene table, from the native headless runner: the test follows its chain.
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target truck-workshop-headless >/dev/null
build/release/app/truck-workshop-headless --list-scenes >"$out/scenes.tsv"

NODE_PATH="$node_dir/node_modules" node web/test/browser-test.js "http://127.0.0.1:$port/" "$root" "$out" \
  "$out/scenes.tsv"
