#!/usr/bin/env bash
# Builds the release game and starts it. Extra arguments go to the game, e.g. --fullscreen,
# or --headless --scene 2 --seconds 5 --trace - for a run without a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)" --target truck-workshop
exec ./build/release/app/truck-workshop "$@"
