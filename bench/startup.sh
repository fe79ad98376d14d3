#!/usr/bin/env bash
# Start-up, memory and pacing of the release game, as medians of interleaved runs, next to a
# bare SDL2 program doing the same first steps (bench/peer_sdl.c). Windowed runs go to a
# private Xvfb display with Mesa's software GL, so any machine gives comparable figures.
#
#   bash bench/startup.sh [--runs 5] [--demo-seconds 300] [--demo-runs N] [--no-build]
#                         [--no-counts] [--no-720] [--baseline BUILD_DIR] [--game BUILD_DIR]
#
# --baseline takes the build folder of another version (its app/truck-workshop), measured in
# the same rounds, interleaved, for a before/after table; --game measures another build folder
# than build/release as ours. For quick rounds of start-up alone: --demo-runs 0 --no-counts.
#
# Rows:
#   headless start to exit    `--headless --scene 0 --seconds 1`, wall time and peak RSS
#   window shown / first full frame at 1280x720 and 1920x1080, from --stats, counted from the
#                             moment the process was launched (TW_LAUNCHED_AT); peak RSS of a
#                             3 s run
#   demo at 1080p             `--autoplay` for --demo-seconds through every scene change, with
#                             the window resized to 1600x900 at a third of the run and back at
#                             two thirds: RSS at the end and its peak, median / 99th percentile
#                             / longest frame, longest frame at a scene change, what was drawn
#                             and held (in screens)
#   first full frame ratio    ours at 1080p over the bare window's first present, same rounds
#   first full-resolution frame  the first frame that draws no stand-in (every picture from a
#                             raster of its own size), at 720p and 1080p, and at 1080p over the
#                             bare window's first present, same rounds
#   a round against the floor the demo beside an SDL2 program drawing one full-screen texture
#                             at 60 frames a second for as long, resized the same way
#                             (bench/peer_sdl.c --texture), in the same rounds, at 1920x1080
#                             and (unless --no-720) 1280x720: peak RSS over the round and CPU
#                             seconds (user + system) per minute of it, and their ratios
#   draw counts               headless, a full round of the chain (and the stage outside it) at
#                             16:9, 20:9 and 4:3: pixels drawn per frame and art held, in
#                             screens, per scene; counted, so the same on every machine
#
# About 80 minutes with the defaults (five demo rounds of 230 s, each ours and the floor at two
# sizes; twice that with --baseline); a quick round, --runs 1 --demo-seconds 10 --demo-runs 1,
# is timed in README's table of the tools, with and without --no-counts (the draw counts replay
# the whole chain headless at three sizes). Its display and GL come from bash
# tools/setup-debian.sh --bench. TW_JOBS: jobs at once for the build (default: the CPUs this
# process may use).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/common.sh
tw_help "$@"
jobs=$(tw_jobs)

runs=5
demo_seconds=230  # a full round of the chain, back to the loading scene
demo_runs=""
build=1
counts=1
at720=1
baseline=""
ours=build/release
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --demo-seconds) demo_seconds="$2"; shift 2 ;;
    --demo-runs) demo_runs="$2"; shift 2 ;;
    --no-build) build=0; shift ;;
    --no-counts) counts=0; shift ;;
    --no-720) at720=0; shift ;;
    --baseline) baseline="$2"; shift 2 ;;
    --game) ours="$2"; build=0; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
demo_runs="${demo_runs:-$runs}"

