#!/usr/bin/env bash
# Makes the browser build's font: DejaVu Sans Bold cut down to the characters the game can show
# (printable ASCII, Latin-1 and a little typographic punctuation), which is a twentieth of the
# whole. The desktop game keeps the whole font. Needs pyftsubset (Debian's fonttools), which it
# installs when missing (bash tools/setup-debian.sh --font).
#   bash tools/subset_font.sh      # about a second
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/common.sh
tw_help "$@"
tw_no_arguments "$@"
bash tools/setup-debian.sh --font
pyftsubset assets/fonts/DejaVuSans-Bold.ttf \
  --unicodes="U+0020-007E,U+00A0-00FF,U+2013-2014,U+2018-201D,U+2022,U+2026,U+00D7,U+2715" \
  --layout-features='kern,liga' --desubroutinize \
  --output-file=assets/fonts/DejaVuSans-Bold-web.ttf
