# Sourced by the web scripts: what Debian's emscripten needs to run.
# Its JavaScript optimizer wants acorn, which Debian ships among its own node modules.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
command -v emcc >/dev/null || { echo "emcc not found: run tools/web-deps.sh" >&2; exit 1; }
