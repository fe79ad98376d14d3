#!/usr/bin/env bash
# Packs the game's data (scenes/ and assets/, and settings.json when there is one) into one .zip
# archive, as an app package ships it; `truck-workshop --data OUT.zip` plays from it.
set -euo pipefail

usage() {
  cat <<'TXT'
usage: tools/make_data_archive.sh [--data DIR] OUT.zip
  --data DIR   the folder holding scenes/ and assets/ (default: this checkout)
  OUT.zip      the archive to write (replaced when it exists)
Notes (*.md) are left out. Needs zip (Debian package zip).
TXT
}

data="$(cd "$(dirname "$0")/.." && pwd)"
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    -h|--help) usage; exit 0 ;;
    --data) [ $# -ge 2 ] || { usage >&2; exit 2; }; data="$2"; shift 2 ;;
    -*) echo "unknown option $1" >&2; usage >&2; exit 2 ;;
    *) [ -z "$out" ] || { usage >&2; exit 2; }; out="$1"; shift ;;
  esac
done
[ -n "$out" ] || { usage >&2; exit 2; }
case "$out" in *.zip) ;; *) echo "$out: the archive's name must end in .zip" >&2; exit 2 ;; esac
for folder in scenes assets; do
  [ -d "$data/$folder" ] || { echo "$data/$folder: no such folder" >&2; exit 2; }
done
command -v zip >/dev/null || { echo "zip is missing: apt-get install zip" >&2; exit 2; }

out="$(cd "$(dirname "$out")" && pwd)/$(basename "$out")"
rm -f "$out"
members=(scenes assets)
[ -f "$data/settings.json" ] && members+=(settings.json)
# -X: no extra file attributes, so the same data makes the same archive.
(cd "$data" && zip -q -r -X "$out" "${members[@]}" -x '*.md')
echo "$out: $(unzip -Z1 "$out" | grep -vc '/$') files"