bash tools/setup-debian.sh --bench
if [ "$build" = 1 ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs" --target truck-workshop truck-workshop-headless \
    >/dev/null
fi
game="$ours/app/truck-workshop"
headless=("$ours/app/truck-workshop-headless")
[ -x "${headless[0]}" ] || headless=("$game" --headless)

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

peer="$work/peer_sdl"
# shellcheck disable=SC2046
cc -O2 bench/peer_sdl.c $(pkg-config --cflags --libs sdl2) -o "$peer"

# A display of our own.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy

launched() { date +%s%N; }
# Peak RSS in MiB of the command that wrote `time -f %M` to $1.
peak() { awk '{printf "%.1f", $1 / 1024}' "$1"; }
# The number after "label" in the --stats output $2.
stat() { grep -m1 "^$1" "$2" | sed -E "s/^$1 *//; s/ .*//"; }
# A value a version does not print (an older one's missing --stats lines) is left out.
record() { if [ -n "$2" ]; then echo "$2" >>"$work/$1"; fi; }

headless_run() {  # name, command...
  local name="$1"; shift
  local t0 t1
  t0=$(launched)
  /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>"$work/err" ||
    { echo "failed: $* ($(head -c 300 "$work/err"))" >&2; exit 1; }
  t1=$(launched)
  record "$name.ms" "$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.1f", (b - a) / 1e6}')"
  record "$name.rss" "$(peak "$work/rss")"
}

window_run() {  # name, size, game
  local name="$1" size="$2" exe="${3:-$game}"
  TW_LAUNCHED_AT=$(launched) /usr/bin/time -f %M -o "$work/rss" \
    "$exe" --stats --quit-after 3 --size "$size" 2>"$work/out" >/dev/null ||
    { echo "failed: $exe ($(tail -c 300 "$work/out"))" >&2; exit 1; }
  record "$name.window" "$(stat 'window shown:' "$work/out")"
  record "$name.first" "$(stat 'first scene frame shown:' "$work/out")"
  # A version that prints no such line, or a run never drawn without a stand-in, is left out.
  record "$name.whole" "$(stat 'first full-resolution frame:' "$work/out" | grep -E '^[0-9.]+$' || true)"
  record "$name.rss" "$(peak "$work/rss")"
}

peer_window_run() {  # name, size
  TW_LAUNCHED_AT=$(launched) /usr/bin/time -f %M -o "$work/rss" "$peer" "$2" 2>"$work/out"
  record "$1.window" "$(stat 'window shown:' "$work/out")"
  record "$1.rss" "$(peak "$work/rss")"
}

for round in $(seq "$runs"); do
  echo "round $round of $runs" >&2
  headless_run ours.headless "${headless[@]}" --scene 0 --seconds 1
  headless_run peer.headless "$peer" --headless
  window_run ours.720 1280x720
  peer_window_run peer.720 1280x720
  window_run ours.1080 1920x1080
  peer_window_run peer.1080 1920x1080
  if [ -n "$baseline" ]; then
    headless_run base.headless "$baseline/app/truck-workshop" --headless --scene 0 --seconds 1
    window_run base.720 1280x720 "$baseline/app/truck-workshop"
    window_run base.1080 1920x1080 "$baseline/app/truck-workshop"
  fi
done

# CPU seconds (user + system) per minute of the command that wrote `time -f "%M %U %S %e"` to $1.
per_minute() { awk 'NR == 1 && $4 > 0 {printf "%.1f", ($2 + $3) / $4 * 60}' "$1"; }

