#!/usr/bin/env bash
# Writes the headless runner's --help into README.md, between the marker line and the end of the
# code block after it (a test checks that the two agree). Instant.
#
#   bash tools/readme_help.sh [BUILD_DIR]      # default build/release
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/common.sh
tw_help "$@"
tw_no_options "$@"
[ $# -le 1 ] || tw_refuse "one BUILD_DIR at most, not $*"
exe=${1:-build/release}/app/truck-workshop-headless
[ -x "$exe" ] || { echo "no $exe: build it first (cmake --build --preset release)" >&2; exit 2; }
python3 - "$exe" <<'PY'
import subprocess, sys
marker = "<!-- truck-workshop-headless --help -->\n```\n"
help_text = subprocess.run([sys.argv[1], "--help"], check=True, capture_output=True,
                           text=True).stdout
readme = open("README.md").read()
at = readme.index(marker) + len(marker)
end = readme.index("```\n", at)
open("README.md", "w").write(readme[:at] + help_text + readme[end:])
PY
echo "README.md: headless help written"
