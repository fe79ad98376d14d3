#!/usr/bin/env bash
# The browser test: builds the web page (tools/web.sh --build) and plays it in Debian's headless
# Chromium driven by puppeteer-core (from npm, into the cache folder; it drives that Chromium and
# downloads no browser of its own), served on loopback by the test's own server (web/test/
# server.js, which can answer with faults). Screenshots and the measurements land in
# build/web/test/. Not part of tools/test.sh: it takes a few minutes. puppeteer-core stays on a
# version whose node is Debian 12's (18) or newer: 26 asks for node 22.
#
#   bash tools/web-test.sh
#
#   TW_WEB_CACHE   the cache folder (default ~/.cache/truck-workshop-web)
#   TW_JOBS        jobs at once for the build (default: the CPUs this process may use)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
cache="${TW_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/truck-workshop-web}"
puppeteer_version=24.43.1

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

# What a phone downloads, gzipped as a server would send it.
out="$root/build/web/test"
mkdir -p "$out"
{
  total=0
  # The later package under its hashed names, the ones web/seal_later.py wrote last.
  for f in truck-workshop.wasm truck-workshop.js truck-workshop.data \
    $(cat build/web/app/later-packed/names.txt) index.html page.js page.css \
    loading_backdrop.svg wheel.svg sw.js manifest.webmanifest icon-192.png icon-512.png; do
    size=$(stat -c %s "build/web/app/$f")
    gz=$(gzip -9 -c "build/web/app/$f" | wc -c)
    total=$((total + gz))
    printf '%-40s %9d bytes, %9d gzipped\n' "$f" "$size" "$gz"
  done
  printf '%-40s %9s        %9d gzipped\n' "together" "" "$total"
} | tee "$out/sizes.txt"

# The scene table, from the native headless runner: the test follows its chain.
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target truck-workshop-headless >/dev/null
build/release/app/truck-workshop-headless --list-scenes >"$out/scenes.tsv"

NODE_PATH="$node_dir/node_modules" node web/test/browser-test.js "$root/build/web/app" "$root" "$out" \
  "$out/scenes.tsv"
