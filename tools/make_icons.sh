#!/usr/bin/env bash
# Makes the web page's home-screen icons (web/icons/icon-192.png, icon-512.png, and
# icon-maskable-512.png for launchers that cut icons to a shape of their own) from the game's own
# art: the green truck and its wheels over web/icons/icon_backdrop.svg, rasterized as the game
# rasterizes (tools/svg_preview.c). The results are committed; run this after changing the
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
# The maskable one: the same art smaller, so that all of it stays inside the circle of radius
# 40% that every launcher's mask keeps (its farthest corner, the truck's, is 186 px from the
# middle of 512). At 0.62 centred at (256, 256): the truck's top-left corner is (94.8, 163), so
# the wheel centres land at (175.4, 314.9) and (349, 314.9).
"$tool" -s 1 web/icons/icon-maskable-512.png web/icons/icon_backdrop.svg \
  "$art/truck_green.svg@256,256,0.62" "$art/wheel.svg@175.4,314.9,0.62" \
  "$art/wheel.svg@349,314.9,0.62" >/dev/null
echo "made web/icons/icon-192.png, icon-512.png and icon-maskable-512.png"