demo_run() {  # name, game (or "peer": the one-texture program), size (1920x1080)
  local name="$1" exe="$2" size="${3:-1920x1080}"
  local w="${size%x*}" h="${size#*x}"
  local command=("$exe" --autoplay --stats --quit-after "$demo_seconds" --size "$size")
  local title="Truck Workshop"
  if [ "$exe" = peer ]; then command=("$peer" --texture "$size" "$demo_seconds"); title=peer; fi
  /usr/bin/time -f "%M %U %S %e" -o "$work/time" "${command[@]}" 2>"$work/demo" >/dev/null &
  local pid=$!
  local third
  third=$(awk -v s="$demo_seconds" 'BEGIN {print s / 3}')
  local id=""
  for _ in $(seq 100); do
    id=$(xdotool search --name "$title" 2>/dev/null | head -1) && [ -n "$id" ] && break
    sleep 0.1
  done
  sleep "$third"
  [ -n "$id" ] && xdotool windowsize "$id" $((w * 5 / 6)) $((h * 5 / 6)) 2>/dev/null || true
  sleep "$third"
  [ -n "$id" ] && xdotool windowsize "$id" "$w" "$h" 2>/dev/null || true
  wait "$pid"
  record "$name".round "$(peak "$work/time")"
  record "$name".cpu "$(per_minute "$work/time")"
  if [ "$exe" = peer ] || [ "$size" != 1920x1080 ]; then return; fi
  record "$name".rss "$(grep -m1 '^memory:' "$work/demo" | sed -E 's/^memory: *//; s/ .*//')"
  record "$name".peak "$(grep -m1 '^memory:' "$work/demo" | sed -E 's/.*peak *//; s/ .*//')"
  record "$name".drawn "$(grep -m1 '^drawn per frame:' "$work/demo" | sed -E 's/.*most *//; s/ .*//')"
  record "$name".held "$(grep -m1 '^art held at most:' "$work/demo" | sed -E 's/.*\(//; s/ .*//')"
  record "$name".median "$(grep -m1 '^frame median:' "$work/demo" | sed -E 's/^frame median: *//; s/ .*//')"
  record "$name".p99 "$(grep -m1 '^frame median:' "$work/demo" | sed -E 's/.*percentile: *//; s/ .*//')"
  record "$name".longest "$(grep -m1 '^frame median:' "$work/demo" | sed -E 's/.*longest: *//; s/ .*//')"
  record "$name".change "$(grep '^scene change to' "$work/demo" | tail -n +2 |
    sed -E 's/.*longest frame *//; s/ .*//' | sort -g | tail -1)"
  record "$name".first "$(grep -m1 '^scene change to' "$work/demo" | sed -E 's/.*longest frame *//; s/ .*//')"
  cp "$work/demo" "$work/demo.last"
}
for round in $(seq "$demo_runs"); do
  echo "demo $round of $demo_runs ($demo_seconds s)" >&2
  demo_run demo "$game"
  if [ -n "$baseline" ]; then demo_run base.demo "$baseline/app/truck-workshop"; fi
  demo_run peer.demo peer
  if [ "$at720" = 1 ]; then
    demo_run demo.720 "$game" 1280x720
    if [ -n "$baseline" ]; then demo_run base.demo.720 "$baseline/app/truck-workshop" 1280x720; fi
    demo_run peer.demo.720 peer 1280x720
  fi
done

# The ratio of the medians of two rows.
ratio() {
  awk -v a="$(median "$1")" -v b="$(median "$2")" 'BEGIN {
    if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.2f", a / b }'
}

