#!/usr/bin/env bash
# Builds the release game (the window and the headless runner, build/release/app/) and starts
# it. Extra arguments go to the game, e.g. --fullscreen, or --headless --scene 2 --seconds 5
# --trace - for a run without a window (the game's own options: truck-workshop --help).
#
#   bash tools/play.sh [GAME OPTIONS...]     # two minutes the first time, seconds after that
#
#   TW_JOBS   jobs at once for the build (default: the CPUs this process may use)
#
# The build's output goes to build/release/build.log, so the game's standard output (a trace
# with --trace -) is all that this prints there.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/common.sh
tw_help "$@"
jobs=$(tw_jobs)
bash tools/setup-debian.sh >&2
mkdir -p build/release
log=build/release/build.log
echo "building the release game (log: $log)" >&2
{ cmake --preset release &&
  cmake --build --preset release -j "$jobs" --target truck-workshop truck-workshop-headless; } \
  >"$log" 2>&1 || { tail -n 30 "$log" >&2; echo "the build failed (log: $log)" >&2; exit 1; }
exec ./build/release/app/truck-workshop "$@"
