#!/usr/bin/env bash
# The browser test: builds the web page (tools/web.sh --build) and plays it in Debian's headless
# Chromium driven by puppeteer-core (from npm, into the cache folder; it drives that Chromium and
# downloads no browser of its own), served on loopback by the test's own server (web/test/
# server.js, which can answer with faults; tools/web.sh's own server is checked too). Screenshots
# and the measurements land in build/web/test/. Not part of tools/test.sh: it takes a few minutes. puppeteer-core stays on a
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

# What a phone downloads: each file of the served folder as tools/web.sh sends it (its .br copy
# where there is one, else its .gz, else itself).
out="$root/build/web/test"
site="$root/build/web/page"
mkdir -p "$out"
{
  total=0
  for path in "$site"/*; do
    f=$(basename "$path")
    case "$f" in *.gz | *.br) continue ;; esac
    size=$(stat -c %s "$path")
    sent=$size
    for copy in "$path.br" "$path.gz"; do
      [ -f "$copy" ] && { sent=$(stat -c %s "$copy"); break; }
    done
    total=$((total + sent))
    printf '%-44s %9d bytes, %9d sent\n' "$f" "$size" "$sent"
  done
  printf '%-44s %9s        %9d sent\n' "together" "" "$total"
} | tee "$out/sizes.txt"

# The scene table, from the native headless runner: the test follows its chain.
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target truck-workshop-headless >/dev/null
build/release/app/truck-workshop-headless --list-scenes >"$out/scenes.tsv"

build/release/app/truck-workshop-headless --autoplay --seconds 400 --trace "$out/desktop-chain.trace" \
  >/dev/null 2>&1 || true
NODE_PATH="$node_dir/node_modules" node web/test/browser-test.js "$site" "$root" "$out" \
  "$out/scenes.tsv" "$out/desktop-chain.trace"
