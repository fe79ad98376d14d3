#!/usr/bin/env bash
# Makes the web page's home-screen icons (web/icons/icon-192.png, icon-512.png) from the game's
# own art: the green truck and its wheels over web/icons/icon_backdrop.svg, rasterized as the
# game rasterizes (tools/svg_preview.c). The results are committed; run this after changing the
# art. Needs gcc and the SDL2 and SDL2_image development packages.
#   bash tools/make_icons.sh      # a few seconds
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/common.sh
tw_help "$@"
tw_no_arguments "$@"
tool="$(mktemp -d)/svg_preview"
gcc tools/svg_preview.c $(pkg-config --cflags --libs sdl2 SDL2_image) -o "$tool"
art=assets/art
# The truck (520 x 300) at 0.72 centred at (256, 262): its top-left corner is (68.8, 154), so the
# wheel centres (130, 245) and (410, 245) of truck_green.svg land at (162.4, 330.4), (364, 330.4).
for size in 192 512; do
  scale=$(python3 -c "print($size / 512)")
  "$tool" -s "$scale" "web/icons/icon-$size.png" web/icons/icon_backdrop.svg \
    "$art/truck_green.svg@256,262,0.72" "$art/wheel.svg@162.4,330.4,0.72" \
    "$art/wheel.svg@364,330.4,0.72" >/dev/null
done
echo "made web/icons/icon-192.png and web/icons/icon-512.png"
