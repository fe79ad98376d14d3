#!/usr/bin/env bash
# Builds the game for the browser and serves it on this machine only:
#   bash tools/web.sh            build, then serve on http://127.0.0.1:8080/
#   bash tools/web.sh --build    build only (the page's files land in build/web/page/)
#   TW_WEB_PORT=9000 bash tools/web.sh
#   TW_JOBS        jobs at once (default: the CPUs this process may use)
# The first run builds the libraries (about ten minutes, once; see tools/web-deps.sh); then a
# build takes a minute or two.
# Page options: ?autoplay (the built-in player plays), ?trace (trace lines to the console).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/common.sh
tw_help "$@"
jobs=$(tw_jobs)
bash tools/web-deps.sh
source tools/web-env.sh
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs" --target truck-workshop
[ "${1:-}" = "--build" ] && exit 0
command -v python3 >/dev/null || { echo "python3 is needed to serve the page" >&2; exit 1; }
port="${TW_WEB_PORT:-8080}"
# Only the page's files, compressed as a host sends them (web/serve.py).
exec python3 web/serve.py build/web/page "$port"
