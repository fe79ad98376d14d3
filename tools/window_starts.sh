#!/usr/bin/env bash
# Starts the window many times, a few side by side, on a private Xvfb display (SDL's dummy sound
# device), each for a few real seconds with --stats, and counts the starts in which a sound
# failed to load (the "sounds: N loaded, M failed to load" line). A start-up race shows here long
# before anyone hears it.
#   usage: tools/window_starts.sh [--runs 200] [--jobs 4] [--seconds 3] [--game BUILD_DIR]
#                                 [-- OPTIONS FOR THE GAME]
#   --jobs defaults to TW_JOBS, else 4 windows side by side. Xvfb and Mesa's software GL come
#   from bash tools/setup-debian.sh --bench, which it runs.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/common.sh
tw_help "$@"
runs=200 jobs=$(TW_JOBS="${TW_JOBS:-4}" tw_jobs) seconds=3 game=build/release extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) tw_needs_value "$@"; runs="$2"; shift 2 ;;
    --jobs) tw_needs_value "$@"; jobs="$2"; shift 2 ;;
    --seconds) tw_needs_value "$@"; seconds="$2"; shift 2 ;;
    --game) tw_needs_value "$@"; game="$2"; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    *) tw_refuse "unknown option $1" ;;
  esac
done
exe="$game/app/truck-workshop"
[ -x "$exe" ] || { echo "no $exe: build it first (cmake --build --preset release)" >&2; exit 2; }
bash tools/setup-debian.sh --bench

work="$(mktemp -d)"
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy

start() {
  "$exe" --quit-after "$seconds" --stats "${extra[@]}" >/dev/null 2>"$work/$1.err" || true
}
for i in $(seq "$runs"); do
  start "$i" &
  while [ "$(jobs -rp | wc -l)" -gt "$jobs" ]; do sleep 0.05; done  # the display is one of them
done
# Every start has ended once only the display is left.
while [ "$(jobs -rp | grep -vc "^$xvfb_pid\$")" -gt 0 ]; do sleep 0.1; done

stats=$(grep -h '^sounds:' "$work"/*.err || true)
told=$(printf '%s\n' "$stats" | grep -c '^sounds:' || true)
failed=$(printf '%s\n' "$stats" | grep -vc ' 0 failed to load' || true)
[ -z "$stats" ] && failed=0
echo "starts: $runs, with --stats: $told, with a sound that failed to load: $failed"
printf '%s\n' "$stats" | sort | uniq -c
grep -h -v '^\(renderer\|frames\|window shown\|first scene\|frame median\|longest\|scene change\|memory\|art rasterized\|sounds\|  \)' \
  "$work"/*.err | sort | uniq -c | sort -rn | head -5 || true
[ "$failed" -eq 0 ] && [ "$told" -eq "$runs" ]
