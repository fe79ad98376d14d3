#!/usr/bin/env bash
# Packs the game's data (scenes/ and assets/, and settings.json when there is one) into one .zip
# archive, as an app package ships it; `truck-workshop --data OUT.zip` plays from it.
#
#   bash tools/make_data_archive.sh [--data DIR] OUT.zip      # under a second
#
#   --data DIR   the folder holding scenes/ and assets/ (default: this checkout)
#   OUT.zip      the archive to write (replaced when it exists)
#
# Notes (*.md) are left out. Needs zip (Debian package zip, from bash tools/setup-debian.sh).
# Prints the archive and the files it holds.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
tw_help "$@"

data="$(cd "$(dirname "$0")/.." && pwd)"
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --data) tw_needs_value "$@"; data="$2"; shift 2 ;;
    -*) tw_refuse "unknown option $1" ;;
    *) [ -z "$out" ] || tw_refuse "one OUT.zip only, not $out and $1"; out="$1"; shift ;;
  esac
done
[ -n "$out" ] || tw_refuse "the archive to write, OUT.zip, is missing"
case "$out" in *.zip) ;; *) tw_refuse "$out: the archive's name must end in .zip" ;; esac
for folder in scenes assets; do
  [ -d "$data/$folder" ] || { echo "$data/$folder: no such folder" >&2; exit 2; }
done
command -v zip >/dev/null || { echo "zip is missing: bash tools/setup-debian.sh installs it" >&2; exit 2; }

out="$(cd "$(dirname "$out")" && pwd)/$(basename "$out")"
rm -f "$out"
members=(scenes assets)
[ -f "$data/settings.json" ] && members+=(settings.json)
# -X: no extra file attributes, so the same data makes the same archive.
(cd "$data" && zip -q -r -X "$out" "${members[@]}" -x '*.md')
# zip's own listing of what it holds (unzip may be missing): a line per member, folders end in /.
files=$(zip -sf "$out" | grep -c '^  .*[^/]$' || true)
[ "$files" -gt 0 ] || { echo "$out: zip lists no file in it" >&2; exit 1; }
echo "$out: $files files"