median() {
  [ -s "$work/$1" ] || { echo "-"; return; }
  sort -g "$work/$1" | awk '{v[NR] = $1} END {
    if (NR % 2) m = v[(NR + 1) / 2]; else m = (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.1f", m }'
}

both() {  # ours, baseline: "ours" or "ours (before: base)"
  if [ -n "$baseline" ]; then echo "$1 (before: $2)"; else echo "$1"; fi
}

cat <<EOF

Medians of $runs interleaved runs ($demo_runs demo runs of $demo_seconds s); $(nproc) cores.
renderer: $(grep -m1 '^renderer:' "$work/demo.last" 2>/dev/null | sed 's/renderer: //' || echo '?')
${baseline:+Before: $baseline (headless: its truck-workshop --headless)}

| Figure | Ours | bare SDL2 |
|---|---|---|
| headless start to exit | $(both "$(median ours.headless.ms) ms, $(median ours.headless.rss) MiB" "$(median base.headless.ms) ms, $(median base.headless.rss) MiB") | $(median peer.headless.ms) ms, $(median peer.headless.rss) MiB |
| 1280x720: window shown / first full frame | $(both "$(median ours.720.window) / $(median ours.720.first) ms" "$(median base.720.window) / $(median base.720.first)") | $(median peer.720.window) ms (window) |
| 1920x1080: window shown / first full frame | $(both "$(median ours.1080.window) / $(median ours.1080.first) ms" "$(median base.1080.window) / $(median base.1080.first)") | $(median peer.1080.window) ms |
| peak RSS at 1280x720 / 1920x1080 | $(both "$(median ours.720.rss) / $(median ours.1080.rss) MiB" "$(median base.720.rss) / $(median base.1080.rss)") | $(median peer.720.rss) / $(median peer.1080.rss) MiB |
| first full frame at 1080p over the bare window's first present | $(ratio ours.1080.first peer.1080.window) | 1 |
| 1280x720 / 1920x1080: first full-resolution frame (no stand-in drawn) | $(both "$(median ours.720.whole) / $(median ours.1080.whole) ms" "$(median base.720.whole) / $(median base.1080.whole)") | - |
| first full-resolution frame at 1080p over the bare window's first present | $(both "$(ratio ours.1080.whole peer.1080.window)" "$(ratio base.1080.whole peer.1080.window)") | 1 |
| RSS after $demo_seconds s of demo at 1080p (peak) | $(both "$(median demo.rss) MiB ($(median demo.peak))" "$(median base.demo.rss) ($(median base.demo.peak))") | - |
| demo: most screens drawn in a frame / most art held, in screens | $(both "$(median demo.drawn) / $(median demo.held)" "$(median base.demo.drawn) / $(median base.demo.held)") | - |
| 1080p demo frames: median / 99th percentile / longest | $(both "$(median demo.median) / $(median demo.p99) / $(median demo.longest) ms" "$(median base.demo.median) / $(median base.demo.p99) / $(median base.demo.longest)") | - |
| longest frame, 1080p demo (the first scene frame; a scene change) | $(both "$(median demo.first) ms; $(median demo.change) ms" "$(median base.demo.first); $(median base.demo.change)") | - |
EOF

# A round of the demo against the floor: an SDL2 program drawing one full-screen texture.
floor_row() {  # label, our row, the floor's row, unit
  local label="$1" row="$2" floor="$3" unit="$4"
  echo "| $label | $(both "$(median "$row") $unit" "$(median "base.$row")") |" \
    "$(median "$floor") $unit | $(both "$(ratio "$row" "$floor")" "$(ratio "base.$row" "$floor")") |"
}
if [ "$demo_runs" -gt 0 ]; then
  echo
  echo "| A round of $demo_seconds s of demo | Ours | one full-screen texture | Ratio |"
  echo "|---|---|---|---|"
  if [ "$at720" = 1 ]; then floor_row "peak RSS at 1280x720" demo.720.round peer.demo.720.round MiB; fi
  floor_row "peak RSS at 1920x1080" demo.round peer.demo.round MiB
  if [ "$at720" = 1 ]; then
    floor_row "CPU seconds per minute at 1280x720" demo.720.cpu peer.demo.720.cpu s
  fi
  floor_row "CPU seconds per minute at 1920x1080" demo.cpu peer.demo.cpu s
fi

# What is drawn and held, counted headless at three screen shapes: one full round of the chain
# from the menu, and the stage outside it.
counts_at() {  # size
  local size="$1"
  echo "$size:"
  "$game" --headless --scene 0 --seconds 224 --autoplay --stats --size "$size" 2>&1 |
    grep -E '^(drawn per frame|art held at most|scene [0-9]+:)' | sed 's/^/  /'
  "$game" --headless --scene 14 --seconds 30 --autoplay --stats --size "$size" 2>&1 |
    grep -E '^scene 14:' | sed 's/^/  /'
  if [ -n "$baseline" ] && "$baseline/app/truck-workshop" --headless --scene 1 --seconds 0.1 \
      --stats --size 64x64 >/dev/null 2>&1; then
    echo "  before:"
    "$baseline/app/truck-workshop" --headless --scene 0 --seconds 224 --autoplay --stats \
      --size "$size" 2>&1 | { grep -E '^(drawn per frame|art held at most)' ||
      echo "(it prints no draw counts)"; } | sed 's/^/    /'
  fi
}
if [ "$counts" = 1 ]; then
  echo
  echo "Draw counts (headless, per scene; screens of the window's pixels or RGBA bytes):"
  for size in 1920x1080 2400x1080 2048x1536; do counts_at "$size"; done
fi

# The last demo run's own figures, scene change by scene change, to tell where a long frame was.
if [ -s "$work/demo.last" ]; then
  echo
  echo "Last demo run (--stats):"
  grep -v '^ALSA' "$work/demo.last"
fi
