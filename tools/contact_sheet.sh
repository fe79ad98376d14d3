#!/usr/bin/env bash
# A contact sheet of the whole game: one screenshot of every scene 0 to 14, played by the
# built-in player and taken at a moment that shows the scene's work, tiled into one picture per
# screen shape (16:9 1280x720, 20:9 2400x1080, 4:3 2048x1536).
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
jobs=$(tw_jobs)
OUT=${1:-$ROOT/build/contact}
mkdir -p "$OUT"

bash "$ROOT/tools/setup-debian.sh"
cd "$ROOT"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target truck-workshop >/dev/null
GAME=$ROOT/build/release/app/truck-workshop
SHEET=$ROOT/build/release/contact_sheet
gcc -O2 -Wall -Wextra -Werror tools/contact_sheet.c \
    $(pkg-config --cflags --libs sdl2 SDL2_image SDL2_ttf) -o "$SHEET"

# The scene names, in index order, from the scene table.
mapfile -t NAMES < <(grep -oE '\{[a-zA-Z]+, "[^"]+"' chain/scene_table.cpp |
                     sed -E 's/\{[a-zA-Z]+, "(.*)"/\1/')

# Game seconds into each scene (loaded at 0) at which the player is at work in it.
MOMENTS=(4.5 1.5 5.0 4.0 5.0 6.0 3.0 2.8 9.0 3.2 6.0 23.0 9.0 3.8 2.4)

for size in 1280x720 2400x1080 2048x1536; do
  tiles=()
  for scene in "${!MOMENTS[@]}"; do
    at=${MOMENTS[$scene]}
    shot=$OUT/scene$(printf %02d "$scene")_$size.png
    rm -f "$shot"
    # A scene without a file ends the run with exit 1 and no picture: a grey tile says so.
    "$GAME" --headless --scene "$scene" --seconds "$at" --autoplay --size "$size" \
            --screenshot-at "$at:$shot" >/dev/null 2>&1 || true
    tiles+=("$scene ${NAMES[$scene]:-?} at ${at} s=$shot")
  done
  "$SHEET" "$OUT/contact_$size.png" 5 480 assets/fonts/DejaVuSans-Bold.ttf "${tiles[@]}"
  echo "$OUT/contact_$size.png"
done
