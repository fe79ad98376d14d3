#!/usr/bin/env bash
# Builds the game for the browser and serves it on this machine only:
#   bash tools/web.sh            build, then serve on http://127.0.0.1:8080/
#   bash tools/web.sh --build    build only (the page's files land in build/web/page/)
#   TW_WEB_PORT=9000 bash tools/web.sh
#   TW_JOBS        jobs at once (default: the CPUs this process may use)
# The first run builds the libraries (once, tools/web-deps.sh); the times are in README's table
# of the tools. The build's output goes to build/web/build.log (its end is shown on a failure).
# Page options: ?autoplay (the built-in player plays), ?trace (trace lines to the console).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/common.sh
tw_help "$@"
build_only=0
for arg in "$@"; do
  case "$arg" in --build) build_only=1 ;; *) tw_refuse "unknown option $arg" ;; esac
done
jobs=$(tw_jobs)
bash tools/web-deps.sh
source tools/web-env.sh
# The build's output (and emscripten's reminders) goes to the log, as tools/play.sh does.
mkdir -p build/web
log=build/web/build.log
echo "building the web page (log: $log)"
{ cmake --preset web && cmake --build --preset web -j "$jobs" --target truck-workshop; } \
  >"$log" 2>&1 || { tail -n 30 "$log" >&2; echo "the web build failed (log: $log)" >&2; exit 1; }
[ "$build_only" = 1 ] && exit 0
command -v python3 >/dev/null || { echo "python3 is needed to serve the page" >&2; exit 1; }
port="${TW_WEB_PORT:-8080}"
# Only the page's files, compressed as a host sends them (web/serve.py).
exec python3 web/serve.py build/web/page "$port"
