#!/usr/bin/env bash
# Prints, in apt's deb822 format, a deb-src stanza for every binary archive that apt's sources
# list, so that `apt-get source` works on a machine set up for binary packages only. It reads
# both layouts Debian ships: deb822 stanzas in sources.list.d/*.sources (the container images)
# and one-line entries in sources.list and sources.list.d/*.list (the installer, debootstrap).
# tools/web-deps.sh writes its output to sources.list.d/truck-workshop-src.sources.
#
#   bash tools/apt-source-lines.sh [APT_DIR]     # default /etc/apt; instant
#
# Exits 1 with a message when it finds no binary archive at all.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
tw_help "$@"
tw_no_options "$@"
[ $# -le 1 ] || tw_refuse "one APT_DIR at most, not $*"
etc="${1:-/etc/apt}"
ours=truck-workshop-src

stanzas() {
  shopt -s nullglob
  local f
  for f in "$etc"/sources.list.d/*.sources; do
    [ "$(basename "$f" .sources)" = "$ours" ] && continue
    # Each enabled stanza whose Types has deb and not yet deb-src, again for sources.
    awk 'BEGIN { RS = ""; ORS = "\n\n"; IGNORECASE = 1 }
         /(^|\n)Types:[^\n]*deb([ \t]|\n|$)/ && !/(^|\n)Types:[^\n]*deb-src/ &&
         !/(^|\n)Enabled:[ \t]*no/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
  done
  for f in "$etc"/sources.list "$etc"/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    [ "$(basename "$f" .list)" = "$ours" ] && continue
    # deb [key=value ...] URI SUITE [COMPONENT...]
    awk '
      function field(key) {
        if (key == "arch") return "Architectures"
        if (key == "lang") return "Languages"
        if (key == "signed-by") return "Signed-By"
        if (key == "trusted") return "Trusted"
        return toupper(substr(key, 1, 1)) substr(key, 2)
      }
      /^[ \t]*deb[ \t]/ {
        sub(/^[ \t]*deb[ \t]+/, ""); sub(/[ \t]*#.*/, "")
        options = ""
        if ($0 ~ /^\[/) {
          end = index($0, "]"); inner = substr($0, 2, end - 2); $0 = substr($0, end + 1)
          n = split(inner, kv, /[ \t]+/)
          for (i = 1; i <= n; i++) {
            if (split(kv[i], p, "=") != 2) continue
            gsub(/,/, " ", p[2]); options = options field(p[1]) ": " p[2] "\n"
          }
        }
        $0 = $0
        if (NF < 2) next
        printf "Types: deb-src\nURIs: %s\nSuites: %s\n", $1, $2
        if (NF > 2) { printf "Components:"; for (i = 3; i <= NF; i++) printf " %s", $i; print "" }
        printf "%s\n", options
      }' "$f"
  done
}

out="$(stanzas)"
if [ -z "$out" ]; then
  echo "apt-source-lines.sh: no binary archive in $etc/sources.list or $etc/sources.list.d/:" \
    "add the deb-src line of your mirror to $etc/sources.list" \
    "(for instance: deb-src MIRROR_URI bookworm main) and run apt-get update" >&2
  exit 1
fi
printf '%s\n' "$out"
