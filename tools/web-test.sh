#!/usr/bin/env bash
# The browser test: builds the web page (tools/web.sh --build) and plays it in Debian's headless
# Chromium driven by puppeteer-core (from npm, into the cache folder; it drives that Chromium and
# downloads no browser of its own), served on loopback by the test's own server (web/test/
# server.js, which can answer with faults; tools/web.sh's own server is checked too). Screenshots
# and the measurements land in build/web/test/. Not part of tools/test.sh: it takes a few minutes.
#
# The pin is web/test/package.json, installed with npm ci from web/test/package-lock.json, which
# records every package's declared node engines; the script checks the machine's node against
# them first (web/test/node_engines.py), and the tests hold Debian 12's node (18.20.4) to them
# (puppeteer-core 26 asks for node 22). npm's own warnings are shown. Chromium, node and npm come
# from bash tools/setup-debian.sh --browser, which it runs.
#
#   bash tools/web-test.sh
#
#   TW_WEB_CACHE   the cache folder (default ~/.cache/truck-workshop-web)
#   TW_JOBS        jobs at once for the build (default: the CPUs this process may use)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
cache="${TW_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/truck-workshop-web}"

source tools/common.sh
tw_help "$@"
tw_no_arguments "$@"
jobs=$(tw_jobs)
bash tools/setup-debian.sh --browser
python3 web/test/node_engines.py
pin="$(grep -o '"puppeteer-core": "[^"]*"' web/test/package.json | cut -d'"' -f4)"
node_dir="$cache/node"
# The lock of the last install that finished; npm ci starts node_modules over.
if ! cmp -s web/test/package-lock.json "$node_dir/installed-lock.json" ||
  [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
  mkdir -p "$node_dir"
  rm -f "$node_dir/installed-lock.json"
  cp web/test/package.json web/test/package-lock.json "$node_dir/"
  echo "installing puppeteer-core $pin with npm ci into $node_dir"
  if ! (cd "$node_dir" && npm ci --no-audit --no-fund); then
    echo "npm could not install puppeteer-core $pin into $node_dir (above)." \
      "Try: npm ping (is the registry reachable?), npm config get registry and proxy" \
      "(a mirror or proxy of your own), or install it there by hand:" \
      "cd $node_dir && npm ci; then run this again" >&2
    exit 1
  fi
  cp web/test/package-lock.json "$node_dir/installed-lock.json"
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

# The traces under another compiler and C library: the headless runner under node.
bash tools/portable_traces.sh
