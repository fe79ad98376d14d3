#!/usr/bin/env bash
# Sourced by the web scripts (not a command of its own): what Debian's emscripten needs to run.
# Its JavaScript optimizer wants acorn, which Debian ships among its own node modules; its
# Python wants a temporary folder it can write, and gets one of its own in the web cache (a
# full or missing /tmp stops emcc with "no usable temporary directory").
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  tw_help "$@"
  [ $# -eq 0 ] || tw_refuse "unknown argument $1: this file is sourced by the web scripts"
  tw_help --help
fi
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
command -v emcc >/dev/null || { echo "emcc not found: run bash tools/web-deps.sh" >&2; exit 1; }
TMPDIR="${TW_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/truck-workshop-web}/tmp"
mkdir -p "$TMPDIR" && [ -w "$TMPDIR" ] ||
  { echo "cannot write the temporary folder $TMPDIR (set TW_WEB_CACHE elsewhere)" >&2; exit 1; }
export TMPDIR
