#!/usr/bin/env bash
# The browser test: builds the web page (tools/web.sh --build), serves it on loopback, and
# plays it in Debian's headless Chromium driven by puppeteer-core (from npm, into the cache
# folder; it drives that Chromium and downloads no browser of its own). Screenshots and the
# measurements land in build/web/test/. Not part of tools/test.sh: it takes a few minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
cache="${TW_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/truck-workshop-web}"
puppeteer_version=26.3.0

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
missing=()
for p in chromium python3; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# node and npm may come from elsewhere than Debian's packages; what counts is that they run.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
fi
node_dir="$cache/node"
if [ ! -f "$node_dir/node_modules/puppeteer-core/package.json" ] ||
  ! grep -q "\"version\": \"$puppeteer_version\"" "$node_dir/node_modules/puppeteer-core/package.json"; then
  mkdir -p "$node_dir"
  (cd "$node_dir" && npm install --no-audit --no-fund --silent "puppeteer-core@$puppeteer_version")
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
  for f in truck-workshop.wasm truck-workshop.js truck-workshop.data index.html page.js page.css \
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
cmake --build --preset release -j "$(nproc)" --target truck-workshop-headless >/dev/null
build/release/app/truck-workshop-headless --list-scenes >"$out/scenes.tsv"

NODE_PATH="$node_dir/node_modules" node web/test/browser-test.js "http://127.0.0.1:$port/" "$root" "$out" \
  "$out/scenes.tsv"
