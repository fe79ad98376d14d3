#!/usr/bin/env bash
# A contact sheet of the whole game: one screenshot of every scene of the scene table, played by
# the built-in player and taken at the moment its table entry gives (when the player is at work
# in it), tiled into one picture per screen shape (16:9 1280x720, 20:9 2400x1080, 4:3 2048x1536).
#
#   bash tools/contact_sheet.sh [OUT_DIR]      # default OUT_DIR: build/contact
#
# Writes OUT_DIR/contact_1280x720.png, contact_2400x1080.png and contact_2048x1536.png (and the
# single shots beside them). A scene that has no file yet shows as a grey tile. About a
# minute once the release build is there.
#
#   TW_JOBS   jobs at once for the build (default: the CPUs this process may use)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/tools/common.sh"
tw_help "$@"
tw_no_options "$@"
[ $# -le 1 ] || tw_refuse "one OUT_DIR at most, not $*"
jobs=$(tw_jobs)
OUT=${1:-$ROOT/build/contact}
mkdir -p "$OUT"

bash "$ROOT/tools/setup-debian.sh"
cd "$ROOT"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target truck-workshop truck-workshop-headless >/dev/null
GAME=$ROOT/build/release/app/truck-workshop
SHEET=$ROOT/build/release/contact_sheet
gcc -O2 -Wall -Wextra -Werror tools/contact_sheet.c \
    $(pkg-config --cflags --libs sdl2 SDL2_image SDL2_ttf) -o "$SHEET"

# The scene table, as the game registered it: index, name, next, chain, moment (tab-separated).
SCENES=() NAMES=() MOMENTS=()
while IFS=$'\t' read -r index name _next _chain at; do
  SCENES+=("$index") NAMES+=("$name") MOMENTS+=("$at")
done < <("$ROOT/build/release/app/truck-workshop-headless" --list-scenes)
[ ${#SCENES[@]} -gt 0 ] || { echo "truck-workshop-headless --list-scenes listed no scene" >&2; exit 1; }

for size in 1280x720 2400x1080 2048x1536; do
  tiles=()
  for i in "${!SCENES[@]}"; do
    scene=${SCENES[$i]} at=${MOMENTS[$i]}
    shot=$OUT/scene$(printf %02d "$scene")_$size.png
    rm -f "$shot"
    # A scene without a file ends the run with exit 1 and no picture: a grey tile says so.
    "$GAME" --headless --scene "$scene" --seconds "$at" --autoplay --size "$size" \
            --screenshot-at "$at:$shot" >/dev/null 2>&1 || true
    tiles+=("$scene ${NAMES[$i]} at ${at} s=$shot")
  done
  "$SHEET" "$OUT/contact_$size.png" 5 480 assets/fonts/DejaVuSans-Bold.ttf "${tiles[@]}"
  echo "$OUT/contact_$size.png"
done
